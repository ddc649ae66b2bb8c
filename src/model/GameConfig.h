#pragma once
// The game's one configuration object, created on first use and kept for the whole run: the
// screen geometry, the shared image assets, the three run-time flags, the tower and wave
// catalogues, the grid maps and the route search. Construction loads the assets (a missing or
// broken one is skipped with a log line) and reads the stored settings.

#include <memory>
#include <string>
#include <vector>

#include "engine/Types.h"
#include "model/GridMap.h"
#include "model/MapCell.h"
#include "model/PathSearch.h"
#include "model/PointInt.h"
#include "model/Tower.h"
#include "model/TowerCatalogue.h"
#include "model/Wave.h"

namespace eng {
class Texture;
}

class GameConfig {
  public:
    // The single instance, built on the first call; it is never destroyed during a run.
    static GameConfig* getInstance();
    ~GameConfig();
    GameConfig(const GameConfig&) = delete;
    GameConfig& operator=(const GameConfig&) = delete;

    // Geometry, fixed at construction.
    float getFactor() const { return factor; }
    int getScreenType() const { return screenType; }
    eng::Size getScreenSize() const { return screenSize; }
    // The centre of cell p in board coordinates.
    static eng::Vec2 pointToPos(PointInt p) { return GridMap::cellCentre(p); }

    // Reads the scrambled asset fileName, decodes it and registers its texture under fileName.
    // A missing, short or undecodable file is skipped with one log line; no texture is added.
    void loadResource(const std::string& fileName);
    // The texture registered under name, or none.
    eng::Texture* getTexture(const std::string& name) const;

    // Run-time flags. The setters change only the flag; storing "sound" and "health" is the caller's.
    bool isPause() const { return pause; }
    void setPause(bool paused) { pause = paused; }
    bool isSound() const { return sound; }
    void setSound(bool on) { sound = on; }
    bool isHealth() const { return health; }
    void setHealth(bool on) { health = on; }

    // Tower catalogue. getTower needs type and level in 0 to 5.
    void initTower();
    Tower getTower(int type, int level) const;
    static int getLevelMax() { return TowerCatalogue::LEVEL_MAX; }

    // Wave catalogue: initWaves replaces the list with the levels of mode (0 placeholder, 1 Easy,
    // 2 Medium, 3 Hard; any other mode empties it). getWave and getColor(int) need index below
    // getWaveSize(); the list is empty until the first initWaves.
    void initWaves(int mode);
    int getWaveSize() const { return static_cast<int>(waves.size()); }
    Wave getWave(int index) const;
    eng::Color3B getColor(const Wave& wave) const;
    // The colour of record index packed as red + 256 * green + 65536 * blue.
    int getColor(int index) const;
    std::string getName(const Wave& wave) const;

    // Grid maps. The caller owns a new map and releases it with freeMap; createMap gives null for
    // a kind other than 0 or 1, and freeMap ignores null.
    static MapCell** newMap();
    static MapCell** createMap(int kind);
    static void freeMap(MapCell** map);
    // Copies of the entry and exit cells of path kind 0 or 1; empty for any other kind.
    std::vector<PointInt> getStartPath(int kind) const;
    std::vector<PointInt> getEndPath(int kind) const;
    // True when a route from start to an exit of kind was found and written into map; otherwise
    // logs "Khong tim thay duong di!" and leaves the map unchanged (also for an unknown kind).
    [[nodiscard]] bool findPath(MapCell** map, int kind, PointInt start);
    // Between these two, the searches of kind on map read it once rather than once per search
    // (PathSearch::beginBatch): only those searches may write map in between. Same results.
    void beginPathBatch(MapCell** map, int kind);
    void endPathBatch(int kind);

  private:
    GameConfig();
    PathSearch* pathSearch(int kind) const;
    void loadSpriteSheet();
    void fillCellLists();
    void preloadSounds();
    void readSettings();

    int scrambleOffset = 0; // leading junk bits of every scrambled asset
    float factor = 1;
    int screenType = 0;
    eng::Size screenSize;
    Tower towers[TowerCatalogue::TYPES][TowerCatalogue::LEVELS]; // [type][level]
    std::vector<PointInt> startPath0;
    std::vector<PointInt> endPath0;
    std::vector<PointInt> startPath1;
    std::vector<PointInt> endPath1;
    std::vector<Wave> waves; // the current mode's levels, level 1 first
    bool pause = true;
    bool sound = true;
    bool health = true;
    std::unique_ptr<PathSearch> pathSearch0; // towards endPath0
    std::unique_ptr<PathSearch> pathSearch1; // towards endPath1
};
