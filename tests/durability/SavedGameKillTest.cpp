// The saved game survives a process killed while it saves: a child process writes two real saved
// games in turn through the game's own writer and is SIGKILLed at a random moment. Afterwards the
// file is whole and is one of the two, and the real game starts on the folder and brings it back.

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include "engine/Log.h"

#include "game/SavedGame.h"

namespace {

std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Runs the program headless on script in dir; its output.
std::string runGame(const std::string& dir, const std::string& script) {
    const std::string scriptPath = dir + ".script";
    std::ofstream(scriptPath) << script;
    const std::string command = std::string(VELTRANE_BINARY) +
                                " --headless --no-render --no-jvm --size 1920x1080 --seed 3" +
                                " --data-dir " + dir + " --script " + scriptPath + " 2>/dev/null";
    std::string out;
    if (FILE* game = popen(command.c_str(), "r")) {
        char buffer[4096];
        size_t n;
        while ((n = std::fread(buffer, 1, sizeof buffer, game)) > 0) {
            out.append(buffer, n);
        }
        pclose(game);
    }
    std::remove(scriptPath.c_str());
    return out;
}

// The payload of a game played for frames and sent to the background (which saves it).
std::string playedPayload(const std::string& dir, int frames) {
    runGame(dir, "until-game\ntap 1005 214\ntap 1005 214\ntap 1005 214\ntap 1005 214\nframes 1\n"
                 "tap 398 628\nframes 1\ntap 1430 330\ntap 225 450\ntap 1860 1220\nframes " +
                     std::to_string(frames) + "\nbackground\n");
    SavedGame::Record record;
    std::string why;
    const std::string bytes = readFile(dir + "/" + SavedGame::FILE_NAME);
    return SavedGame::unwrap(bytes, record, why) ? std::string(record.payload) : std::string();
}

// The child: writes the two games in turn for ever (B first), telling the parent after the first write.
[[noreturn]] void saveUntilKilled(const std::string& dir, const std::string& a, const std::string& b,
                                  int readyFd) {
    eng::LogCapture::setQuiet(true);
    SavedGame saved(dir);
    const pid_t parent = getppid();
    for (size_t i = 0; i < 1000000 && getppid() == parent; ++i) {
        if (!saved.write(i % 2 == 0 ? b : a)) {
            _exit(5);
        }
        if (i == 0) {
            char ready = 1;
            if (write(readyFd, &ready, 1) != 1) {
                _exit(4);
            }
        }
    }
    _exit(3);
}

TEST(SavedGameDurability, AKilledSaveLeavesTheOldGameOrTheNewOneAndTheGameComesBack) {
    std::string root = (std::filesystem::temp_directory_path() / "veltrane-savekill-XXXXXX").string();
    ASSERT_NE(mkdtemp(root.data()), nullptr);
    const std::string a = playedPayload(root + "/a", 150);
    const std::string b = playedPayload(root + "/b", 450);
    ASSERT_FALSE(a.empty());
    ASSERT_FALSE(b.empty());
    ASSERT_NE(a, b);
    const std::string dir = root + "/kill";
    std::filesystem::copy(root + "/a", dir); // the store and game A, as a player leaves them

    std::mt19937 rng(20261225);
    constexpr int kRounds = 60;
    int endedOnB = 0;
    for (int round = 0; round < kRounds; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        int ready[2];
        ASSERT_EQ(pipe(ready), 0);
        // From right after the first save to several saves later.
        const unsigned delayMicros = std::uniform_int_distribution<unsigned>(0, 6000)(rng);
        std::fflush(nullptr);
        pid_t child = fork();
        ASSERT_GE(child, 0) << std::strerror(errno);
        if (child == 0) {
            close(ready[0]);
            saveUntilKilled(dir, a, b, ready[1]);
        }
        close(ready[1]);
        char byte = 0;
        ssize_t got = read(ready[0], &byte, 1);
        close(ready[0]);
        if (got == 1) {
            usleep(delayMicros);
        }
        kill(child, SIGKILL);
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_EQ(got, 1) << "the writer died before its first save";
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL)
            << "the writer ended on its own: " << status;

        const std::string file = readFile(dir + "/" + SavedGame::FILE_NAME);
        SavedGame::Record record;
        std::string why;
        ASSERT_TRUE(SavedGame::unwrap(file, record, why)) << why;
        ASSERT_TRUE(record.payload == a || record.payload == b) << "a third game";
        endedOnB += record.payload == b ? 1 : 0;
    }
    std::printf("%d rounds: %d ended on game B, %d on game A\n", kRounds, endedOnB, kRounds - endedOnB);

    const std::string out = runGame(dir, "until-game\nframes 1\ndump\n");
    EXPECT_NE(out.find("\"restored\":true"), std::string::npos) << out.substr(0, 400);
    EXPECT_EQ(out.find("Saved game set aside"), std::string::npos);
    std::error_code ec;
    std::filesystem::remove_all(root, ec);
}

} // namespace
