// The desktop host's platform side end to end: the embedded VM started the way the host starts
// it, the game's bridges calling the desktop Java classes, and the JSON lines they leave in
// platform.log read back the way the driver's dump reads them.

#include "host/EmbeddedJvm.h"
#include "host/PlatformLog.h"

#include "engine/Jni.h"
#include "engine/Log.h"
#include "engine/UserDefault.h"
#include "../support/StoreVectors.h"
#include "platform/ChartboostHelper.h"
#include "platform/GameServicesHelper.h"
#include "platform/GoogleAnalyticsHelper.h"
#include "platform/UtilityHelper.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// mkdtemp replaces the six X's in the string's own buffer, so after the call the pattern holds the
// path of the new directory. On failure the test is marked failed but the caller still gets the
// unfilled pattern back.
fs::path makeTempDir(const char* name) {
    std::string pattern = (fs::temp_directory_path() / (std::string(name) + "-XXXXXX")).string();
    if (mkdtemp(pattern.data()) == nullptr) {
        ADD_FAILURE() << "mkdtemp failed for " << pattern;
    }
    return pattern;
}

// The stream closes when the function returns, so the text is in the file before the next line of
// a test reads it. A missing file is created, even for an empty text.
void append(const fs::path& file, const std::string& text) {
    std::ofstream out(file, std::ios::binary | std::ios::app);
    out << text;
}

// Started once: one VM per process.
class DesktopJvm : public ::testing::Environment {
  public:
    void SetUp() override {
        dataDir = makeTempDir("veltrane-desktop");
        // A failed load must not use up the process's one VM.
        eng::JavaVmSettings missing;
        missing.libjvmPath = (dataDir / "no-such-libjvm.so").string();
        badLoadResult = eng::JniHelper::createJavaVM(missing, badLoadError);

        // Modes 1 and 3 get a best score and mode 2 gets none, which is where the 1200, 0 and 77
        // of the leaderboard test come from. The values are stored before the VM starts.
        eng::UserDefault& store = eng::UserDefault::getInstance();
        store.setDataDirectory(dataDir.string());
        store.setIntegerForKey("bestscore_1", 1200);
        store.setIntegerForKey("bestscore_3", 77);
        store.setBoolForKey("sound", true);
        // The last argument 0 keeps options already set in the environment, whereas LC_ALL below
        // is overwritten with 1.
        setenv("VELTRANE_JVM_OPTIONS", "-Xcheck:jni", 0);
        // A player's environment names a locale; the VM reads it while it starts.
        setenv("LC_ALL", "C.UTF-8", 1);
        // A null locale only asks for the current one. The answer is copied into a string because
        // a later setlocale call may reuse the buffer it points to.
        localeBefore = std::setlocale(LC_ALL, nullptr);
        // An empty folder means the store's one, as when the host runs without --data-dir.
        started = EmbeddedJvm::start("", &why);
        localeAfter = std::setlocale(LC_ALL, nullptr);
    }
    void TearDown() override {
        // The error code overload does not throw, so a folder that cannot be removed does not fail
        // the run.
        std::error_code ignored;
        fs::remove_all(dataDir, ignored);
    }

    // Results of the single start are kept in statics: SetUp only records them, and the tests
    // below assert on them without needing the environment object.
    static inline fs::path dataDir;
    static inline JavaVM* badLoadResult = nullptr;
    static inline std::string badLoadError;
    static inline bool started = false;
    static inline std::string why;
    static inline std::string localeBefore;
    static inline std::string localeAfter;
};

// The initialiser registers the environment before main runs the tests. googletest takes ownership
// of the object and deletes it, so nothing here may.
const auto* const desktop = ::testing::AddGlobalTestEnvironment(new DesktopJvm);

class DesktopPlatform : public ::testing::Test {
  protected:
    void SetUp() override {
        // A fatal failure in SetUp makes googletest skip the test body, so no bridge is called
        // without a VM and the start's error text is shown.
        ASSERT_TRUE(DesktopJvm::started) << DesktopJvm::why;
        ChartboostHelper::getInstance()->initChartboostHelper();
    }
};

} // namespace

TEST_F(DesktopPlatform, StartsTheVmWithTheNativeCallbacksBoundAfterAFailedLoad) {
    EXPECT_EQ(DesktopJvm::badLoadResult, nullptr);
    EXPECT_NE(DesktopJvm::badLoadError.find("no-such-libjvm.so"), std::string::npos)
        << DesktopJvm::badLoadError;
    EXPECT_EQ(DesktopJvm::why, "");
    EXPECT_TRUE(EmbeddedJvm::isRunning());
    EXPECT_NE(eng::JniHelper::getJavaVM(), nullptr);
    EXPECT_TRUE(EmbeddedJvm::start("")) << "a second start reports the running VM";
}

// Under a locale with a decimal comma, numbers in the game's JSON and scripts would change.
TEST_F(DesktopPlatform, StartingTheVmLeavesTheProcessLocaleAsItWas) {
    // A C program begins in the "C" locale whatever LC_ALL says, until something calls setlocale.
    // The first check makes sure the comparison starts from there.
    EXPECT_EQ(DesktopJvm::localeBefore, "C");
    EXPECT_EQ(DesktopJvm::localeAfter, DesktopJvm::localeBefore);
}

TEST_F(DesktopPlatform, EveryCallThatReachesItBecomesOneJsonLineInThePlatformLog) {
    // The reader is created before the calls because it reports only what is appended after its
    // construction. Tests share one data directory, so lines left by an earlier test would
    // otherwise be counted here.
    PlatformLog log(DesktopJvm::dataDir.string());
    GoogleAnalyticsHelper::getInstance()->sendScreenView("Hard Game Scene");
    GoogleAnalyticsHelper::getInstance()->sendEvent("Game Type 3", "Finish Game", "Win", 4321);
    GameServicesHelper::getInstance()->submitHighScore(VELTRANE_LEADERBOARD_HARD, 4321);
    UtilityHelper::getInstance()->rateUs();
    UtilityHelper::getInstance()->sendFeedback(VELTRANE_FEEDBACK_MAIL, "[Veltrane] - Feedback");
    // Progress 3 of 12 is expected to arrive as a percentage: 100 * 3 / 12 = 25.0.
    GameServicesHelper::getInstance()->reportAchievement("first-win", 3, 12, false);
    GoogleAnalyticsHelper::getInstance()->endSession("ignored"); // reaches nothing
    // The Java names and argument order differ from the C++ side: the class is GameServiceHelper
    // without the s, and sSubmitScore takes the score before the leaderboard id.
    const std::vector<std::string> expected = {
        R"({"class":"GoogleAnalyticsHelper","method":"sSendScreenView","args":["Hard Game Scene"]})",
        R"({"class":"GoogleAnalyticsHelper","method":"sSendEvent","args":["Game Type 3","Finish Game","Win",4321]})",
        std::string(R"({"class":"GameServiceHelper","method":"sSubmitScore","args":[4321,")") +
            VELTRANE_LEADERBOARD_HARD + "\"]}",
        R"({"class":"UtilityHelper","method":"sRateUs","args":[]})",
        std::string(R"({"class":"UtilityHelper","method":"sSendFeedback","args":[")") +
            VELTRANE_FEEDBACK_MAIL + R"(","[Veltrane] - Feedback"]})",
        R"({"class":"GameServiceHelper","method":"sReportAchievement","args":["first-win",25.0]})",
    };
    // Comparing the whole vector checks the order too, and that endSession added no line.
    EXPECT_EQ(log.takeNewLines(), expected);
    EXPECT_EQ(log.takeNewLines(), std::vector<std::string>{}) << "each line is reported once";
}

TEST_F(DesktopPlatform, AdMethodsAnswerFalse) {
    PlatformLog log(DesktopJvm::dataDir.string());
    ChartboostHelper* ads = ChartboostHelper::getInstance();
    EXPECT_FALSE(ads->showInterstitial());
    EXPECT_FALSE(ads->showRewardedVideo());
    EXPECT_FALSE(ads->isRewardedVideoReady());
    EXPECT_FALSE(ads->isShowingAds());
    // Four calls leave three lines: isShowingAds is answered without a line in the log. Lines of
    // methods that return a value carry an extra "answer" member.
    EXPECT_EQ(
        log.takeNewLines(),
        (std::vector<std::string>{
            R"({"class":"ChartboostHelper","method":"sShowInterstitial","args":[],"answer":false})",
            R"({"class":"ChartboostHelper","method":"sShowRewardedVideoAd","args":[],"answer":false})",
            R"({"class":"ChartboostHelper","method":"sIsRewardedVideoReady","args":[],"answer":false})"}));
}

TEST_F(DesktopPlatform, ShowLeaderboardsReportsTheStoredBestScoreOfEachMode) {
    PlatformLog log(DesktopJvm::dataDir.string());
    GameServicesHelper::getInstance()->showLeaderboards();
    // The list of modes is a member of its own after an empty args array. Mode 2 has no stored
    // score and is still listed, with best 0.
    const std::string expected =
        std::string(R"({"class":"GameServiceHelper","method":"sShowLeaderboards","args":[],)") +
        R"("leaderboards":[{"mode":1,"id":")" + VELTRANE_LEADERBOARD_EASY +
        R"(","best":1200},{"mode":2,"id":")" + VELTRANE_LEADERBOARD_MEDIUM +
        R"(","best":0},{"mode":3,"id":")" + VELTRANE_LEADERBOARD_HARD + R"(","best":77}]})";
    EXPECT_EQ(log.takeNewLines(), std::vector<std::string>{expected});
}

TEST_F(DesktopPlatform, TextsAreEscapedIntoValidJsonWithTheirCharactersIntact) {
    PlatformLog log(DesktopJvm::dataDir.string());
    GoogleAnalyticsHelper::getInstance()->sendEvent("say \"hi\"\\", "line\nbreak\ttab", "\x01 🐉 \xff", -1);
    EXPECT_EQ(log.takeNewLines(),
              std::vector<std::string>{R"({"class":"GoogleAnalyticsHelper","method":"sSendEvent","args":)"
                                       R"(["say \"hi\"\\","line\nbreak\ttab","\u0001 🐉 �",-1]})"});
}

namespace {

// What the desktop platform side's store reader keeps of the store in dir, as a vector states it:
// the TreeMap text of ScoreStore.readIntegers, its chars (one per file byte) as bytes.
std::string javaIntegers(JNIEnv* env, const std::string& dir) {
    // This text is returned whenever a step below fails, so the caller's comparison shows that the
    // Java side gave no result.
    std::string out = "(the Java reader failed)";
    // The frame collects the local references made below and PopLocalFrame frees them together.
    // Without it they would pile up, since this runs once per vector on a thread that does not
    // return to Java.
    if (env->PushLocalFrame(16) != 0) {
        return out;
    }
    jclass paths = env->FindClass("java/nio/file/Paths");
    jclass strings = env->FindClass("java/lang/String");
    jclass store = env->FindClass("com/veltrane/desktop/ScoreStore");
    jclass treeMap = env->FindClass("java/util/TreeMap");
    if (paths != nullptr && strings != nullptr && store != nullptr && treeMap != nullptr) {
        jmethodID get = env->GetStaticMethodID(paths, "get",
                                               "(Ljava/lang/String;[Ljava/lang/String;)Ljava/nio/file/Path;");
        jmethodID read =
            env->GetStaticMethodID(store, "readIntegers", "(Ljava/nio/file/Path;)Ljava/util/Map;");
        jmethodID make = env->GetMethodID(treeMap, "<init>", "(Ljava/util/Map;)V");
        jmethodID text = env->GetMethodID(treeMap, "toString", "()Ljava/lang/String;");
        // Paths.get takes a variable number of further parts, which JNI passes as an array, here
        // an empty one.
        jobject path = env->CallStaticObjectMethod(paths, get, eng::JniHelper::newString(env, dir),
                                                   env->NewObjectArray(0, strings, nullptr));
        // Each step runs only if the one before left no exception, because JNI forbids most calls
        // while one is pending.
        jobject values = env->ExceptionCheck() ? nullptr : env->CallStaticObjectMethod(store, read, path);
        // Copying into a TreeMap sorts the keys, so the text does not depend on the map
        // readIntegers returns. Two entries read as {bestscore_1=1200, bestscore_3=77}.
        jobject sorted =
            env->ExceptionCheck() || values == nullptr ? nullptr : env->NewObject(treeMap, make, values);
        auto shown = static_cast<jstring>(
            env->ExceptionCheck() || sorted == nullptr ? nullptr : env->CallObjectMethod(sorted, text));
        if (!env->ExceptionCheck() && shown != nullptr) {
            const jchar* chars = env->GetStringChars(shown, nullptr);
            out.clear();
            for (jsize i = 0; i < env->GetStringLength(shown); ++i) {
                // A char up to 0xFF becomes the byte of the same value, so chars 0xC3 0xA9 give
                // back the two UTF-8 bytes of one letter. A char above that cannot stand for a
                // file byte and shows as a question mark.
                out += chars[i] <= 0xFF ? static_cast<char>(chars[i]) : '?';
            }
            env->ReleaseStringChars(shown, chars);
        }
    }
    // The exception is cleared so that the next JNI call on this thread is allowed. The null
    // passed to PopLocalFrame means no reference outlives the frame; the result is already a C++
    // string.
    eng::JniHelper::clearException(env);
    env->PopLocalFrame(nullptr);
    return out;
}

} // namespace

TEST_F(DesktopPlatform, TheLeaderboardReaderKeepsWhatTheGameKeepsOfEveryStoreVector) {
    JNIEnv* env = eng::JniHelper::getEnv();
    ASSERT_NE(env, nullptr);
    const fs::path dir = makeTempDir("veltrane-vectors");
    eng::UserDefault& game = eng::UserDefault::getInstance();
    eng::LogCapture::start();
    eng::LogCapture::setQuiet(true);
    for (const store_vectors::Vector& vector : store_vectors::load()) {
        SCOPED_TRACE(vector.what);
        // The temporary stream is destroyed at the end of this statement, which closes the file
        // before either reader opens it. Truncating removes the previous vector's bytes.
        std::ofstream(dir / "UserDefault.kv", std::ios::binary | std::ios::trunc) << vector.bytes;
        // The path is the same in each round but the content is not, so this call has to follow
        // the write.
        game.setDataDirectory(dir.string());
        // EXPECT rather than ASSERT lets the loop go on after a mismatch and reach the lines that
        // restore the log and the store.
        EXPECT_EQ(store_vectors::integersOf(game.getAll()), vector.integers) << "the game's reader";
        EXPECT_EQ(javaIntegers(env, dir.string()), vector.integers) << "the Java reader";
    }
    eng::LogCapture::setQuiet(false);
    eng::LogCapture::stop();
    // The store is a singleton shared with the other tests, so it must point back at the directory
    // with the best scores before this one is deleted.
    game.setDataDirectory(DesktopJvm::dataDir.string());
    fs::remove_all(dir);
}

TEST(PlatformLogReading, ReportsOnlyCompleteNewJsonLines) {
    const fs::path dir = makeTempDir("veltrane-platformlog");
    const fs::path file = dir / "platform.log";
    append(file, "{\"old\":1}\n");
    PlatformLog log(dir.string());
    EXPECT_EQ(log.takeNewLines(), std::vector<std::string>{}) << "lines of earlier runs are not new";

    // The first line is complete and reported; the start of the second is held back until the next
    // append finishes it as {"b":2}. The carriage return is dropped and the empty line gives no
    // entry.
    append(file, "{\"a\":1}\n{\"b\":");
    EXPECT_EQ(log.takeNewLines(), std::vector<std::string>{"{\"a\":1}"}) << "a line being written waits";
    append(file, "2}\r\n\n");
    EXPECT_EQ(log.takeNewLines(), std::vector<std::string>{"{\"b\":2}"});

    eng::LogCapture::start();
    append(file, "not json\n{\"c\":[1,2]}\n[1]\n");
    EXPECT_EQ(log.takeNewLines(), std::vector<std::string>{"{\"c\":[1,2]}"});
    const std::vector<std::string> logged = eng::LogCapture::take();
    eng::LogCapture::stop();
    // One message each for "not json" and [1]: the latter is valid JSON but not an object. The
    // good line between them is still delivered.
    EXPECT_EQ(logged.size(), 2u);

    // Bytes that are not UTF-8 (another writer, a damaged file) must not reach the dump as they are.
    append(file, "{\"e\":\"bad \xFF\xC3 end\"}\n");
    // 0xFF is not valid in UTF-8 and 0xC3 lacks its second byte, so each is replaced by U+FFFD,
    // written EF BF BD.
    EXPECT_EQ(log.takeNewLines(), std::vector<std::string>{"{\"e\":\"bad \xEF\xBF\xBD\xEF\xBF\xBD end\"}"});

    // A file that grows by more than a whole part without a line end is skipped, not held whole.
    append(file, std::string(5u << 20, 'z'));
    append(file, "\n{\"f\":1}\n");
    eng::LogCapture::start();
    // The first call meets 5,242,880 bytes without a line end and reports nothing, although
    // {"f":1} is already in the file. The next call gets past the rest of the long line and
    // reports it.
    EXPECT_EQ(log.takeNewLines(), std::vector<std::string>{});
    EXPECT_EQ(log.takeNewLines(), std::vector<std::string>{"{\"f\":1}"});
    eng::LogCapture::take();
    eng::LogCapture::stop();

    fs::remove(file);
    EXPECT_EQ(log.takeNewLines(), std::vector<std::string>{}) << "a missing file has no lines";
    // The new file is shorter than the position reached in the old one, so reading on from there
    // would miss this line.
    append(file, "{\"d\":true}\n");
    EXPECT_EQ(log.takeNewLines(), std::vector<std::string>{"{\"d\":true}"})
        << "a replaced file is read from its start";
    fs::remove_all(dir);
}

TEST(PlatformLogReading, AcceptsExactlyOneJsonObject) {
    struct Case {
        const char* text;
        bool object;
    };
    const Case cases[] = {
        {R"({})", true},
        {R"(  {"a" : [1, -2.5e3, "x\u00e9\n", true, false, null, {}]}  )", true},
        {R"({"a":1}{"b":2})", false},
        {R"({"a":1,})", false},
        {R"({"a":01})", false},
        {R"({"a":"unterminated})", false},
        {R"({"a":"bad \x escape"})", false},
        {R"({a:1})", false},
        {R"([1,2])", false},
        {R"("text")", false},
        {"", false},
        {"{\"a\":\"raw\ttab\"}", false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(PlatformLog::isJsonObject(c.text), c.object) << c.text;
    }
    EXPECT_FALSE(PlatformLog::isJsonObject(std::string(100, '[') + std::string(100, ']'))) << "not an object";
    // This text is well-formed JSON with an object outside, so only the limit on depth can refuse
    // it.
    EXPECT_FALSE(PlatformLog::isJsonObject("{\"a\":" + std::string(200, '[') + std::string(200, ']') + "}"))
        << "nesting deeper than any line the platform side writes";
}

TEST(EmbeddedJvmLookup, PrefersTheLibjvmOfJavaHomeAndFallsBackToTheBuildsJdk) {
    const fs::path home = makeTempDir("veltrane-javahome");
    const char* saved = std::getenv("JAVA_HOME");
    // The value is copied because setenv below may invalidate the pointer from getenv. Afterwards
    // the pointer serves only to tell whether the variable was set.
    const std::string savedValue = saved != nullptr ? saved : "";

    setenv("JAVA_HOME", home.c_str(), 1);
    const std::string fallback = EmbeddedJvm::findLibJvm();
    EXPECT_NE(fallback, "") << "the build's JDK has a libjvm";
    // With start position 0, rfind can match only at the beginning, so npos means the path does
    // not start with the temporary home.
    EXPECT_EQ(fallback.rfind(home.string(), 0), std::string::npos)
        << "JAVA_HOME without a libjvm is passed over";

    fs::create_directories(home / "lib" / "server");
    // An empty file is enough: the lookup returns the path without loading the library.
    append(home / "lib" / "server" / "libjvm.so", "");
    EXPECT_EQ(EmbeddedJvm::findLibJvm(), (home / "lib" / "server" / "libjvm.so").string());

    // A variable that was unset is removed again rather than set to an empty text, so later tests
    // see the same environment.
    if (saved != nullptr) {
        setenv("JAVA_HOME", savedValue.c_str(), 1);
    } else {
        unsetenv("JAVA_HOME");
    }
    fs::remove_all(home);
}
