// The key-value store survives processes killed while they write: two child processes on one
// folder flip settings and best scores between two complete value sets, one setter call at a
// time, and are SIGKILLed at random moments. Afterwards every key holds its value of one set or the other,
// the file reads without damage, and the real game starts on that data folder and reads those values.

#include <cerrno>
#include <cstring>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <random>
#include <string>
#include <variant>
#include <vector>

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include "engine/Log.h"
#include "engine/UserDefault.h"

namespace {

using eng::UserDefault;
using Values = std::map<std::string, UserDefault::Value>;

// Two complete sets that differ in every key, numbers of different lengths so that a torn write
// would show as a third value.
const Values kSetA{{"sound", true},
                   {"health", false},
                   {"bestscore_1", 1200},
                   {"bestscore_2", 34567},
                   {"bestscore_3", 999999}};
const Values kSetB{{"sound", false},
                   {"health", true},
                   {"bestscore_1", 98765},
                   {"bestscore_2", 7},
                   {"bestscore_3", 2147483647}};

class TempDir {
  public:
    TempDir() {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "veltrane-durability-XXXXXX").string();
        std::vector<char> buffer(pattern.begin(), pattern.end());
        buffer.push_back('\0');
        if (mkdtemp(buffer.data()) != nullptr) {
            root = buffer.data();
        }
    }
    ~TempDir() {
        std::error_code error;
        if (!root.empty()) {
            std::filesystem::remove_all(root, error);
        }
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::string& path() const { return root; }

  private:
    std::string root;
};

std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

const UserDefault::Value& otherValue(const std::string& key, const UserDefault::Value& value) {
    return value == kSetA.at(key) ? kSetB.at(key) : kSetA.at(key);
}

// The child: reloads the store, then flips one key at a time to its value in the other set, for
// ever; after the first write it tells the parent, so every kill lands among the writes. It never
// returns into the test framework.
[[noreturn]] void writeUntilKilled(const std::string& dir, int readyFd, size_t firstKey) {
    UserDefault& store = UserDefault::getInstance();
    eng::LogCapture::setQuiet(true);
    store.setDataDirectory(dir);
    const pid_t parent = getppid();
    std::vector<std::string> keys;
    for (const auto& entry : kSetA) {
        keys.push_back(entry.first);
    }
    for (size_t i = 0; i < 1000000 && getppid() == parent; ++i) {
        const std::string& key = keys[(firstKey + i) % keys.size()];
        // A copy: the other writer changes the file, and each read may refresh the values.
        const Values now = store.getAll();
        auto held = now.find(key);
        const UserDefault::Value& next = held == now.end() ? kSetB.at(key) : otherValue(key, held->second);
        if (const bool* flag = std::get_if<bool>(&next)) {
            store.setBoolForKey(key, *flag);
        } else {
            store.setIntegerForKey(key, std::get<int>(next));
        }
        if (i == 0) {
            char ready = 1;
            if (write(readyFd, &ready, 1) != 1) {
                _exit(4);
            }
        }
    }
    _exit(3); // not killed: the parent went away or stopped waiting
}

// The store's folder after a kill: one value of A or B per key, no damage.
void expectOldOrNewValues(const std::string& dir, Values& values) {
    std::string damage;
    ASSERT_TRUE(UserDefault::parse(readFile(dir + "/UserDefault.kv"), values, damage))
        << "the store file is gone or damaged";
    EXPECT_EQ(damage, "");
    ASSERT_EQ(values.size(), kSetA.size());
    for (const auto& [key, value] : values) {
        ASSERT_EQ(kSetA.count(key), 1u) << key;
        EXPECT_TRUE(value == kSetA.at(key) || value == kSetB.at(key))
            << "key " << key << " holds a third value";
    }
}

// Each stored value as the driver's dump writes it inside "store": "key":value.
std::vector<std::string> jsonPairs(const Values& values) {
    std::vector<std::string> pairs;
    for (const auto& [key, value] : values) {
        std::string text = "\"" + key + "\":";
        if (const bool* flag = std::get_if<bool>(&value)) {
            text += *flag ? "true" : "false";
        } else {
            text += std::to_string(std::get<int>(value));
        }
        pairs.push_back(text);
    }
    return pairs;
}

TEST(StoreDurability, AKilledWriterLeavesEveryKeyOldOrNewAndTheGameStartsOnTheStore) {
    TempDir dir;
    ASSERT_FALSE(dir.path().empty());
    UserDefault& store = UserDefault::getInstance();
    eng::LogCapture::start();
    eng::LogCapture::setQuiet(true);
    store.setDataDirectory(dir.path());
    for (const auto& [key, value] : kSetA) {
        if (const bool* flag = std::get_if<bool>(&value)) {
            store.setBoolForKey(key, *flag);
        } else {
            store.setIntegerForKey(key, std::get<int>(value));
        }
    }
    eng::LogCapture::take();

    std::mt19937 rng(20261222);
    constexpr int kRounds = 60;
    int mixedRounds = 0;
    int leftoverTemp = 0;
    Values values;
    for (int round = 0; round < kRounds; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        // Two writers, each told apart by the key it starts with; each says when it wrote once.
        constexpr int kWriters = 2;
        pid_t children[kWriters];
        int readyFds[kWriters];
        for (int w = 0; w < kWriters; ++w) {
            int ready[2];
            ASSERT_EQ(pipe(ready), 0);
            const size_t firstKey =
                (std::uniform_int_distribution<size_t>(0, kSetA.size() - 1)(rng) + w) % kSetA.size();
            std::fflush(nullptr);
            children[w] = fork();
            ASSERT_GE(children[w], 0) << std::strerror(errno);
            if (children[w] == 0) {
                close(ready[0]);
                writeUntilKilled(dir.path(), ready[1], firstKey);
            }
            close(ready[1]);
            readyFds[w] = ready[0];
        }
        // Kill moments from right after the first writes to a few writes later, one per writer.
        ssize_t got[kWriters];
        for (int w = 0; w < kWriters; ++w) {
            char byte = 0;
            got[w] = read(readyFds[w], &byte, 1);
            close(readyFds[w]);
        }
        for (int w = 0; w < kWriters; ++w) {
            usleep(std::uniform_int_distribution<unsigned>(0, 2000)(rng));
            kill(children[w], SIGKILL);
        }
        for (int w = 0; w < kWriters; ++w) {
            int status = 0;
            ASSERT_EQ(waitpid(children[w], &status, 0), children[w]);
            ASSERT_EQ(got[w], 1) << "writer " << w << " died before its first write";
            ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL)
                << "writer " << w << " ended on its own: " << status;
        }

        ASSERT_NO_FATAL_FAILURE(expectOldOrNewValues(dir.path(), values));
        int fromA = 0;
        for (const auto& [key, value] : values) {
            fromA += value == kSetA.at(key) ? 1 : 0;
        }
        mixedRounds += fromA != 0 && fromA != static_cast<int>(values.size()) ? 1 : 0;
        int leftHere = 0;
        for (const auto& entry : std::filesystem::directory_iterator(dir.path())) {
            leftHere += entry.path().filename().string().starts_with("UserDefault.kv.tmp") ? 1 : 0;
        }
        // The first write of each round clears what the killed writers of the last round left.
        EXPECT_LE(leftHere, kWriters);
        leftoverTemp += leftHere;

        // A restart of the store reads the same values, silently.
        store.reload();
        EXPECT_EQ(store.getAll(), values);
        EXPECT_EQ(eng::LogCapture::take(), std::vector<std::string>{});
    }
    eng::LogCapture::setQuiet(false);
    eng::LogCapture::stop();
    std::printf("%d rounds: %d ended between two sets, %d left a temporary file behind\n", kRounds,
                mixedRounds, leftoverTemp);

    // The real game starts on that folder and reads what survived.
    const std::string script = dir.path() + "/start.script";
    std::ofstream(script) << "until-game 200\nframes 3\ndump\n";
    const std::string command = std::string(VELTRANE_BINARY) +
                                " --headless --frames 50 --no-jvm --data-dir " + dir.path() + " --script " +
                                script + " 2>&1";
    FILE* game = popen(command.c_str(), "r");
    ASSERT_NE(game, nullptr);
    std::string out;
    char buffer[4096];
    size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, game)) > 0) {
        out.append(buffer, n);
    }
    const int raw = pclose(game);
    ASSERT_TRUE(WIFEXITED(raw) && WEXITSTATUS(raw) == 0) << "status " << raw << ": " << out;
    EXPECT_NE(out.find("\"scene\":\"game\""), std::string::npos) << out;
    // The game may add keys of its own (the help it showed); the surviving ones must be there as they are.
    const size_t storeAt = out.find("\"store\":{");
    ASSERT_NE(storeAt, std::string::npos) << out;
    const std::string stored = out.substr(storeAt + 8, out.find('}', storeAt) - storeAt - 7);
    for (const std::string& pair : jsonPairs(values)) {
        EXPECT_TRUE(stored.find("{" + pair + ",") != std::string::npos ||
                    stored.find("," + pair + ",") != std::string::npos ||
                    stored.find("{" + pair + "}") != std::string::npos ||
                    stored.find("," + pair + "}") != std::string::npos)
            << pair << " is not in " << stored;
    }
    const std::string settings =
        std::string("\"settings\":{\"sound\":") + (std::get<bool>(values.at("sound")) ? "true" : "false") +
        ",\"health\":" + (std::get<bool>(values.at("health")) ? "true" : "false") + "}";
    EXPECT_NE(out.find(settings), std::string::npos) << out;
}

} // namespace
