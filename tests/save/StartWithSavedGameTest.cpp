// What the program does at start with the saved game in its data folder: a valid one comes back
// paused behind the pause menu; a damaged one is set aside with one log line and the game starts
// as on a first run; one that cannot be read (or is no file) is left alone for the whole run;
// --no-saved-game starts without it and leaves it as it was. A finished game takes its saved game
// away; a new game replaces it.

#include <climits>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "engine/ByteStream.h"

#include "SaveSupport.h"
#include "game/SavedGame.h"

#ifdef VELTRANE_BINARY

namespace {

using namespace savetest;

const std::string kOpen = [] {
    std::string s = "until-game\n";
    for (int i = 0; i < 4; ++i) {
        s += std::string("tap ") + HELP_NEXT + "\n";
    }
    return s + "frames 1\n";
}();
const char* const kMenuNewGame = "890 855";

bool exists(const std::string& path) {
    return std::filesystem::exists(path);
}

class StartWithSavedGame : public testing::Test {
  protected:
    // An Easy game with a tower, played a little and sent to the background (which saves it).
    void SetUp() override {
        root = makeTempDir();
        played = root + "/played";
        std::filesystem::create_directories(played);
        std::string out;
        ASSERT_EQ(runProgram(played,
                             kOpen + "tap " + chooserButton(1) + "\nframes 1\ntap " + paletteButton(0) +
                                 "\ntap " + boardPoint(9, 4) + "\ntap " + PLAY + "\nframes 200\nbackground\n",
                             3, out),
                  0);
        saved = readFile(played + "/" + SavedGame::FILE_NAME);
        ASSERT_FALSE(saved.empty());
    }
    void TearDown() override { removeDir(root); }

    // A copy of the played folder with its saved game replaced by bytes.
    std::string folderWith(const std::string& name, const std::string& bytes) {
        std::string dir = root + "/" + name;
        copyFiles(played, dir);
        writeFile(dir + "/" + SavedGame::FILE_NAME, bytes);
        return dir;
    }
    // The first dump of a start in dir (nothing done but one frame).
    std::string startIn(const std::string& dir, const std::string& flags = "") {
        std::string out;
        EXPECT_EQ(runProgram(dir, "until-game\nframes 1\ndump\n", 4, out, flags), 0);
        std::vector<std::string> lines = dumpLines(out);
        return lines.empty() ? std::string() : lines.back();
    }

    std::string root, played, saved;
};

TEST_F(StartWithSavedGame, AValidSavedGameComesBackPausedBehindThePauseMenu) {
    const std::string dump = startIn(folderWith("valid", saved));
    EXPECT_EQ(field(dump, "restored"), "true");
    EXPECT_EQ(field(dump, "dialogs"), R"(["PopupMenu"])") << "no help, no chooser";
    EXPECT_EQ(field(dump, "paused"), "true");
    EXPECT_EQ(field(dump, "mode"), "1");
    EXPECT_NE(field(dump, "towers"), "[]");
    EXPECT_EQ(field(dump, "log"), "[]") << "nothing to report";
}

struct DamagedCase {
    const char* name;
    std::function<std::string(const std::string&)> damage;
};

// The payload with its first field (the mode) replaced, in a correct container: a file that is
// whole but holds no game this program could have played.
std::string withMode(const std::string& file, int32_t mode) {
    SavedGame::Record record;
    std::string why;
    if (!SavedGame::unwrap(file, record, why)) {
        return file;
    }
    eng::ByteWriter field;
    field.i32(mode);
    std::string changed(record.payload);
    changed.replace(0, 4, field.bytes());
    return SavedGame::wrap(changed, record.gameId);
}

// The payload with the int32 at offset replaced, in a correct container with a valid checksum.
std::string withField(const std::string& file, size_t offset, int32_t value) {
    SavedGame::Record record;
    std::string why;
    if (!SavedGame::unwrap(file, record, why)) {
        return file;
    }
    eng::ByteWriter field;
    field.i32(value);
    std::string changed(record.payload);
    changed.replace(offset, 4, field.bytes());
    return SavedGame::wrap(changed, record.gameId);
}

// Where the record keeps its first counters.
constexpr size_t LIVES_AT = 8, GOLD_AT = 12, SCORE_AT = 16;

TEST_F(StartWithSavedGame, ADamagedSavedGameIsSetAsideAndTheGameStartsAsOnAFirstRun) {
    const std::vector<DamagedCase> cases = {
        {"empty", [](const std::string&) { return std::string(); }},
        {"not a saved game", [](const std::string&) { return std::string("level=12\nlives=20\n"); }},
        {"cut short", [](const std::string& f) { return f.substr(0, f.size() / 2); }},
        {"cut inside the header", [](const std::string& f) { return f.substr(0, 13); }},
        {"longer than written", [](const std::string& f) { return f + "x"; }},
        {"another version",
         [](const std::string& f) {
             std::string g = f;
             g[8] = 9;
             return g;
         }},
        {"one bit flipped",
         [](const std::string& f) {
             std::string g = f;
             g[g.size() / 3] ^= 0x10;
             return g;
         }},
        {"no game of this program", [](const std::string& f) { return withMode(f, 7); }},
        // Whole and checksummed, but beyond any game: the counters would overflow in play.
        {"gold at the int limit", [](const std::string& f) { return withField(f, GOLD_AT, INT_MAX); }},
        {"score at the int limit", [](const std::string& f) { return withField(f, SCORE_AT, INT_MAX); }},
        {"negative gold", [](const std::string& f) { return withField(f, GOLD_AT, -1); }},
        {"no life left", [](const std::string& f) { return withField(f, LIVES_AT, 0); }},
    };
    for (const DamagedCase& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string bytes = c.damage(saved);
        const std::string dir =
            folderWith(std::string("damaged-") + std::to_string(&c - cases.data()), bytes);
        const std::string dump = startIn(dir);
        ASSERT_FALSE(dump.empty());
        EXPECT_EQ(field(dump, "restored"), "false");
        EXPECT_EQ(field(dump, "dialogs"), R"(["PopupChooseMode"])")
            << "the help was read in the played folder";
        EXPECT_EQ(field(dump, "mode"), "0");
        EXPECT_EQ(field(dump, "towers"), "[]");
        const std::string log = field(dump, "log");
        EXPECT_EQ(log.find("Saved game set aside"), log.rfind("Saved game set aside")) << log;
        EXPECT_NE(log.find("Saved game set aside"), std::string::npos) << log;
        EXPECT_FALSE(exists(dir + "/" + SavedGame::FILE_NAME)) << "the next start does not meet it again";
        EXPECT_EQ(readFile(dir + "/" + SavedGame::FILE_NAME + SavedGame::REJECTED_SUFFIX + "1"), bytes)
            << "kept as it was, to be looked at";
    }
}

// Files that cannot be read as a saved game at all: nothing was refused, so nothing is set aside.
// The run starts with the chooser, says so once, and a new game played to the background leaves
// the file as it was; the run never blocks on it, nor reads it without end.
TEST_F(StartWithSavedGame, AFileThatCannotBeReadIsLeftAloneForTheWholeRun) {
    struct OddCase {
        const char* name;
        std::function<void(const std::string& path)> make;
        const char* fault; // what the read-fault shim makes of the file, or none
        const char* said;  // part of the one log line
    };
    const std::string played = saved;
    const std::vector<OddCase> cases = {
        {"a folder", [](const std::string& p) { std::filesystem::create_directory(p); }, nullptr,
         "is a folder"},
        {"a FIFO", [](const std::string& p) { ASSERT_EQ(mkfifo(p.c_str(), 0644), 0); }, nullptr,
         "is not a regular file"},
        {"a link to /dev/zero", [](const std::string& p) { std::filesystem::create_symlink("/dev/zero", p); },
         nullptr, "is not a regular file"},
        {"a good game that cannot be opened", [&](const std::string& p) { writeFile(p, played); }, "open",
         "Permission denied"},
        {"a good game whose reading fails", [&](const std::string& p) { writeFile(p, played); }, "read",
         "Input/output error"},
    };
    for (const OddCase& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string dir = folderWith(std::string("odd-") + std::to_string(&c - cases.data()), "");
        const std::string path = dir + "/" + SavedGame::FILE_NAME;
        std::filesystem::remove(path);
        c.make(path);
        const auto before = std::filesystem::symlink_status(path).type();
        if (c.fault != nullptr) {
            setenv("LD_PRELOAD", VELTRANE_READ_FAULT, 1);
            setenv("ASAN_OPTIONS", "verify_asan_link_order=0:detect_leaks=0", 1);
            setenv("VELTRANE_FAULT_FILE", SavedGame::FILE_NAME, 1);
            setenv("VELTRANE_FAULT", c.fault, 1);
        }
        std::string out;
        const int status =
            runProgram(dir,
                       "until-game\nframes 1\ndump\ntap " + std::string(chooserButton(2)) +
                           "\nframes 1\ntap " + PLAY + "\nframes 400\nbackground\nframes 1\ndump\n",
                       4, out);
        for (const char* name : {"LD_PRELOAD", "ASAN_OPTIONS", "VELTRANE_FAULT_FILE", "VELTRANE_FAULT"}) {
            unsetenv(name);
        }
        ASSERT_EQ(status, 0);
        const std::vector<std::string> lines = dumpLines(out);
        ASSERT_EQ(lines.size(), 2u);
        EXPECT_EQ(field(lines.front(), "restored"), "false");
        EXPECT_EQ(field(lines.front(), "dialogs"), R"(["PopupChooseMode"])");
        EXPECT_EQ(field(lines.back(), "mode"), "2") << "the new game was played";
        const std::string log = field(lines.front(), "log") + field(lines.back(), "log");
        EXPECT_NE(log.find(c.said), std::string::npos) << log;
        EXPECT_EQ(log.find("neither restores nor overwrites"), log.rfind("neither restores nor overwrites"))
            << "said once: " << log;
        EXPECT_EQ(log.find("set aside"), std::string::npos) << log;
        EXPECT_EQ(std::filesystem::symlink_status(path).type(), before) << "still what it was";
        if (c.fault != nullptr) {
            EXPECT_EQ(readFile(path), played) << "the player's game, unharmed";
        }
        EXPECT_FALSE(exists(path + SavedGame::REJECTED_SUFFIX + "1"));
    }
}

TEST_F(StartWithSavedGame, AFolderWhereNoLockCanBeMadeStillHasItsGameBack) {
    const std::string dir = folderWith("nolock", saved);
    // A folder in place of the lock file: it cannot be opened to lock, as on a read-only folder.
    std::filesystem::remove(dir + "/" + SavedGame::FILE_NAME + SavedGame::LOCK_SUFFIX);
    std::filesystem::create_directories(dir + "/" + SavedGame::FILE_NAME + SavedGame::LOCK_SUFFIX +
                                        "/inside");
    const std::string dump = startIn(dir);
    EXPECT_EQ(field(dump, "restored"), "true");
    EXPECT_EQ(field(dump, "log"), "[]");
}

TEST_F(StartWithSavedGame, EverySetAsideFileIsKeptUpToTheBound) {
    const std::string dir = folderWith("kept", "");
    const std::string base = dir + "/" + SavedGame::FILE_NAME;
    const std::string aside = base + SavedGame::REJECTED_SUFFIX;
    // Three refusals in a row: each file keeps its own number.
    for (int i = 1; i <= 3; ++i) {
        writeFile(base, "damage " + std::to_string(i));
        ASSERT_EQ(field(startIn(dir), "restored"), "false");
        std::filesystem::remove(base); // the game each start began
    }
    for (int i = 1; i <= 3; ++i) {
        EXPECT_EQ(readFile(aside + std::to_string(i)), "damage " + std::to_string(i));
    }
    // At the bound the oldest makes room; a name that is not one of ours is left alone.
    for (int i = 4; i <= SavedGame::MAX_REJECTED; ++i) {
        writeFile(aside + std::to_string(i), "old " + std::to_string(i));
    }
    writeFile(aside + "notes", "mine");
    writeFile(base, "the newest");
    ASSERT_EQ(field(startIn(dir), "restored"), "false");
    const std::string newest = aside + std::to_string(SavedGame::MAX_REJECTED + 1);
    EXPECT_EQ(readFile(newest), "the newest");
    EXPECT_FALSE(exists(aside + "1")) << "the oldest went";
    EXPECT_EQ(readFile(aside + "2"), "damage 2");
    EXPECT_EQ(readFile(aside + "notes"), "mine");
}

TEST_F(StartWithSavedGame, TheFlagStartsWithoutTheSavedGameAndLeavesItAsItWas) {
    const std::string dir = folderWith("flag", saved);
    std::string out;
    ASSERT_EQ(runProgram(dir,
                         "until-game\nframes 1\ndump\ntap " + std::string(chooserButton(2)) +
                             "\nframes 1\ntap " + PLAY + "\nframes 400\nbackground\n",
                         4, out, "--no-saved-game"),
              0);
    std::vector<std::string> lines = dumpLines(out);
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(field(lines.front(), "restored"), "false");
    EXPECT_EQ(field(lines.front(), "dialogs"), R"(["PopupChooseMode"])");
    EXPECT_EQ(readFile(dir + "/" + SavedGame::FILE_NAME), saved)
        << "neither restored, nor replaced, nor removed";
    EXPECT_EQ(field(startIn(dir), "restored"), "true") << "the next plain start brings it back";
}

TEST_F(StartWithSavedGame, AFinishedGameTakesItsSavedGameAway) {
    const std::string dir = folderWith("finished", saved);
    // No tower can hold twelve waves called at once: the game is lost.
    std::string script = "until-game\ntap " + std::string(MENU_RESUME) + "\nframes 100\n";
    for (int i = 0; i < 12; ++i) {
        script += std::string("tap ") + NEXT_LEVEL + "\n";
    }
    // Going to the background saves a game in progress; with the result showing there is none.
    script += "frames 3000\ndump\nbackground\nframes 2\n";
    std::string out;
    ASSERT_EQ(runProgram(dir, script, 4, out), 0);
    std::vector<std::string> lines = dumpLines(out);
    ASSERT_FALSE(lines.empty());
    ASSERT_EQ(field(lines.back(), "dialogs"), R"(["PopupWinLose"])") << "the game has ended";
    EXPECT_FALSE(exists(dir + "/" + SavedGame::FILE_NAME)) << "nor did the background bring it back";
    EXPECT_EQ(field(startIn(dir), "dialogs"), R"(["PopupChooseMode"])") << "a later start is a first run";
}

// The runs below end without a background or a quit: what comes back is the last save made
// during play.
TEST_F(StartWithSavedGame, ALevelCalledEarlyIsSavedAtTheStartOfTheNextFrame) {
    const std::string dir = root + "/level";
    std::filesystem::create_directories(dir);
    std::string out;
    ASSERT_EQ(runProgram(dir,
                         kOpen + "tap " + chooserButton(1) + "\nframes 1\ntap " + PLAY + "\nframes 30\ntap " +
                             NEXT_LEVEL + "\nframes 5\n",
                         4, out),
              0);
    const std::string dump = startIn(dir);
    EXPECT_EQ(field(dump, "restored"), "true");
    EXPECT_EQ(field(dump, "level"), "2");
    EXPECT_EQ(field(dump, "countdown"), "36") << "saved before that frame's countdown step";
}

TEST_F(StartWithSavedGame, PlayIsSavedEveryTenSeconds) {
    const std::string dir = root + "/ten";
    std::filesystem::create_directories(dir);
    std::string out;
    // 100 paused frames, then 400 frames of play: one save at 10 s of play, none at the end.
    ASSERT_EQ(runProgram(dir,
                         kOpen + "tap " + chooserButton(1) + "\nframes 100\ntap " + PLAY + "\nframes 400\n",
                         4, out),
              0);
    const std::string dump = startIn(dir);
    EXPECT_EQ(field(dump, "restored"), "true");
    const double countdown = std::stod(field(dump, "countdown"));
    EXPECT_NEAR(countdown, 35.99 - 10.0, 0.05) << "the game as it stood after 10 s of play";
}

TEST_F(StartWithSavedGame, ANewGameReplacesTheSavedOne) {
    const std::string dir = folderWith("new", saved);
    std::string out;
    ASSERT_EQ(runProgram(dir,
                         "until-game\ntap " + std::string(kMenuNewGame) + "\nframes 1\ntap " +
                             chooserButton(3) + "\nframes 1\ndump\n",
                         4, out),
              0);
    ASSERT_EQ(field(dumpLines(out).back(), "mode"), "3");
    const std::string dump = startIn(dir);
    EXPECT_EQ(field(dump, "restored"), "true");
    EXPECT_EQ(field(dump, "mode"), "3") << "the new game, saved at once";
    EXPECT_EQ(field(dump, "level"), "1");
    EXPECT_EQ(field(dump, "towers"), "[]");
    EXPECT_EQ(field(dump, "dialogs"), "[]") << "never started: Ready as a new game is, nothing to resume";
    EXPECT_EQ(field(dump, "paused"), "true");
}

} // namespace

#endif
