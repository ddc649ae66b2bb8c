// GameConfig as the game builds it. What only the first construction shows (settings read from
// the store, the empty wave list, the assets skipped) runs in a fresh copy of this program, so
// the singleton stays a singleton with one construction path; the rest uses this process's instance.

#include "model/GameConfig.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <ostream>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "BitStream.h"
#include "MapFixture.h"
#include "engine/Audio.h"
#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/Image.h"
#include "engine/Log.h"
#include "engine/SpriteFrame.h"
#include "engine/Texture.h"
#include "engine/UserDefault.h"
#include "model/ScreenGeometry.h"
#include "model/WaveCatalogue.h"
#include "support/ParamNames.h"

namespace {

namespace fs = std::filesystem;

// Owns one directory for the lifetime of the object. Copying is deleted because two owners would
// both remove the same directory.
class TempDir {
  public:
    TempDir() {
        std::string pattern = (fs::temp_directory_path() / "veltrane-model-XXXXXX").string();
        // mkdtemp writes the generated name over the six X characters, so it needs a writable,
        // NUL-terminated buffer rather than the string's constant data.
        std::vector<char> buffer(pattern.begin(), pattern.end());
        buffer.push_back('\0');
        char* made = mkdtemp(buffer.data());
        // On failure the path stays empty, which the destructor reads as nothing to remove.
        path = made ? made : "";
    }
    ~TempDir() {
        std::error_code ignored;
        if (!path.empty()) {
            // The overload taking an error code does not throw for file system errors, so a failed
            // cleanup cannot end the program from inside a destructor.
            fs::remove_all(path, ignored);
        }
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::string& str() const { return path; }
    void write(const std::string& name, const std::vector<uint8_t>& bytes) const {
        // Lets a name carry its own folder, as in popup/x.dat. For a bare name the parent path is
        // empty and this is just the temporary directory, which already exists.
        fs::create_directories(fs::path(path) / fs::path(name).parent_path());
        std::ofstream out(fs::path(path) / name, std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }

  private:
    std::string path;
};

// Runs body in a fresh copy of this test program, where GameConfig has not been built yet. The
// body returns what went wrong, or nothing; its message shows in the failure.
void expectInFreshProcess(const std::function<std::string()>& body) {
    // The threadsafe style starts the test binary again and runs the enclosing test up to the
    // statement below, instead of only forking. A plain fork would inherit a singleton that an
    // earlier test had already built. Code before the statement therefore runs in both processes,
    // so callers keep their setup inside body.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The empty pattern matches whatever is on stderr, so the exit code alone decides. GoogleTest
    // prints the child's stderr when the code differs, which is how the text from body reaches the
    // report.
    EXPECT_EXIT(
        {
            std::string failure = body();
            if (!failure.empty()) {
                std::fprintf(stderr, "%s\n", failure.c_str());
            }
            std::fflush(stderr);
            std::_Exit(failure.empty() ? 0 : 1);
        },
        testing::ExitedWithCode(0), "");
}

// Returns an empty string on a match and a full line otherwise, so callers can join several checks
// with + and report all the wrong flags at once. For example, a sound flag that is on when off is
// wanted gives "sound is on, expected off".
std::string expectFlag(const char* name, bool got, bool want) {
    if (got == want) {
        return "";
    }
    return std::string(name) + " is " + (got ? "on" : "off") + ", expected " + (want ? "on" : "off") + "\n";
}

// An empty optional means the key is not written at all, which differs from storing false: the
// first row expects both flags to come out on when nothing is stored.
struct StoreCase {
    const char* what;
    std::optional<bool> storedSound;
    std::optional<bool> storedHealth;
    bool sound, health;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the same namespace as
// StoreCase.
void PrintTo(const StoreCase& c, std::ostream* os) {
    *os << c.what;
}

class FirstStart : public testing::TestWithParam<StoreCase> {};

TEST_P(FirstStart, ReadsTheStoredSettingsOnce) {
    // Copied and then captured by value, so the body does not depend on the lifetime of the
    // parameter object.
    const StoreCase c = GetParam();
    expectInFreshProcess([c]() {
        TempDir data;
        // The directory and the stored values must be in place before getInstance below, because
        // construction is when the settings are read; a value written later would not be seen by
        // this check.
        eng::UserDefault::getInstance().setDataDirectory(data.str());
        if (c.storedSound) {
            eng::UserDefault::getInstance().setBoolForKey("sound", *c.storedSound);
        }
        if (c.storedHealth) {
            eng::UserDefault::getInstance().setBoolForKey("health", *c.storedHealth);
        }
        // The directory holds no assets, so construction also goes through its missing-file path
        // here. Only the flags are judged.
        eng::FileUtils::getInstance().setSearchPaths({data.str()});
        GameConfig* config = GameConfig::getInstance();
        return expectFlag("sound", config->isSound(), c.sound) +
               expectFlag("health", config->isHealth(), c.health) +
               expectFlag("pause", config->isPause(), true);
    });
}

INSTANTIATE_TEST_SUITE_P(Store, FirstStart,
                         testing::Values(StoreCase{"empty store", {}, {}, true, true},
                                         StoreCase{"sound stored off", false, {}, false, true},
                                         StoreCase{"life bars stored off", {}, false, true, false},
                                         StoreCase{"both stored", true, false, true, false}),
                         testnames::Printed());

TEST(FirstStartWithoutAssets, SkipsEveryAssetWithOneLineAndStillStarts) {
    expectInFreshProcess([]() {
        TempDir data;
        eng::UserDefault::getInstance().setDataDirectory(data.str());
        eng::FileUtils::getInstance().setSearchPaths({data.str()});
        // Capture has to start before the instance is built, since the lines under test are logged
        // during construction.
        eng::LogCapture::start();
        GameConfig* config = GameConfig::getInstance();
        std::vector<std::string> lines = eng::LogCapture::take();
        std::string failure;
        const char* assets[] = {"img.dat", "desk.dat", "popup/popup_bg.dat", "popup/popup_small_bg.dat"};
        std::vector<std::string> expected;
        for (const char* asset : assets) {
            // One loop builds the expected log and checks that no texture was registered under the
            // same name, so the order of the asset array is also the expected order of the log.
            expected.push_back(std::string("Asset ") + asset + " is missing or empty: skipped");
            if (config->getTexture(asset) != nullptr) {
                failure += std::string("a texture for missing ") + asset + "\n";
            }
        }
        // Compares the whole list, so an extra line, a missing one or a changed loading order
        // fails, and the actual lines are added to the message.
        if (lines != expected) {
            failure += "log lines were:\n";
            for (const std::string& line : lines) {
                failure += "  " + line + "\n";
            }
        }
        if (config->getWaveSize() != 0) {
            failure += "the wave list is not empty before initWaves\n";
        }
        eng::RecordingAudioBackend* recorder = eng::AudioEngine::getInstance().getRecorder();
        std::vector<std::string> sounds;
        // Expects sound_1.mp3 to sound_21.mp3, numbered from 1 without zero padding. The order
        // counts because the vectors are compared element by element.
        for (int i = 1; i <= 21; ++i) {
            sounds.push_back("sound_" + std::to_string(i) + ".mp3");
        }
        // The null test comes first, so a missing recorder becomes a reported failure instead of a
        // crash in the child.
        if (recorder == nullptr || recorder->getPreloaded() != sounds) {
            failure += "the 21 effects were not preloaded in order\n";
        }
        // Shows that construction went on past the missing assets: the tower catalogue does not
        // depend on them.
        if (config->getTower(0, 0).name != "Pellet Tower") {
            failure += "the tower catalogue is not filled\n";
        }
        return failure;
    });
}

TEST(FirstStartWithShippedAssets, RegistersTheFourTexturesAndTheSheetFrames) {
    const std::string assetDir = VELTRANE_ASSET_DIR;
    // The assets come from a build step, so a tree without them skips the test rather than failing
    // it. Both the image and its frame list are needed, as the frame check below uses the two
    // together.
    if (!fs::exists(fs::path(assetDir) / "img.dat") || !fs::exists(fs::path(assetDir) / "img.plist")) {
        GTEST_SKIP() << "no built assets in " << assetDir;
    }
    expectInFreshProcess([assetDir]() {
        TempDir data;
        eng::UserDefault::getInstance().setDataDirectory(data.str());
        // The second path lets sound files be found by bare name, while the images resolve against
        // the asset directory itself.
        eng::FileUtils::getInstance().setSearchPaths({assetDir, assetDir + "/sound"});
        eng::LogCapture::start();
        GameConfig* config = GameConfig::getInstance();
        std::string failure;
        for (const char* asset : {"img.dat", "desk.dat", "popup/popup_bg.dat", "popup/popup_small_bg.dat"}) {
            eng::Texture* texture = config->getTexture(asset);
            if (texture == nullptr || texture->getPixelsWide() <= 0 || texture->getPixelsHigh() <= 0) {
                failure += std::string("no texture for ") + asset + "\n";
            }
        }
        eng::SpriteFrame* frame = eng::SpriteFrameCache::getInstance().getSpriteFrameByName("weapon1.png");
        // Compares pointers, not contents: the sheet's frames must share the texture registered as
        // img.dat rather than hold a second one.
        if (frame == nullptr || frame->getTexture() != config->getTexture("img.dat")) {
            failure += "frame weapon1.png is not on the img.dat texture\n";
        }
        // Only lines containing "skipped" count as failures, so other log output during loading
        // does not break the test.
        for (const std::string& line : eng::LogCapture::take()) {
            if (line.find("skipped") != std::string::npos) {
                failure += "unexpected: " + line + "\n";
            }
        }
        return failure;
    });
}

// Everything else runs on this process's instance, built once over an empty store and a folder
// the resource tests write into.
class GameConfigInstance : public testing::Test {
  protected:
    // Runs once per suite, and BadAsset inherits it, so that suite gets a new folder while
    // getInstance hands back the same object. The directories are set before getInstance so that a
    // first construction sees the empty folder. Changes a test makes to the instance persist into
    // later ones.
    static void SetUpTestSuite() {
        folder = new TempDir();
        eng::UserDefault::getInstance().setDataDirectory(folder->str());
        eng::FileUtils::getInstance().setSearchPaths({folder->str()});
        config = GameConfig::getInstance();
    }
    // Deletes only the folder. The configuration is the process-wide singleton and is not owned by
    // the fixture.
    static void TearDownTestSuite() {
        delete folder;
        folder = nullptr;
    }
    static TempDir* folder;
    static GameConfig* config;
};
TempDir* GameConfigInstance::folder = nullptr;
GameConfig* GameConfigInstance::config = nullptr;

// Recomputes the geometry from the same visible size instead of naming fixed numbers, so the test
// holds for whatever size the director reports. The last line checks that a repeated getInstance
// does not build another object.
TEST_F(GameConfigInstance, GeometryComesFromTheDirectorsVisibleSize) {
    ScreenGeometry expected = ScreenGeometry::fromVisibleSize(eng::Director::getInstance()->getVisibleSize());
    EXPECT_EQ(config->getScreenType(), expected.screenType);
    EXPECT_EQ(config->getScreenSize(), expected.screenSize);
    EXPECT_EQ(config->getFactor(), expected.factor);
    EXPECT_EQ(GameConfig::getInstance(), config);
}

TEST_F(GameConfigInstance, FlagSettersDoNotWriteTheStore) {
    bool sound = config->isSound();
    bool health = config->isHealth();
    config->setSound(false);
    config->setHealth(false);
    config->setPause(false);
    EXPECT_FALSE(config->isSound());
    EXPECT_FALSE(config->isHealth());
    EXPECT_FALSE(config->isPause());
    // The suite's store starts empty, so a count of zero proves that the setters changed memory
    // only. A caller that wants a setting to last must write it to the store separately.
    EXPECT_EQ(eng::UserDefault::getInstance().getAll().count("sound"), 0u);
    EXPECT_EQ(eng::UserDefault::getInstance().getAll().count("health"), 0u);
    // Puts the shared instance back for the tests after this one. Pause goes to true, the value
    // FirstStart expects after construction.
    config->setSound(sound);
    config->setHealth(health);
    config->setPause(true);
}

TEST_F(GameConfigInstance, TowerCatalogueHandsOutCopies) {
    Tower sniper = config->getTower(0, 5);
    EXPECT_EQ(sniper.name, "Sniper Tower");
    EXPECT_EQ(sniper.cost, 200);
    EXPECT_EQ(sniper.range, 240);
    EXPECT_EQ(sniper.damage, 400);
    EXPECT_EQ(config->getTower(3, 0).target, 1);
    // Costs are totals, so the price of the last upgrade is a difference: 450 - 160 = 290.
    EXPECT_EQ(config->getTower(1, 5).cost - config->getTower(1, 4).cost, 290);
    // If getTower gave access to the stored entry, this write would rename the tower for the whole
    // process, and the next line would catch it.
    sniper.name = "Changed";
    EXPECT_EQ(config->getTower(0, 5).name, "Sniper Tower");
    EXPECT_EQ(GameConfig::getLevelMax(), 5);
    for (int type = 0; type < 6; ++type) {
        for (int level = 0; level < 6; ++level) {
            Tower tower = config->getTower(type, level);
            Tower entry = TowerCatalogue::entry(type, level);
            EXPECT_EQ(tower.name, entry.name);
            EXPECT_EQ(tower.cost, entry.cost);
            EXPECT_EQ(tower.target, entry.target);
        }
    }
}

TEST_F(GameConfigInstance, InitWavesReplacesTheList) {
    config->initWaves(0);
    EXPECT_EQ(config->getWaveSize(), 4);
    config->initWaves(2);
    EXPECT_EQ(config->getWaveSize(), 50);
    // Two calls in a row must leave 50 waves, not 100. The comparison with a freshly generated
    // list for 3 then shows that the last call decides the contents and nothing of list 1 remains.
    config->initWaves(1);
    config->initWaves(3);
    ASSERT_EQ(config->getWaveSize(), 50);
    std::vector<Wave> hard = WaveCatalogue::generate(3);
    for (int i = 0; i < 50; ++i) {
        Wave wave = config->getWave(i);
        EXPECT_EQ(wave.health, hard[static_cast<size_t>(i)].health) << i;
        EXPECT_EQ(wave.spawn, hard[static_cast<size_t>(i)].spawn) << i;
    }
    EXPECT_EQ(config->getWave(0).health, 30);
}

TEST_F(GameConfigInstance, ColoursAndNamesOfTheListedWaves) {
    config->initWaves(2);
    // The overload taking an index counts from 0, so index 2 is level 3, and it packs red in the
    // lowest byte: 102 + 39168 + 13369344 = 13408614. The overload taking a wave returns a
    // Color3B. Index 23 shows that colour does not identify a name: it is a Boss with the same
    // colour as the Group at index 2.
    EXPECT_EQ(config->getColor(2), 102 + 256 * 153 + 65536 * 204); // level 3, a Group
    EXPECT_EQ(config->getColor(6), 152 + 256 * 152 + 65536 * 85);  // level 7, Flying
    EXPECT_EQ(config->getColor(config->getWave(23)), eng::Color3B(102, 153, 204));
    EXPECT_EQ(config->getName(config->getWave(23)), "Boss");
    EXPECT_EQ(config->getName(config->getWave(4)), "Fast");
}

TEST_F(GameConfigInstance, CellListsAndMapsOfEachKind) {
    EXPECT_EQ(config->getStartPath(0), GridMap::entryCells(0));
    EXPECT_EQ(config->getEndPath(0), GridMap::exitCells(0));
    EXPECT_EQ(config->getStartPath(1), GridMap::entryCells(1));
    EXPECT_EQ(config->getEndPath(1), GridMap::exitCells(1));
    EXPECT_EQ(config->getStartPath(0).size(), 6u);
    EXPECT_EQ(config->getEndPath(1).size(), 8u);
    // Kinds other than 0 and 1 give empty lists and a null map instead of failing, so callers have
    // to test the result. freeMap accepts that null.
    EXPECT_TRUE(config->getStartPath(2).empty());
    EXPECT_TRUE(config->getEndPath(-1).empty());
    EXPECT_EQ(config->createMap(2), nullptr);
    config->freeMap(nullptr);
    MapCell** map = config->createMap(1);
    ASSERT_NE(map, nullptr);
    // The map is indexed by row, then column. Only non-fatal checks stand between here and
    // freeMap, because a fatal one would return early and leak this raw map.
    EXPECT_EQ(map[24][11].value, 0);
    EXPECT_EQ(map[24][10].value, -2);
    config->freeMap(map);
}

TEST_F(GameConfigInstance, FailedSearchLogsItsLineAndLeavesTheMap) {
    MapPtr map(config->createMap(0));
    // Places eleven towers down column 14, at rows 2, 4 and so on to 22, which closes every way
    // across and makes the search fail.
    for (int row = 2; row <= 22; row += 2) {
        placeTower(map.get(), row, 14);
    }
    // Copied after the towers are placed, so any difference found later comes from the searches
    // alone.
    MapPtr before = copyMap(map.get());
    eng::LogCapture::start();
    EXPECT_FALSE(config->findPath(map.get(), 0, PointInt(12, 1)));
    EXPECT_FALSE(config->findPath(map.get(), 2, PointInt(12, 1))); // no such kind
    std::vector<std::string> lines = eng::LogCapture::take();
    eng::LogCapture::stop();
    // Two identical lines are expected, one from the blocked map and one from the unknown kind 2:
    // both failures are reported the same way.
    EXPECT_EQ(lines, std::vector<std::string>(2, "Khong tim thay duong di!"));
    EXPECT_EQ(mapDifferences(map.get(), before.get()), "");

    MapPtr open(config->createMap(1));
    ASSERT_TRUE(config->findPath(open.get(), 1, PointInt(24, 11)));
    // A successful search stores a step in the cells: (-1, 0) lowers the row by one and keeps the
    // column. Cell (1, 11) still has the zero direction, so code following the steps must treat
    // zero as no further move.
    EXPECT_EQ(open.get()[24][11].dir, PointInt(-1, 0));
    EXPECT_EQ(open.get()[1][11].dir, PointInt());
}

// A small image in the shipped scrambled form, built through the engine's own PNG writer.
std::vector<uint8_t> scrambledPng(const TempDir& folder, int width, int height) {
    std::vector<uint8_t> rgba(static_cast<size_t>(width * height * 4));
    for (size_t i = 0; i < rgba.size(); ++i) {
        // Wraps modulo 256 to give a varied pattern that can be recomputed from the index alone,
        // which the loading test uses to check single bytes.
        rgba[i] = static_cast<uint8_t>(i * 37 + 11);
    }
    eng::Image* image = eng::Image::create();
    std::string png = folder.str() + "/plain.png";
    if (!image->initWithRawRGBA(rgba.data(), width, height) || !image->saveToPNG(png)) {
        // An empty result signals failure, since a helper that returns a value cannot use the
        // fatal GoogleTest assertions. The loading test checks for it before using the bytes.
        return {};
    }
    std::ifstream in(png, std::ios::binary);
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The fixed seed makes the junk bits, and so the file, the same on each run.
    std::mt19937 rng(7);
    return scrambleBitByBit(bytes, VELTRANE_SCRAMBLE_OFFSET, rng);
}

TEST_F(GameConfigInstance, LoadResourceDecodesAScrambledImage) {
    std::vector<uint8_t> file = scrambledPng(*folder, 5, 3);
    ASSERT_FALSE(file.empty());
    folder->write("good.dat", file);
    config->loadResource("good.dat");
    eng::Texture* texture = config->getTexture("good.dat");
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(texture->getPixelsWide(), 5);
    EXPECT_EQ(texture->getPixelsHigh(), 3);
    // 5 x 3 pixels of 4 bytes make 60. The check is fatal because the next lines index the data;
    // byte 59 is 2194 modulo 256 = 146. It is an alpha value, so the transparency must survive the
    // round trip too.
    ASSERT_EQ(texture->getRGBA().size(), 60u);
    EXPECT_EQ(texture->getRGBA()[0], 11);
    EXPECT_EQ(texture->getRGBA()[59], static_cast<uint8_t>(59 * 37 + 11));
}

// The content is a function, not bytes, because the parameters are created before the suite's
// folder exists, and the cut image needs that folder to write its PNG.
struct BadAssetCase {
    const char* name;
    std::function<std::vector<uint8_t>(const TempDir&)> content; // none: no file at all
    const char* logLine;
};

void PrintTo(const BadAssetCase& c, std::ostream* os) {
    *os << c.name;
}

// The fixture already derives from testing::Test, so only the parameter interface is added;
// TestWithParam would bring in a second Test base.
class BadAsset : public GameConfigInstance, public testing::WithParamInterface<BadAssetCase> {};

TEST_P(BadAsset, IsSkippedWithItsLogLine) {
    const BadAssetCase& c = GetParam();
    if (c.content) {
        folder->write(c.name, c.content(*folder));
    }
    eng::LogCapture::start();
    config->loadResource(c.name);
    std::vector<std::string> lines = eng::LogCapture::take();
    eng::LogCapture::stop();
    EXPECT_EQ(config->getTexture(c.name), nullptr);
    std::string expected = std::string("Asset ") + c.name + c.logLine;
    // Searches for the line instead of comparing the whole log, so further messages on the way,
    // for instance about a failed image, are accepted.
    EXPECT_NE(std::find(lines.begin(), lines.end(), expected), lines.end())
        << "missing log line: " << expected;
}

std::vector<uint8_t> randomBytes(size_t count) {
    // Seeded by the length, so a given count yields the same bytes on each run.
    std::mt19937 rng(static_cast<uint32_t>(count));
    std::vector<uint8_t> bytes(count);
    for (uint8_t& b : bytes) {
        b = static_cast<uint8_t>(rng());
    }
    return bytes;
}

INSTANTIATE_TEST_SUITE_P(
    Files, BadAsset,
    testing::Values(BadAssetCase{"absent.dat", nullptr, " is missing or empty: skipped"},
                    BadAssetCase{"empty.dat", [](const TempDir&) { return std::vector<uint8_t>(); },
                                 " is missing or empty: skipped"},
                    BadAssetCase{"short.dat",
                                 [](const TempDir&) {
                                     // Just the whole junk bytes, with nothing behind them: an
                                     // offset of 13 bits would give one byte. The case needs an
                                     // offset of at least 8, because a smaller one would make an
                                     // empty file, which has a different log line.
                                     return std::vector<uint8_t>(VELTRANE_SCRAMBLE_OFFSET / 8, 0xff);
                                 },
                                 " is shorter than the scramble offset: skipped"},
                    BadAssetCase{"noise.dat", [](const TempDir&) { return randomBytes(300); },
                                 " is not a readable image: skipped"},
                    BadAssetCase{"cut.dat",
                                 [](const TempDir& folder) {
                                     std::vector<uint8_t> file = scrambledPng(folder, 16, 16);
                                     // Half of a real scrambled image passes the length check and
                                     // starts like a valid file, so the rejection has to come from
                                     // the image reader.
                                     file.resize(file.size() / 2);
                                     return file;
                                 },
                                 " is not a readable image: skipped"}),
    testnames::Printed());

} // namespace
