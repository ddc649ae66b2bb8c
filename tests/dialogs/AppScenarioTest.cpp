// The dialogs in the real program (`veltrane --headless`), driven by script taps in game-layer
// units and read back from the driver's dumps: the first-run chooser and help block the game
// below them, the help pages store "readhelp" for the next run, and the pause menu's settings and
// countdown reach the game.

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <vector>

#include <gtest/gtest.h>

#include "DialogFixture.h"

namespace {

#ifdef VELTRANE_BINARY

// Game-layer points of the first screen (1920 x 1080 gives screen type 0): dialogs sit at (90, 90).
const char* const kPaletteSquirt = "1620 330";
const char* const kPlay = "1860 1220"; // the Pause button takes its place while the game runs
const char* const kNextLevel = "1565 1220";
const char* const kBoardUnderDialogs = "700 600";
const char* const kHelpNext = "1005 214";    // (915, 124) on the background
const char* const kChooseMedium = "398 628"; // (308, 538)
const char* const kMenuResume = "456 855";   // (366, 765)
const char* const kMenuSoundBox = "357 599"; // the sound box's icon on the settings panel

// Runs the driver on script in data folder dir; returns its exit status (output in out).
int runDriver(const std::string& dir, const std::string& script, std::string& out) {
    const std::string scriptPath = dir + "/script.txt";
    std::ofstream(scriptPath) << script;
    const std::string command = std::string(VELTRANE_BINARY) +
                                " --headless --no-jvm --size 1920x1080 --seed 5" + " --data-dir " + dir +
                                " --script " + scriptPath + " 2>&1";
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) {
        return -1;
    }
    char buffer[4096];
    size_t n;
    while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0) {
        out.append(buffer, n);
    }
    const int raw = pclose(pipe);
    return WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
}

std::string readFile(const std::string& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The raw JSON text of a top-level member of a one-line object ("" when absent): enough for the
// flat values and arrays of strings compared here.
std::string field(const std::string& json, const std::string& key) {
    const std::string pattern = "\"" + key + "\":";
    size_t start = std::string::npos;
    int depth = 0;
    bool inString = false;
    for (size_t i = 0; i < json.size(); ++i) {
        const char c = json[i];
        if (inString) {
            if (c == '\\') {
                ++i;
            } else if (c == '"') {
                inString = false;
            }
            continue;
        }
        if (c == '"') {
            if (depth == 1 && start == std::string::npos && json.compare(i, pattern.size(), pattern) == 0) {
                start = i + pattern.size();
                i = start - 1;
                continue;
            }
            inString = true;
        } else if (c == '{' || c == '[') {
            ++depth;
        } else if (c == '}' || c == ']' || c == ',') {
            if (start != std::string::npos && depth == 1) {
                return json.substr(start, i - start);
            }
            if (c != ',') {
                --depth;
                if (start != std::string::npos && depth == 1) {
                    return json.substr(start, i + 1 - start);
                }
            }
        }
    }
    return "";
}

class AppScenario : public ::testing::Test {
  protected:
    void SetUp() override { dir = dialogtest::makeTempDir(); }
    void TearDown() override { dialogtest::removeDir(dir); }
    std::string dump(int n) const { return readFile(dir + "/d" + std::to_string(n) + ".json"); }
    std::string dir;
};

TEST_F(AppScenario, TheFirstRunDialogsBlockTheGameAndHelpIsReadOnce) {
    std::ostringstream script;
    script << "until-game\nframes 2\ndump " << dir << "/d0.json\n"
           << "tap " << kPaletteSquirt << "\ntap " << kPlay << "\ntap " << kNextLevel << "\ntap "
           << kBoardUnderDialogs << "\nframes 2\ndump " << dir << "/d1.json\n"
           << "tap " << kHelpNext << "\ntap " << kHelpNext << "\ntap " << kHelpNext << "\ndump " << dir
           << "/d2.json\n"
           << "tap " << kHelpNext << "\ndump " << dir << "/d3.json\n"
           << "tap " << kChooseMedium << "\nframes 1\ndump " << dir << "/d4.json\n"
           << "tap " << kPaletteSquirt << "\ndump " << dir << "/d5.json\n";
    std::string out;
    ASSERT_EQ(runDriver(dir, script.str(), out), 0) << out;

    const std::string d0 = dump(0), d1 = dump(1), d2 = dump(2), d3 = dump(3), d4 = dump(4), d5 = dump(5);
    ASSERT_FALSE(field(d0, "dialogs").empty()) << "the dump has no dialogs: " << d0;
    EXPECT_EQ(field(d0, "dialogs"), R"(["PopupChooseMode","PopupHelp"])");
    EXPECT_EQ(field(d0, "mode"), "0");
    EXPECT_EQ(field(d0, "weaponSelected"), "0");

    // Taps beside and under the dialogs reach nothing of the game.
    EXPECT_EQ(field(d1, "dialogs"), R"(["PopupChooseMode","PopupHelp"])");
    EXPECT_EQ(field(d1, "weaponSelected"), "0");
    EXPECT_EQ(field(d1, "paused"), "true");
    EXPECT_EQ(field(d1, "mode"), "0");
    EXPECT_EQ(field(d1, "sounds"), "[]");
    EXPECT_EQ(field(d1, "store"), "{}");

    EXPECT_EQ(field(d2, "sounds"), R"(["sound/sound_20.mp3","sound/sound_20.mp3","sound/sound_20.mp3"])");
    EXPECT_EQ(field(d2, "store"), R"({"readhelp":true})") << "the last page stores it";
    EXPECT_EQ(field(d3, "dialogs"), R"(["PopupChooseMode"])") << "Close on the last page";
    EXPECT_EQ(field(d4, "dialogs"), "[]");
    EXPECT_EQ(field(d4, "mode"), "2");
    EXPECT_EQ(field(d4, "paused"), "true") << "a new game starts paused";
    EXPECT_EQ(field(d5, "weaponSelected"), "1") << "the same tap reaches the game once nothing covers it";

    // The chosen game is saved and would come back instead of the chooser: start without it.
    std::filesystem::remove(dir + "/game.sav");
    std::string again;
    ASSERT_EQ(runDriver(dir, "until-game\nframes 2\ndump " + dir + "/d6.json\n", again), 0) << again;
    EXPECT_EQ(field(dump(6), "dialogs"), R"(["PopupChooseMode"])") << "no help on a later run";
}

TEST_F(AppScenario, ThePauseMenuStoresItsSettingsAndCountsBackIntoTheGame) {
    std::ostringstream script;
    script << "until-game\nframes 2\n"
           << "tap " << kHelpNext << "\ntap " << kHelpNext << "\ntap " << kHelpNext << "\ntap " << kHelpNext
           << "\ntap " << kChooseMedium << "\ntap " << kPlay << "\nframes 2\ndump " << dir << "/d0.json\n"
           << "tap " << kPlay << "\nframes 1\ndump " << dir << "/d1.json\n" // the Pause button
           << "tap " << kMenuSoundBox << "\ndump " << dir << "/d2.json\n"
           << "tap " << kMenuResume << "\nframes 89\ndump " << dir << "/d3.json\n"
           << "frames 1\ndump " << dir << "/d4.json\n";
    std::string out;
    ASSERT_EQ(runDriver(dir, script.str(), out), 0) << out;

    EXPECT_EQ(field(dump(0), "paused"), "false") << "Play started the game";
    const std::string d1 = dump(1);
    EXPECT_EQ(field(d1, "dialogs"), R"(["PopupMenu"])");
    EXPECT_EQ(field(d1, "paused"), "true");
    const std::string d2 = dump(2);
    EXPECT_EQ(field(d2, "settings"), R"({"sound":false,"health":true})");
    EXPECT_NE(field(d2, "store").find("\"sound\":false"), std::string::npos) << field(d2, "store");
    EXPECT_EQ(field(d2, "sounds"), "[]") << "switching sound off is silent";
    const std::string d3 = dump(3);
    EXPECT_EQ(field(d3, "dialogs"), R"(["PopupMenu"])") << "still counting";
    EXPECT_EQ(field(d3, "paused"), "true");
    const std::string d4 = dump(4);
    EXPECT_EQ(field(d4, "dialogs"), "[]");
    EXPECT_EQ(field(d4, "paused"), "false") << "the countdown resumed the game";
}

TEST(JsonField, ReadsTopLevelMembersOnly) {
    const std::string json = R"({"a":1,"b":{"a":2,"c":[3,"x,y"]},"c":["p","q"],"d":"s\"t","e":true})";
    EXPECT_EQ(field(json, "a"), "1");
    EXPECT_EQ(field(json, "b"), R"({"a":2,"c":[3,"x,y"]})");
    EXPECT_EQ(field(json, "c"), R"(["p","q"])");
    EXPECT_EQ(field(json, "d"), R"("s\"t")");
    EXPECT_EQ(field(json, "e"), "true");
    EXPECT_EQ(field(json, "f"), "");
}

#endif

} // namespace
