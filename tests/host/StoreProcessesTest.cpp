// Several copies of the real program on one data folder: each books its best score in the shared
// store at the end of an autoplayed game while the others (and two busy setting writers) write
// theirs, and a store the game
// could not read whole survives a whole game that changes it.

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "engine/Log.h"
#include "engine/UserDefault.h"
#include "support/TestHost.h"

namespace {

std::string readAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::string readPipe(FILE* pipe) {
    std::string out;
    char buffer[4096];
    size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) {
        out.append(buffer, n);
    }
    return out;
}

std::string autoplayCommand(const std::string& dataDir, int mode, int seed, const std::string& stderrTo) {
    return std::string(VELTRANE_BINARY) + " --headless --no-render --no-jvm --autoplay " +
           std::to_string(mode) + " --seed " + std::to_string(seed) + " --data-dir " + dataDir + " 2>" +
           stderrTo;
}

struct Summary {
    std::string result;
    int score = -1;
};

// The text after "name": in the summary's JSON, up to the next comma or brace.
std::string fieldOf(const std::string& json, const std::string& name) {
    const std::string key = "\"" + name + "\":";
    const size_t at = json.find(key);
    if (at == std::string::npos) {
        return "";
    }
    const size_t start = at + key.size();
    return json.substr(start, json.find_first_of(",}", start) - start);
}

Summary parseSummary(const std::string& json) {
    Summary summary;
    summary.result = fieldOf(json, "result");
    if (summary.result.size() >= 2) {
        summary.result = summary.result.substr(1, summary.result.size() - 2); // the quotes
    }
    const std::string score = fieldOf(json, "score");
    if (!score.empty() && score.find_first_not_of("-0123456789") == std::string::npos) {
        summary.score = std::stoi(score);
    }
    return summary;
}

int leftoverTemps(const std::string& dir) {
    int count = 0;
    for (const auto& entry : std::filesystem::directory_iterator(dir)) {
        count += entry.path().filename().string().find(".tmp.") != std::string::npos ? 1 : 0;
    }
    return count;
}

TEST(StoreAcrossProcesses, CopiesPlayingEveryModeAtOnceKeepEachModesHighestScore) {
    const std::string dir = TestHost::makeTempDir();
    struct Copy {
        int mode;
        int seed;
        FILE* out = nullptr;
        Summary summary;
    };
    std::vector<Copy> copies;
    for (int seed = 1; seed <= 4; ++seed) {
        for (int mode = 1; mode <= 3; ++mode) {
            copies.push_back({mode, seed, nullptr, {}});
        }
    }
    // Two more writers change settings without pause the whole time, so every booking meets a
    // write of another process.
    std::vector<pid_t> writers;
    int stop[2];
    ASSERT_EQ(pipe(stop), 0);
    for (int i = 0; i < 2; ++i) {
        std::fflush(nullptr);
        pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            close(stop[1]);
            fcntl(stop[0], F_SETFL, O_NONBLOCK);
            eng::LogCapture::setQuiet(true);
            eng::UserDefault& store = eng::UserDefault::getInstance();
            store.setDataDirectory(dir);
            const char* key = i == 0 ? "sound" : "health";
            char byte = 0;
            // Until the test closes the pipe; a writer stopped between writes leaves no temporary file.
            for (int flip = 0; read(stop[0], &byte, 1) < 0; ++flip) {
                store.setBoolForKey(key, flip % 2 == 0);
            }
            _exit(0);
        }
        writers.push_back(child);
    }
    close(stop[0]);
    for (Copy& copy : copies) {
        copy.out = popen(autoplayCommand(dir, copy.mode, copy.seed, "/dev/null").c_str(), "r");
        ASSERT_NE(copy.out, nullptr);
    }
    std::map<int, int> best;
    for (Copy& copy : copies) {
        const std::string out = readPipe(copy.out);
        const int raw = pclose(copy.out);
        SCOPED_TRACE("mode " + std::to_string(copy.mode) + " seed " + std::to_string(copy.seed) + ": " + out);
        ASSERT_TRUE(WIFEXITED(raw) && WEXITSTATUS(raw) == 0);
        copy.summary = parseSummary(out);
        ASSERT_TRUE(copy.summary.result == "win" || copy.summary.result == "lose") << "the game did not end";
        ASSERT_GT(copy.summary.score, 0);
        best[copy.mode] = std::max(best[copy.mode], copy.summary.score);
    }

    close(stop[1]);
    for (pid_t writer : writers) {
        int status = -1;
        waitpid(writer, &status, 0);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "a setting writer failed";
    }

    std::map<std::string, eng::UserDefault::Value> stored;
    std::string damage;
    ASSERT_TRUE(eng::UserDefault::parse(readAll(dir + "/UserDefault.kv"), stored, damage));
    EXPECT_EQ(damage, "");
    for (int mode = 1; mode <= 3; ++mode) {
        const std::string key = "bestscore_" + std::to_string(mode);
        ASSERT_EQ(stored.count(key), 1u) << key;
        EXPECT_EQ(std::get<int>(stored.at(key)), best[mode]) << key;
    }
    EXPECT_EQ(stored.count("readhelp"), 1u);
    EXPECT_EQ(leftoverTemps(dir), 0);
    std::filesystem::remove_all(dir);
}

// Store files a whole game would write (it reads the help pages and books its score) but must
// leave as they are, each with how it is made and the command prefix that runs the game.
struct KeptStoreCase {
    const char* what;
    std::string content;
    mode_t mode;
    std::string runAs; // a prefix that runs the game as another user; empty: as the test
};

TEST(StoreAcrossProcesses, AStoreTheGameCannotReadWholeOrMayNotReplaceSurvivesAWholeGameAndIsSaidOnce) {
    const std::string good = "veltrane-store 1\nint\tbestscore_1\t1\nbool\tsound\t0\n";
    std::vector<KeptStoreCase> cases = {
        {"larger than the limit", good + std::string(5 << 20, 'x') + "\n", 0644, ""},
        {"read-only", good, 0444, ""},
    };
    // Tests run as root, which may read any file: the game runs as another user on a store only
    // root may read, in a folder everyone may write.
    if (geteuid() == 0 && std::system("command -v setpriv >/dev/null") == 0) {
        cases.push_back({"not readable by the player", good, 0600,
                         "setpriv --reuid=65534 --regid=65534 --clear-groups "});
    } else {
        ADD_FAILURE()
            << "cannot run the game as another user (needs root and setpriv): the unreadable case is not run";
    }
    struct Running {
        std::string dir;
        std::string before;
        FILE* game = nullptr;
    };
    std::vector<Running> runs;
    for (const KeptStoreCase& c : cases) {
        Running run{TestHost::makeTempDir(), c.content, nullptr};
        ASSERT_EQ(chmod(run.dir.c_str(), 0777), 0);
        std::ofstream(run.dir + "/UserDefault.kv", std::ios::binary) << c.content;
        ASSERT_EQ(chmod((run.dir + "/UserDefault.kv").c_str(), c.mode), 0);
        run.game = popen((c.runAs + autoplayCommand(run.dir, 1, 1, run.dir + "/stderr.txt")).c_str(), "r");
        ASSERT_NE(run.game, nullptr);
        runs.push_back(run);
    }
    for (size_t i = 0; i < runs.size(); ++i) {
        SCOPED_TRACE(cases[i].what);
        const std::string out = readPipe(runs[i].game);
        const int raw = pclose(runs[i].game);
        const std::string said = readAll(runs[i].dir + "/stderr.txt");
        ASSERT_TRUE(WIFEXITED(raw) && WEXITSTATUS(raw) == 0) << out << said;
        ASSERT_GT(parseSummary(out).score, 1) << out;
        EXPECT_TRUE(readAll(runs[i].dir + "/UserDefault.kv") == runs[i].before) << "the store file changed";
        struct stat info {};
        ASSERT_EQ(stat((runs[i].dir + "/UserDefault.kv").c_str(), &info), 0);
        EXPECT_EQ(info.st_mode & 07777, cases[i].mode);
        size_t first = said.find("will not be saved");
        EXPECT_NE(first, std::string::npos) << said;
        EXPECT_EQ(said.find("will not be saved", first + 1), std::string::npos)
            << "said more than once: " << said;
        EXPECT_EQ(leftoverTemps(runs[i].dir), 0);
        std::filesystem::remove_all(runs[i].dir);
    }
}

} // namespace
