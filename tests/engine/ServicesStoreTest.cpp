#include <climits>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "ServicesTestSupport.h"
#include "engine/Log.h"
#include "engine/UserDefault.h"
#include "support/StoreVectors.h"

using eng::UserDefault;
using services_test::readFile;
using services_test::TempDir;
using services_test::writeFile;

namespace {

class KeyValueStore : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_FALSE(dir.path().empty());
        eng::LogCapture::start();
        eng::LogCapture::setQuiet(true);
        store().setDataDirectory(dir.path());
        eng::LogCapture::take(); // the "no store yet" line of the empty folder
    }
    void TearDown() override {
        eng::LogCapture::setQuiet(false);
        eng::LogCapture::stop();
    }
    static UserDefault& store() { return UserDefault::getInstance(); }
    std::string file() const { return dir / "UserDefault.kv"; }
    // A temporary file a writer of another process left behind when it crashed before its rename.
    std::string staleTemp() const { return dir / "UserDefault.kv.tmp.1.0"; }
    // Temporary store files in the folder other than the stale one.
    int freshTemps() const {
        int count = 0;
        for (const auto& entry : std::filesystem::directory_iterator(dir.path())) {
            std::string name = entry.path().filename();
            count += name.starts_with("UserDefault.kv.tmp") && entry.path() != staleTemp() ? 1 : 0;
        }
        return count;
    }

    TempDir dir;
};

using Values = std::map<std::string, UserDefault::Value>;

TEST_F(KeyValueStore, KeepsItsValuesAcrossARestartInTheDocumentedTextFormat) {
    EXPECT_TRUE(store().getBoolForKey("sound", true));
    EXPECT_FALSE(store().getBoolForKey("readhelp", false));
    EXPECT_EQ(store().getIntegerForKey("bestscore_1", 0), 0);

    store().setBoolForKey("sound", false);
    store().setBoolForKey("health", true);
    store().setIntegerForKey("bestscore_2", 1234);
    store().setIntegerForKey("low", INT_MIN);
    store().setIntegerForKey("high", INT_MAX);
    store().setIntegerForKey("bestscore_2", 1500); // overwrite
    EXPECT_TRUE(eng::LogCapture::take().empty());

    // The desktop platform side reads this file too: the exact bytes are the contract.
    EXPECT_EQ(readFile(file()), "veltrane-store 1\n"
                                "int\tbestscore_2\t1500\n"
                                "bool\thealth\t1\n"
                                "int\thigh\t2147483647\n"
                                "int\tlow\t-2147483648\n"
                                "bool\tsound\t0\n");

    store().reload();
    Values expected{
        {"sound", false}, {"health", true}, {"bestscore_2", 1500}, {"low", INT_MIN}, {"high", INT_MAX}};
    EXPECT_EQ(store().getAll(), expected);
    EXPECT_FALSE(store().getBoolForKey("sound", true));
    EXPECT_EQ(store().getIntegerForKey("bestscore_2"), 1500);
    EXPECT_TRUE(eng::LogCapture::take().empty()) << "a good file loads without a word";

    // Another folder is another store; coming back reads this one again.
    TempDir other;
    store().setDataDirectory(other.path());
    EXPECT_TRUE(store().getAll().empty());
    store().setDataDirectory(dir.path());
    EXPECT_EQ(store().getAll(), expected);
}

TEST_F(KeyValueStore, AKeyOfTheOtherTypeReadsAsTheDefault) {
    store().setIntegerForKey("sound", 1);
    store().setBoolForKey("bestscore_1", true);
    EXPECT_TRUE(store().getBoolForKey("sound", true));
    EXPECT_FALSE(store().getBoolForKey("sound", false));
    EXPECT_EQ(store().getIntegerForKey("bestscore_1", 77), 77);
}

TEST_F(KeyValueStore, CreatesAMissingDataFolderOnTheFirstWrite) {
    std::string nested = dir / "a/b";
    store().setDataDirectory(nested);
    store().setBoolForKey("readhelp", true);
    EXPECT_TRUE(std::filesystem::is_regular_file(nested + "/UserDefault.kv"));
    store().reload();
    EXPECT_TRUE(store().getBoolForKey("readhelp"));
}

TEST_F(KeyValueStore, WithoutAFolderItUsesTheUsersPreferenceFolder) {
    // The folder is built from XDG_DATA_HOME: point it into the temporary folder so
    // the test never touches the real one.
    const char* saved = getenv("XDG_DATA_HOME");
    std::string savedValue = saved ? saved : "";
    setenv("XDG_DATA_HOME", dir.path().c_str(), 1);
    std::string expected = UserDefault::defaultDataDirectory();
    store().setDataDirectory("");
    if (saved) {
        setenv("XDG_DATA_HOME", savedValue.c_str(), 1);
    } else {
        unsetenv("XDG_DATA_HOME");
    }
    EXPECT_EQ(std::filesystem::path(expected).lexically_normal(),
              std::filesystem::path(dir / "veltrane/veltrane/").lexically_normal());
    EXPECT_EQ(store().getDataDirectory(), expected);
    store().setIntegerForKey("bestscore_3", 42);
    EXPECT_EQ(readFile(dir / "veltrane/veltrane/UserDefault.kv"), "veltrane-store 1\nint\tbestscore_3\t42\n");
}

TEST(DataFolder, FollowsTheXdgRulesAndNeverTheWorkingFolder) {
    struct Case {
        const char* what;
        const char* xdg;
        const char* home;
        const char* account;
        const char* folder; // empty: none can be found
    };
    const Case cases[] = {
        {"XDG_DATA_HOME", "/x/data", "/home/p", "/home/a", "/x/data/veltrane/veltrane/"},
        {"XDG_DATA_HOME with a slash", "/x/data/", "/home/p", nullptr, "/x/data/veltrane/veltrane/"},
        {"XDG_DATA_HOME empty", "", "/home/p", nullptr, "/home/p/.local/share/veltrane/veltrane/"},
        {"XDG_DATA_HOME relative", "data", "/home/p", nullptr, "/home/p/.local/share/veltrane/veltrane/"},
        {"no XDG_DATA_HOME", nullptr, "/home/p", nullptr, "/home/p/.local/share/veltrane/veltrane/"},
        {"no HOME", nullptr, nullptr, "/home/a", "/home/a/.local/share/veltrane/veltrane/"},
        {"HOME empty", "", "", "/home/a", "/home/a/.local/share/veltrane/veltrane/"},
        {"HOME relative", nullptr, "p", "/home/a", "/home/a/.local/share/veltrane/veltrane/"},
        {"nothing absolute", "data", "p", "", ""},
        {"nothing at all", nullptr, nullptr, nullptr, ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(UserDefault::dataFolderFrom(c.xdg, c.home, c.account), c.folder) << c.what;
    }
}

struct DamagedCase {
    const char* what;
    std::string content;
    Values kept;
};

TEST_F(KeyValueStore, ADamagedFileKeepsOnlyTrustworthyValuesLogsOnceAndTheNextWriteRepairsIt) {
    const std::string header = "veltrane-store 1\n";
    const std::vector<DamagedCase> cases = {
        {"empty file", "", {}},
        {"binary junk", std::string("\x00\xff\x13\x7f garbage\n\x01", 15), {}},
        {"another version", "veltrane-store 2\nbool\tsound\t0\n", {}},
        {"header cut short", "veltrane-sto", {}},
        {"header without its newline", "veltrane-store 1", {}},
        {"last line cut short (its digits may be lost)",
         header + "bool\tsound\t0\nint\tbestscore_1\t12",
         {{"sound", false}}},
        {"cut inside the type", header + "int\tbestscore_1\t7\nbo", {{"bestscore_1", 7}}},
        {"bad bool", header + "bool\tsound\t2\nbool\thealth\t0\n", {{"health", false}}},
        {"bad numbers",
         header + "int\ta\t12x4\nint\tb\t99999999999\nint\tc\t+5\nint\td\t "
                  "5\nint\te\t\nint\tf\t0x10\nint\tg\t-3\n",
         {{"g", -3}}},
        {"unknown type", header + "float\tx\t1.5\nint\ty\t2\n", {{"y", 2}}},
        {"wrong field count",
         header + "bool\tsound\nint\tk\t5\textra\nbool\thealth\t1\n",
         {{"health", true}}},
        {"empty key and empty line", header + "int\t\t5\n\nint\tk\t6\n", {{"k", 6}}},
        {"NUL inside a key",
         header + std::string("bool\ts\0und\t1\n", 13) + "bool\tsound\t0\n",
         {{"sound", false}}},
        {"repeated key keeps the first",
         header + "int\tbestscore_1\t10\nint\tbestscore_1\t20\n",
         {{"bestscore_1", 10}}},
        {"CRLF lines are read",
         header.substr(0, header.size() - 1) + "\r\nbool\tsound\t0\r\n",
         {{"sound", false}}},
    };
    for (const DamagedCase& c : cases) {
        SCOPED_TRACE(c.what);
        writeFile(file(), c.content);
        store().reload();
        EXPECT_EQ(store().getAll(), c.kept);
        std::vector<std::string> lines = eng::LogCapture::take();
        bool intact = std::string(c.what).rfind("CRLF", 0) == 0;
        EXPECT_EQ(lines.size(), intact ? 0u : 1u);

        store().setIntegerForKey("after", 1);
        store().reload();
        Values repaired = c.kept;
        repaired["after"] = 1;
        EXPECT_EQ(store().getAll(), repaired);
        EXPECT_TRUE(eng::LogCapture::take().empty()) << "the rewritten file is clean";
    }
}

TEST_F(KeyValueStore, AnInterruptedWriteLeavesTheOldFileAndALeftoverTempFileIsIgnored) {
    store().setBoolForKey("sound", false);
    store().setIntegerForKey("bestscore_1", 300);

    // A crash after the temporary file was written but before the rename leaves it behind.
    writeFile(staleTemp(), "veltrane-store 1\nint\tbestscore_1\t999999\n");
    store().reload();
    EXPECT_EQ(store().getIntegerForKey("bestscore_1"), 300);
    EXPECT_TRUE(eng::LogCapture::take().empty());
    store().setIntegerForKey("bestscore_1", 400); // the stale temporary file is never read
    EXPECT_FALSE(std::filesystem::exists(staleTemp())) << "the next write clears a dead writer's leftover";
    store().reload();
    EXPECT_EQ(store().getIntegerForKey("bestscore_1"), 400);
    EXPECT_EQ(freshTemps(), 0);
    const std::string good = readFile(file());

    // A write that fails half way (the file size limit stands in for a full disk): the store file
    // keeps its old bytes, the partial temporary file is removed, and the value lives in memory.
    std::string many = good;
    for (int i = 0; i < 200; ++i) {
        many += "int\tfiller_" + std::to_string(i) + "\t" + std::to_string(i * 1000) + "\n";
    }
    writeFile(file(), many);
    store().reload();
    ASSERT_EQ(store().getAll().size(), 202u);
    rlimit saved{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = saved;
    small.rlim_cur = 1024;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    store().setIntegerForKey("bestscore_1", 500);
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, previousHandler);
    EXPECT_EQ(eng::LogCapture::take().size(), 1u);
    EXPECT_EQ(readFile(file()), many);
    EXPECT_EQ(freshTemps(), 0);
    EXPECT_EQ(store().getIntegerForKey("bestscore_1"), 500);
    store().reload();
    EXPECT_EQ(store().getIntegerForKey("bestscore_1"), 400);
}

TEST_F(KeyValueStore, AfterAFailedWriteTheSameValueIsWrittenAgain) {
    store().setBoolForKey("sound", false);
    const std::string before = readFile(file());
    // No file may grow (a full disk): every write fails before the rename.
    rlimit saved{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit none = saved;
    none.rlim_cur = 0;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &none), 0);

    store().setBoolForKey("sound", false); // unchanged: nothing to write, nothing to fail
    EXPECT_TRUE(eng::LogCapture::take().empty());

    store().setBoolForKey("sound", true);
    EXPECT_EQ(eng::LogCapture::take().size(), 1u);
    EXPECT_EQ(readFile(file()), before);
    EXPECT_TRUE(store().getBoolForKey("sound", false)) << "memory keeps the new value";
    EXPECT_FALSE(store().flush());
    eng::LogCapture::take();

    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, previousHandler);
    EXPECT_EQ(freshTemps(), 0);
    store().setBoolForKey("sound", true); // same value, but the file still lags behind
    store().reload();
    EXPECT_TRUE(store().getBoolForKey("sound", false));
}

TEST_F(KeyValueStore, RefusesKeysThatCannotBeWrittenAsOneLine) {
    store().setBoolForKey("sound", false);
    const std::string before = readFile(file());
    for (const std::string& key : {std::string(), std::string("a\tb"), std::string("a\nb"),
                                   std::string("a\rb"), std::string("a\0b", 3)}) {
        SCOPED_TRACE(testing::PrintToString(key));
        store().setIntegerForKey(key, 5);
        EXPECT_EQ(eng::LogCapture::take().size(), 1u);
        EXPECT_EQ(store().getAll().count(key), 0u);
    }
    EXPECT_EQ(readFile(file()), before);
}

} // namespace

namespace {

// Runs body in a forked copy of this process (another copy of the game on the same folder) and
// returns its exit status; body's return value is the status.
template <typename Body> int inAnotherProcess(Body body) {
    std::fflush(nullptr);
    pid_t child = fork();
    if (child == 0) {
        _exit(body());
    }
    int status = -1;
    waitpid(child, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 100 + (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
}

TEST_F(KeyValueStore, TwoCopiesOnOneFolderKeepEachOthersKeysAndSeeEachOthersWrites) {
    store().setBoolForKey("sound", false);
    store().setIntegerForKey("bestscore_1", 100);
    // The other copy read the folder before this one changes health, and writes its own keys after.
    int status = inAnotherProcess([&] {
        store().reload();
        store().setIntegerForKey("bestscore_2", 222);
        store().setBoolForKey("readhelp", true);
        return 0;
    });
    ASSERT_EQ(status, 0);
    // This copy never reloaded: its reads still see what the other one wrote.
    EXPECT_EQ(store().getIntegerForKey("bestscore_2"), 222);
    EXPECT_TRUE(store().getBoolForKey("readhelp", false));

    // A write here carries the other copy's keys through and changes only its own.
    status = inAnotherProcess([&] {
        store().setBoolForKey("sound", true); // the other copy changes a key this one wrote
        return 0;
    });
    ASSERT_EQ(status, 0);
    store().setBoolForKey("health", false);
    EXPECT_EQ(readFile(file()), "veltrane-store 1\n"
                                "int\tbestscore_1\t100\n"
                                "int\tbestscore_2\t222\n"
                                "bool\thealth\t0\n"
                                "bool\treadhelp\t1\n"
                                "bool\tsound\t1\n");
    EXPECT_TRUE(std::filesystem::exists(dir / "UserDefault.kv.lock"));
    EXPECT_EQ(freshTemps(), 0);
}

// While it lives no file may grow (a full disk): every store write fails before its rename.
class NoFileMayGrow {
  public:
    NoFileMayGrow() {
        getrlimit(RLIMIT_FSIZE, &saved);
        previousHandler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit none = saved;
        none.rlim_cur = 0;
        setrlimit(RLIMIT_FSIZE, &none);
    }
    ~NoFileMayGrow() {
        setrlimit(RLIMIT_FSIZE, &saved);
        std::signal(SIGXFSZ, previousHandler);
    }
    NoFileMayGrow(const NoFileMayGrow&) = delete;
    NoFileMayGrow& operator=(const NoFileMayGrow&) = delete;

  private:
    rlimit saved{};
    void (*previousHandler)(int) = nullptr;
};

// Another copy stores these integers, then this copy writes the booking it could not write
// before; what the file holds afterwards.
Values lateBookingAfterAnotherCopyStored(const Values& other) {
    UserDefault& store = UserDefault::getInstance();
    int status = inAnotherProcess([&] {
        store.reload();
        for (const auto& [key, value] : other) {
            store.setIntegerForKey(key, std::get<int>(value));
        }
        return 0;
    });
    EXPECT_EQ(status, 0);
    EXPECT_TRUE(store.flush());
    store.reload();
    return store.getAll();
}

TEST_F(KeyValueStore, ABookedBestScoreNeverLowersWhatAnotherCopyStored) {
    struct Case {
        const char* what;
        std::optional<int> otherCopyStored; // written to the file after this copy last read it
        int booked;
        int expected; // returned and stored
    };
    const std::vector<Case> cases = {
        {"nothing stored yet", std::nullopt, 300, 300},  {"beats the other copy's best", 200, 300, 300},
        {"below the other copy's best", 500, 300, 500},  {"equal to it", 300, 300, 300},
        {"a negative best is beaten by zero", -5, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        writeFile(file(), "veltrane-store 1\nint\tbestscore_3\t1\n");
        store().reload();
        ASSERT_EQ(store().getIntegerForKey("bestscore_3"), 1);
        if (c.otherCopyStored) {
            inAnotherProcess([&] {
                store().setIntegerForKey("bestscore_3", *c.otherCopyStored);
                return 0;
            });
        } else {
            std::filesystem::remove(file());
        }
        EXPECT_EQ(store().raiseIntegerForKey("bestscore_3", c.booked), c.expected);
        store().reload();
        EXPECT_EQ(store().getIntegerForKey("bestscore_3", -1000), c.expected);
    }
    eng::LogCapture::take();

    // A booking the file cannot take yet is kept, and a lower one never replaces it. Meanwhile
    // another copy books more; the late write, compared under the lock, keeps that.
    writeFile(file(), "veltrane-store 1\nint\tbestscore_1\t10\n");
    store().reload();
    {
        NoFileMayGrow fullDisk;
        EXPECT_EQ(store().raiseIntegerForKey("bestscore_1", 900), 900);
        EXPECT_EQ(store().raiseIntegerForKey("bestscore_1", 400), 900);
    }
    EXPECT_EQ(lateBookingAfterAnotherCopyStored({{"bestscore_1", 2000}, {"bestscore_2", 7}}),
              (Values{{"bestscore_1", 2000}, {"bestscore_2", 7}}))
        << "kept the other copy's higher score and its other key";

    // And when it books less, the late write raises it.
    writeFile(file(), "veltrane-store 1\n");
    store().reload();
    {
        NoFileMayGrow fullDisk;
        store().raiseIntegerForKey("bestscore_1", 900);
    }
    EXPECT_EQ(lateBookingAfterAnotherCopyStored({{"bestscore_1", 50}}), (Values{{"bestscore_1", 900}}));
}

// Files the store could not read whole, or may not replace: a setting change must leave every
// byte as it was, say once that settings will not be saved, and leave no temporary file.
struct KeptFileCase {
    const char* what;
    std::function<void(const std::string& file)> make;
    Values visible; // what the game reads from it
};

TEST_F(KeyValueStore, AFileItCouldNotReadWholeOrMayNotReplaceIsLeftAsItIs) {
    const std::string good = "veltrane-store 1\nint\tbestscore_1\t4275\nbool\tsound\t0\n";
    auto bytes = [&] {
        return std::filesystem::is_directory(file()) ? std::string("(a folder)") : readFile(file());
    };
    const std::vector<KeptFileCase> cases = {
        {"larger than the limit: its good first part is read",
         [&](const std::string& path) {
             std::string big = good + std::string(5 << 20, 'x') + "\n";
             writeFile(path, big);
         },
         {{"bestscore_1", 4275}, {"sound", false}}},
        {"read-only",
         [&](const std::string& path) {
             writeFile(path, good);
             chmod(path.c_str(), 0444);
         },
         {{"bestscore_1", 4275}, {"sound", false}}},
        {"a folder in the file's place",
         [&](const std::string& path) { std::filesystem::create_directories(path + "/inside"); },
         {}},
    };
    for (const KeptFileCase& c : cases) {
        SCOPED_TRACE(c.what);
        std::filesystem::remove_all(file());
        c.make(file());
        const std::string before = bytes();
        struct stat beforeInfo {};
        ASSERT_EQ(stat(file().c_str(), &beforeInfo), 0);
        store().reload();
        EXPECT_EQ(store().getAll(), c.visible);
        eng::LogCapture::take();

        store().setBoolForKey("sound", true);
        store().setBoolForKey("readhelp", true);
        EXPECT_FALSE(store().flush());
        std::vector<std::string> lines = eng::LogCapture::take();
        int notSaved = 0;
        for (const std::string& line : lines) {
            notSaved += line.find("will not be saved") != std::string::npos ? 1 : 0;
        }
        EXPECT_LE(notSaved, 1) << testing::PrintToString(lines);
        EXPECT_TRUE(store().getBoolForKey("sound", false)) << "the run still uses the change";
        EXPECT_EQ(bytes(), before);
        struct stat afterInfo {};
        ASSERT_EQ(stat(file().c_str(), &afterInfo), 0);
        EXPECT_EQ(afterInfo.st_ino, beforeInfo.st_ino) << "the file was replaced";
        EXPECT_EQ(afterInfo.st_mode, beforeInfo.st_mode);
        EXPECT_EQ(freshTemps(), 0);
    }
}

TEST_F(KeyValueStore, AFileMadeReadOnlyDuringTheRunIsLeftAsItIsAndSaidOnce) {
    store().setBoolForKey("sound", false);
    const std::string before = readFile(file());
    ASSERT_EQ(chmod(file().c_str(), 0444), 0);
    store().setBoolForKey("sound", true);
    store().setBoolForKey("health", false);
    std::vector<std::string> lines = eng::LogCapture::take();
    ASSERT_EQ(lines.size(), 1u) << testing::PrintToString(lines);
    EXPECT_NE(lines[0].find("read-only"), std::string::npos) << lines[0];
    EXPECT_EQ(readFile(file()), before);
    ASSERT_EQ(chmod(file().c_str(), 0644), 0);
    EXPECT_TRUE(store().flush()) << "writable again: the changes kept in memory are written";
    store().reload();
    EXPECT_EQ(store().getAll(), (Values{{"sound", true}, {"health", false}}));
}

TEST_F(KeyValueStore, AFileItMayNotReadIsLeftAsItIs) {
    // Tests run as root, which reads any file: the copy of the game runs as another user, in a
    // folder it may write, on a store only root may read.
    const std::string good = "veltrane-store 1\nint\tbestscore_2\t1344\nbool\thealth\t0\n";
    writeFile(file(), good);
    ASSERT_EQ(chmod(file().c_str(), 0600), 0);
    ASSERT_EQ(chmod(dir.path().c_str(), 0777), 0);
    if (geteuid() != 0) {
        GTEST_SKIP() << "needs root to run a copy as another user";
    }
    int status = inAnotherProcess([&] {
        if (setgid(65534) != 0 || setuid(65534) != 0) {
            return 10;
        }
        store().setDataDirectory(dir.path());
        if (!store().getAll().empty()) {
            return 11;
        }
        store().setBoolForKey("readhelp", true);
        store().setIntegerForKey("bestscore_2", 5);
        return store().flush() ? 12 : 0;
    });
    EXPECT_EQ(status, 0) << "10: no other user; 11: read values; 12: wrote the file";
    EXPECT_EQ(readFile(file()), good);
    EXPECT_EQ(freshTemps(), 0);
}

TEST_F(KeyValueStore, KeepsTheIntegersOfEveryStoreVector) {
    // The desktop platform side's reader runs the same vectors (tests/jni).
    for (const store_vectors::Vector& vector : store_vectors::load()) {
        SCOPED_TRACE(vector.what);
        writeFile(file(), vector.bytes);
        store().reload();
        EXPECT_EQ(store_vectors::integersOf(store().getAll()), vector.integers);
    }
    EXPECT_GT(store_vectors::load().size(), 20u) << "the vector file was not found";
}

TEST_F(KeyValueStore, AWriteKeepsTheFilesPermissions) {
    writeFile(file(), "veltrane-store 1\n");
    ASSERT_EQ(chmod(file().c_str(), 0600), 0);
    store().reload();
    store().setBoolForKey("sound", false);
    struct stat info {};
    ASSERT_EQ(stat(file().c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    EXPECT_EQ(readFile(file()), "veltrane-store 1\nbool\tsound\t0\n");
}

} // namespace
