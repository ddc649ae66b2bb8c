/*
 * Builds the game's shared state once, in the constructor, and then serves it through small
 * accessors. Construction runs from the screen geometry through the scrambled images, the sprite
 * frames cut from one of them, the cell lists and the route searches built on them, to towers,
 * sounds and stored flags. Waves come later, through initWaves. Map and wave calls are forwarded
 * to GridMap and WaveCatalogue, while route calls pick one of two searches by path kind.
 */
#include "model/GameConfig.h"

#include <cassert>
#include <cstdio>

#include "engine/AudioEngine.h"
#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/Image.h"
#include "engine/Log.h"
#include "engine/SpriteFrame.h"
#include "engine/TextureCache.h"
#include "engine/UserDefault.h"
#include "model/AssetDescrambler.h"
#include "model/GridMap.h"
#include "model/ScreenGeometry.h"
#include "model/WaveCatalogue.h"

#ifndef VELTRANE_SCRAMBLE_OFFSET
#error "VELTRANE_SCRAMBLE_OFFSET must be defined by the build"
#endif
static_assert(VELTRANE_SCRAMBLE_OFFSET >= 0, "the scramble offset counts bits and cannot be negative");

namespace {

// Each path is also the texture's cache key, so getTexture needs the same string, ending included.
constexpr const char* SCRAMBLED_ASSETS[] = {"img.dat", "desk.dat", "popup/popup_bg.dat",
                                            "popup/popup_small_bg.dat"};
// Numbering starts at 1, so 21 covers sound_1.mp3 to sound_21.mp3.
constexpr int SOUND_EFFECTS = 21;

} // namespace

GameConfig* GameConfig::getInstance() {
    // Never deleted: objects torn down at exit may still ask for it.
    static GameConfig* instance = new GameConfig();
    return instance;
}

GameConfig::GameConfig() {
    ScreenGeometry geometry = ScreenGeometry::fromVisibleSize(eng::Director::getInstance()->getVisibleSize());
    factor = geometry.factor;
    screenType = geometry.screenType;
    screenSize = geometry.screenSize;
    // Must be set before the loop, because loadResource reads it; the initial 0 would leave the
    // junk bits in.
    scrambleOffset = VELTRANE_SCRAMBLE_OFFSET;
    for (const char* asset : SCRAMBLED_ASSETS) {
        loadResource(asset);
    }
    // Looks up the texture of img.dat, so it has to follow the loop that registers it.
    loadSpriteSheet();
    fillCellLists();
    initTower();
    preloadSounds();
    readSettings();
}

GameConfig::~GameConfig() = default;

void GameConfig::loadResource(const std::string& fileName) {
    std::vector<uint8_t> file =
        eng::FileUtils::getInstance().getDataFromFile(fileName, eng::FileUtils::MAX_IMAGE_BYTES);
    if (file.empty()) {
        eng::log("Asset %s is missing or empty: skipped", fileName.c_str());
        return;
    }
    std::vector<uint8_t> image = AssetDescrambler::decode(file, scrambleOffset);
    file = {};
    // With an offset of 20 bits, say, two whole bytes are skipped, so a file of one or two bytes
    // decodes to nothing.
    if (image.empty()) {
        eng::log("Asset %s is shorter than the scramble offset: skipped", fileName.c_str());
        return;
    }
    eng::Image* decoded = eng::Image::create();
    if (decoded == nullptr || !decoded->initWithImageData(image.data(), image.size())) {
        eng::log("Asset %s is not a readable image: skipped", fileName.c_str());
        return;
    }
    eng::TextureCache::getInstance().addImage(*decoded, fileName);
}

eng::Texture* GameConfig::getTexture(const std::string& name) const {
    return eng::TextureCache::getInstance().getTextureForKey(name);
}

void GameConfig::loadSpriteSheet() {
    // The sheet is drawn from the decoded "img.dat", whatever texture the plist itself names.
    eng::Texture* sheet = getTexture("img.dat");
    if (sheet == nullptr) {
        return; // already logged by loadResource; sprites of a missing sheet draw nothing
    }
    // A missing or malformed plist registers no frame and logs its own line.
    eng::SpriteFrameCache::getInstance().addSpriteFramesWithFile("img.plist", sheet);
}

void GameConfig::fillCellLists() {
    startPath0 = GridMap::entryCells(0);
    endPath0 = GridMap::exitCells(0);
    startPath1 = GridMap::entryCells(1);
    endPath1 = GridMap::exitCells(1);
    // Each search copies its exit list and computes its distance table from it here, so the lists
    // must be filled first, and a later change to endPath0 or endPath1 would not reach the
    // searches.
    pathSearch0 = std::make_unique<PathSearch>(endPath0);
    pathSearch1 = std::make_unique<PathSearch>(endPath1);
}

void GameConfig::preloadSounds() {
    for (int i = 1; i <= SOUND_EFFECTS; ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "sound_%d.mp3", i);
        eng::AudioEngine::getInstance().preloadEffect(name);
    }
}

void GameConfig::readSettings() {
    sound = eng::UserDefault::getInstance().getBoolForKey("sound", true);
    health = eng::UserDefault::getInstance().getBoolForKey("health", true);
}

void GameConfig::initTower() {
    for (int type = 0; type < TowerCatalogue::TYPES; ++type) {
        for (int level = 0; level < TowerCatalogue::LEVELS; ++level) {
            towers[type][level] = TowerCatalogue::entry(type, level);
        }
    }
}

Tower GameConfig::getTower(int type, int level) const {
    // The range is a precondition checked by assert alone; a build with NDEBUG relies on the
    // caller for it.
    assert(type >= 0 && type < TowerCatalogue::TYPES && level >= 0 && level < TowerCatalogue::LEVELS);
    return towers[type][level];
}

void GameConfig::initWaves(int mode) {
    waves = WaveCatalogue::generate(mode);
}

Wave GameConfig::getWave(int index) const {
    assert(index >= 0 && index < getWaveSize());
    return waves[static_cast<size_t>(index)];
}

eng::Color3B GameConfig::getColor(const Wave& wave) const {
    return WaveCatalogue::getColor(wave);
}

// Red lands in the low byte: (255, 128, 0) gives 255 + 256 * 128 = 33023, or 0x0080FF.
int GameConfig::getColor(int index) const {
    eng::Color3B color = WaveCatalogue::getColor(getWave(index));
    return color.r + 256 * color.g + 65536 * color.b;
}

std::string GameConfig::getName(const Wave& wave) const {
    return WaveCatalogue::getName(wave);
}

MapCell** GameConfig::newMap() {
    return GridMap::newMap();
}

MapCell** GameConfig::createMap(int kind) {
    return GridMap::createMap(kind);
}

void GameConfig::freeMap(MapCell** map) {
    GridMap::freeMap(map);
}

std::vector<PointInt> GameConfig::getStartPath(int kind) const {
    if (kind == 0) {
        return startPath0;
    }
    if (kind == 1) {
        return startPath1;
    }
    return {};
}

std::vector<PointInt> GameConfig::getEndPath(int kind) const {
    if (kind == 0) {
        return endPath0;
    }
    if (kind == 1) {
        return endPath1;
    }
    return {};
}

// Null for an unknown kind, which findPath turns into a failed search and the two batch calls
// ignore. The search stays owned by this object.
PathSearch* GameConfig::pathSearch(int kind) const {
    return kind == 0 ? pathSearch0.get() : kind == 1 ? pathSearch1.get() : nullptr;
}

bool GameConfig::findPath(MapCell** map, int kind, PointInt start) {
    PathSearch* search = pathSearch(kind);
    // The null test on map comes before the call because PathSearch::findPath asserts a non-null
    // map.
    if (search != nullptr && map != nullptr && search->findPath(map, start)) {
        return true;
    }
    eng::log("Khong tim thay duong di!");
    return false;
}

// Each kind has its own search, so batches of kinds 0 and 1 can be open together. A second begin
// on the same kind replaces the first.
void GameConfig::beginPathBatch(MapCell** map, int kind) {
    if (PathSearch* search = pathSearch(kind)) {
        search->beginBatch(map);
    }
}

// From here on each search of this kind reads its map afresh, so other code may change cell values
// again.
void GameConfig::endPathBatch(int kind) {
    if (PathSearch* search = pathSearch(kind)) {
        search->endBatch();
    }
}
