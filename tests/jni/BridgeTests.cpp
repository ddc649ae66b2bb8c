// The bridges against recording platform classes in a real JVM: what arrives, with which
// signature, in which order; the ad state; the native callbacks; texts of any bytes.

#include "JvmTestSupport.h"

#include "engine/Log.h"
#include "engine/Ref.h"
#include "platform/ChartboostHelper.h"
#include "platform/GameServicesHelper.h"
#include "platform/GoogleAnalyticsHelper.h"
#include "platform/NativeCallbacks.h"
#include "platform/UtilityHelper.h"

#include <dlfcn.h>

#include <climits>
#include <cstdint>
#include <functional>
#include <thread>

using jnitest::JniTest;
using Records = std::vector<std::u16string>;

namespace {

// The initialiser runs while the program's statics are set up, so the environment is registered
// before the tests run, as GoogleTest requires. GoogleTest then owns the object; the pointer is
// kept only to give the registration a variable to initialise and must not be deleted here.
const auto* const jvm =
    ::testing::AddGlobalTestEnvironment(new jnitest::JvmEnvironment(VELTRANE_TEST_CLASSPATH));

constexpr const char* kAdClass = "com/zarn/ads/ChartboostHelper";

GoogleAnalyticsHelper& analytics() {
    return *GoogleAnalyticsHelper::getInstance();
}
UtilityHelper& utility() {
    return *UtilityHelper::getInstance();
}
GameServicesHelper& services() {
    return *GameServicesHelper::getInstance();
}
// This is one object for the whole process, so its showing flag and close listener carry over from
// one test to the next until a call changes them. Tests that depend on either set it up
// themselves.
ChartboostHelper& ads() {
    return *ChartboostHelper::getInstance();
}

// A close listener's target.
class CloseCounter : public eng::Ref {
  public:
    void onClosed() { ++closes; }
    int closes = 0;
};

void listenTo(CloseCounter& counter) {
    // The cast is sound because the target passed with the handler really is a CloseCounter. The
    // bridge is handed the counter's address, so a test calls initChartboostHelper() to drop the
    // listener before its local counter goes out of scope.
    ads().setInterstitialCloseListener(&counter,
                                       static_cast<ChartboostHelper::CloseHandler>(&CloseCounter::onClosed));
}

// Puts the ad bridge into the showing state the way the game would: a show the platform accepts.
void startShowing() {
    // The answer goes back to false and the records are emptied, so the caller sees only its own
    // calls. A failed ASSERT_TRUE leaves this helper only; the calling test carries on.
    jnitest::setAnswer(true);
    ASSERT_TRUE(ads().showInterstitial());
    jnitest::setAnswer(false);
    jnitest::takeRecords();
}

struct BridgeCase {
    const char* what;
    std::function<void()> call;
    // One text for each platform call, in order: method name, space, JNI signature, then every
    // argument behind a bar. An empty list means that no call may arrive.
    Records expected;
};

} // namespace

class Bridge : public JniTest {};

TEST_F(Bridge, EveryOperationReachesItsMethodWithItsSignatureAndArgumentsInPlatformOrder) {
    // Three empty strings and 0 therefore read "||||0": one bar before each of the four arguments.
    // The INT64_MIN row shows that the value travels as a 64-bit J, since its low 32 bits alone
    // would arrive as 0.
    const std::vector<BridgeCase> cases = {
        {"screen view",
         [] { analytics().sendScreenView("Main Game Scene"); },
         {u"sSendScreenView (Ljava/lang/String;)V|Main Game Scene"}},
        {"event",
         [] { analytics().sendEvent("Game Type 3", "Finish Game", "Win", 98765); },
         {u"sSendEvent (Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;J)V|Game Type 3|Finish "
          u"Game|Win|98765"}},
        {"event value beyond int",
         [] { analytics().sendEvent("c", "a", "l", INT64_MIN); },
         {u"sSendEvent "
          u"(Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;J)V|c|a|l|-9223372036854775808"}},
        {"empty texts",
         [] { analytics().sendEvent("", "", "", 0); },
         {u"sSendEvent (Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;J)V||||0"}},
        {"start session",
         [] { analytics().startSession("play"); },
         {u"sStartSession (Ljava/lang/String;)V|play"}},
        {"end session sends nothing", [] { analytics().endSession("play"); }, {}},
        {"rate", [] { utility().rateUs(); }, {u"sRateUs ()V"}},
        {"feedback",
         [] { utility().sendFeedback("fb@example.org", "[Veltrane] - Feedback"); },
         {u"sSendFeedback (Ljava/lang/String;Ljava/lang/String;)V|fb@example.org|[Veltrane] - Feedback"}},
        {"leaderboards", [] { services().showLeaderboards(); }, {u"sShowLeaderboards ()V"}},
        {"score goes first on the wire",
         [] { services().submitHighScore("X", 12345); },
         {u"sSubmitScore (JLjava/lang/String;)V|12345|X"}},
        {"a negative int score widened with its sign arrives negative",
         [] {
             // The unsigned parameter holds 2^64 - 20, and a Java long with the same 64 bits reads
             // as -20. Widened without its sign, a 32-bit -20 would arrive as 4294967276.
             services().submitHighScore("CgkI00000000EAIQAw", static_cast<std::uint64_t>(std::int64_t{-20}));
         },
         {u"sSubmitScore (JLjava/lang/String;)V|-20|CgkI00000000EAIQAw"}},
        {"achievements", [] { services().showAchievements(); }, {u"sShowAchievements ()V"}},
        {"initialising the ad bridge calls nothing", [] { ads().initChartboostHelper(); }, {}},
        {"members that stay native",
         [] {
             services().sigin();
             services().signOut();
             services().unlockAchievement("a");
             services().showLeaderboard("b");
         },
         {}},
        {"calls arrive in call order",
         [] {
             // Three different helpers write to one recording, so this row checks the order across
             // classes and not just within one.
             analytics().sendScreenView("Easy Game Scene");
             utility().rateUs();
             services().submitHighScore("E", 7);
         },
         {u"sSendScreenView (Ljava/lang/String;)V|Easy Game Scene", u"sRateUs ()V",
          u"sSubmitScore (JLjava/lang/String;)V|7|E"}},
    };
    for (const BridgeCase& c : cases) {
        SCOPED_TRACE(c.what);
        c.call();
        // The whole list is compared, so an extra call fails as surely as a missing one. Taking
        // the records also empties them for the next row.
        EXPECT_EQ(jnitest::takeRecords(), c.expected);
    }
}

TEST_F(Bridge, AchievementPercentIsCurrentOverTotalCappedAtOneHundredAndZeroSendsNothing) {
    struct Case {
        std::uint16_t current, total;
        Records expected;
    };
    // 3 of 12 is 0.25, sent as 25.0; 15 of 10 would be 150 and is capped. A current of 0 sends
    // nothing even when the total is 0 too, while 4 of 0 counts as complete and arrives as 100.0.
    const std::vector<Case> cases = {
        {0, 10, {}},
        {15, 10, {u"sReportAchievement (Ljava/lang/String;F)V|ach|100.0"}},
        {3, 12, {u"sReportAchievement (Ljava/lang/String;F)V|ach|25.0"}},
        // Computed in float: 1/3 rounds up before the product; in double it would arrive as 33.333332.
        {1, 3, {u"sReportAchievement (Ljava/lang/String;F)V|ach|33.333336"}},
        {65535, 65535, {u"sReportAchievement (Ljava/lang/String;F)V|ach|100.0"}},
        {0, 0, {}},
        {4, 0, {u"sReportAchievement (Ljava/lang/String;F)V|ach|100.0"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.current << " of " << c.total);
        // The last argument has no place in the platform signature, which takes only the id and a
        // float, so it cannot show up in the record.
        services().reportAchievement("ach", c.current, c.total, true);
        EXPECT_EQ(jnitest::takeRecords(), c.expected);
    }
}

TEST_F(Bridge, MembersWithoutPlatformCallsAnswerFixedValues) {
    EXPECT_TRUE(services().isAuthInProgress());
    EXPECT_EQ(utility().getSystemVersion(), "");
    EXPECT_EQ(utility().getDeviceName(), "");
    EXPECT_EQ(utility().getDeviceModel(), "");
    EXPECT_EQ(analytics().getAppName(), "My App");
    EXPECT_EQ(analytics().getAppVersion(), "1.0");
    EXPECT_EQ(analytics().getTrackingId(), VELTRANE_GA_TRACKING_ID);
    // A single check at the end covers all the getters above: if one of them had called the
    // platform, its record would still be here.
    EXPECT_EQ(jnitest::takeRecords(), Records{});
}

TEST_F(Bridge, ShowOperationsSetShowingToThePlatformsAnswerAndReadinessLeavesItAlone) {
    struct Case {
        const char* what;
        bool showingBefore;
        bool answer;
        std::function<bool()> call;
        const char16_t* record;
        bool showingAfter;
    };
    const auto interstitial = [] { return ads().showInterstitial(); };
    const auto video = [] { return ads().showRewardedVideo(); };
    const auto ready = [] { return ads().isRewardedVideoReady(); };
    // The rows that start out showing and get the answer false tell the two kinds of call apart: a
    // show overwrites the flag with false, a readiness query returns false but leaves the flag
    // true.
    const std::vector<Case> cases = {
        {"interstitial shown", false, true, interstitial, u"sShowInterstitial ()Z", true},
        {"interstitial refused", false, false, interstitial, u"sShowInterstitial ()Z", false},
        {"interstitial refused while showing", true, false, interstitial, u"sShowInterstitial ()Z", false},
        {"video shown", false, true, video, u"sShowRewardedVideoAd ()Z", true},
        {"video refused while showing", true, false, video, u"sShowRewardedVideoAd ()Z", false},
        {"video ready", false, true, ready, u"sIsRewardedVideoReady ()Z", false},
        {"video not ready while showing", true, false, ready, u"sIsRewardedVideoReady ()Z", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ads().initChartboostHelper();
        if (c.showingBefore) {
            startShowing();
        }
        // This has to follow startShowing(), which leaves the answer at false; set earlier, a true
        // answer would be lost.
        jnitest::setAnswer(c.answer);
        EXPECT_EQ(c.call(), c.answer);
        EXPECT_EQ(ads().isShowingAds(), c.showingAfter);
        EXPECT_EQ(jnitest::takeRecords(), Records{c.record});
    }
}

TEST_F(Bridge, APlatformMethodThatThrowsCountsAsNoAnswerAndLeavesNoExceptionBehind) {
    // The flag starts out true, so the false expected below proves that a show that throws clears
    // it rather than leaving it as it was.
    startShowing();
    jnitest::setThrowing(true);
    EXPECT_FALSE(ads().showInterstitial());
    EXPECT_FALSE(ads().isShowingAds());
    // A void method throws here as well. Its record shows that the call still got through, which
    // it could not properly do with the first exception pending.
    analytics().sendEvent("Main Game", "Tap", "Sell", 1);
    jnitest::setThrowing(false);
    EXPECT_EQ(
        jnitest::takeRecords(),
        (Records{
            u"sShowInterstitial ()Z",
            u"sSendEvent (Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;J)V|Main Game|Tap|Sell|1"}));
    // The VM's description of the two exceptions is expected output, not a warning.
    jnitest::takeJvmOutput();
    utility().rateUs();
    EXPECT_EQ(jnitest::takeRecords(), Records{u"sRateUs ()V"});
}

TEST_F(Bridge, TextsOfAnyBytesArriveAsValidJavaStrings) {
    struct Case {
        const char* what;
        std::string text;
        std::u16string arrives;
    };
    // A broken sequence becomes U+FFFD: the three bytes left of a 4-byte character give one, but
    // C0 80 gives two, because C0 can never begin valid UTF-8. The real NUL needs the explicit
    // length 3, or the string would end after "a". JNI's NewStringUTF expects modified UTF-8,
    // which has no 4-byte form, so such texts are outside its contract.
    const std::vector<Case> cases = {
        {"accents and CJK", "Défi – 塔", u"Défi – 塔"},
        {"a 4-byte character", "🐉 dragon", u"🐉 dragon"},
        {"a stray byte", "bad \xff byte", u"bad \uFFFD byte"},
        {"a character cut short", "cut \xF0\x9F\x90", u"cut \uFFFD"},
        {"the modified-UTF-8 NUL is not UTF-8", std::string("a\xC0\x80z"), u"a\uFFFD\uFFFDz"},
        {"a real NUL byte", std::string("a\0z", 3), std::u16string(u"a\0z", 3)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        analytics().sendScreenView(c.text);
        EXPECT_EQ(jnitest::takeRecords(), Records{u"sSendScreenView (Ljava/lang/String;)V|" + c.arrives});
    }
    // All three text parameters of an event are checked, not only the single one of a screen view.
    analytics().sendEvent("🎯", "tap", "中文", 1);
    EXPECT_EQ(jnitest::takeRecords(),
              Records{u"sSendEvent (Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;J)V|🎯|tap|中文|1"});
}

class NativeCallbacks : public JniTest {};

TEST_F(NativeCallbacks, AreExportedWithCLinkageUnderTheirJniNames) {
    // The lookup uses the plain name the JVM derives from package, class and method. With C++
    // linkage the name would be mangled and dlsym would return null; comparing addresses also
    // rules out another symbol of that name.
    void* closed = dlsym(RTLD_DEFAULT, "Java_com_zarn_ads_ChartboostHelper_nativeInterstitialClosed");
    void* reward = dlsym(RTLD_DEFAULT, "Java_com_zarn_ads_ChartboostHelper_nativeRewardedChipsReceived");
    EXPECT_EQ(closed, reinterpret_cast<void*>(&Java_com_zarn_ads_ChartboostHelper_nativeInterstitialClosed));
    EXPECT_EQ(reward,
              reinterpret_cast<void*>(&Java_com_zarn_ads_ChartboostHelper_nativeRewardedChipsReceived));
}

TEST_F(NativeCallbacks, InterstitialClosedClearsShowingAndCallsTheListenerIfOneIsSet) {
    ASSERT_TRUE(platform::registerNativeCallbacks(jnitest::env()));
    eng::LogCapture::start();
    CloseCounter counter;
    struct Case {
        const char* what;
        bool listen;
        int closes;
    };
    for (const Case& c : {Case{"with a listener", true, 1}, Case{"without a listener", false, 0}}) {
        SCOPED_TRACE(c.what);
        counter.closes = 0;
        // This drops the listener set by the row before; without it the second row would still
        // count a close.
        ads().initChartboostHelper();
        startShowing();
        if (c.listen) {
            listenTo(counter);
        }
        jnitest::callJava(kAdClass, "fireInterstitialClosed", "()V");
        EXPECT_FALSE(ads().isShowingAds());
        EXPECT_EQ(counter.closes, c.closes);
        // Exactly one line is logged for each close, with or without a listener.
        EXPECT_EQ(eng::LogCapture::take(), std::vector<std::string>{"ChartboostHelper::onInterstitialClose"});
    }
    // Initialising again forgets the listener.
    listenTo(counter);
    // The order matters: the listener is set first so that there is something to forget. It also
    // leaves the bridge without the address of a counter that is about to go out of scope.
    ads().initChartboostHelper();
    counter.closes = 0;
    jnitest::callJava(kAdClass, "fireInterstitialClosed", "()V");
    EXPECT_EQ(counter.closes, 0);
    eng::LogCapture::stop();
    EXPECT_EQ(jnitest::takeRecords(), Records{});
}

TEST_F(NativeCallbacks, RewardedVideoReportOfAnyAmountChangesNothing) {
    ASSERT_TRUE(platform::registerNativeCallbacks(jnitest::env()));
    eng::LogCapture::start();
    CloseCounter counter;
    // With the flag true and a listener set, either effect of a close would be visible if the
    // reward report caused it.
    startShowing();
    listenTo(counter);
    for (const jint amount : {0, -1, -500, INT_MIN, 100, INT_MAX}) {
        SCOPED_TRACE(amount);
        jnitest::callJava(kAdClass, "fireRewardedChipsReceived", "(I)V", &amount);
        EXPECT_TRUE(ads().isShowingAds());
        EXPECT_EQ(counter.closes, 0);
        EXPECT_EQ(jnitest::takeRecords(), Records{});
        EXPECT_EQ(eng::LogCapture::take(), std::vector<std::string>{});
    }
    eng::LogCapture::stop();
    // Forgets the listener while the local counter still exists, so a close in a later test cannot
    // reach it.
    ads().initChartboostHelper();
}

class JniFacility : public JniTest {};

TEST_F(JniFacility, JniOnLoadRegistersTheVmThatLoadsTheLibrary) {
    JavaVM* running = jnitest::vm();
    // Cleared first, so that the VM found afterwards can only have been stored by JNI_OnLoad and
    // not by earlier set-up.
    eng::JniHelper::setJavaVM(nullptr);
    EXPECT_GE(JNI_OnLoad(running, nullptr), JNI_VERSION_1_6);
    EXPECT_EQ(eng::JniHelper::getJavaVM(), running);
    utility().rateUs();
    EXPECT_EQ(jnitest::takeRecords(), Records{u"sRateUs ()V"});
}

TEST_F(JniFacility, WithoutAVmEveryOperationIsANoOpAndBoolOperationsAnswerFalse) {
    // This has to come before the VM is taken away, because the flag becomes true only through a
    // show that the platform accepts.
    startShowing();
    JavaVM* running = eng::JniHelper::getJavaVM();
    eng::JniHelper::setJavaVM(nullptr);
    // With the platform set to answer true, each false below can only come from the missing VM.
    jnitest::setAnswer(true);
    EXPECT_EQ(eng::JniHelper::getEnv(), nullptr);
    EXPECT_FALSE(ads().showInterstitial());
    EXPECT_FALSE(ads().isShowingAds());
    EXPECT_FALSE(ads().isRewardedVideoReady());
    EXPECT_FALSE(ads().showRewardedVideo());
    analytics().sendEvent("Main Game", "Tap", "Play", 1);
    utility().sendFeedback("a@b.c", "s");
    services().submitHighScore("X", 1);
    services().reportAchievement("a", 1, 1, false);
    // The checks above are EXPECTs, which do not leave the test, so this line is reached even when
    // one fails. Later tests need the VM back.
    eng::JniHelper::setJavaVM(running);
    EXPECT_EQ(jnitest::takeRecords(), Records{});
}

TEST_F(JniFacility, LookupReportsMissingClassesAndMethodsWithoutAPendingException) {
    struct Case {
        const char* classPath;
        const char* method;
        const char* signature;
        bool found;
    };
    const std::vector<Case> cases = {
        {"com/zarn/plugin/UtilityHelper", "sRateUs", "()V", true},
        {"com/zarn/plugin/NoSuchHelper", "sRateUs", "()V", false},
        {"com/zarn/plugin/UtilityHelper", "sNoSuchMethod", "()V", false},
        {"com/zarn/plugin/UtilityHelper", "sRateUs", "()Z", false},
        {"com/zarn/plugin/GameServicesHelper", "sShowLeaderboards", "()V", false}, // the native class name
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.classPath << "." << c.method << c.signature);
        eng::JniMethodInfo info;
        EXPECT_EQ(eng::JniHelper::getStaticMethodInfo(info, c.classPath, c.method, c.signature), c.found);
        // A failed FindClass or GetStaticMethodID leaves a Java exception pending, and most JNI
        // calls are not allowed in that state, so the lookup has to clear it itself.
        EXPECT_FALSE(jnitest::env()->ExceptionCheck());
        // The class reference is handed out only on full success: when the class exists but the
        // method or return type does not match, classID stays null. On success the caller owns the
        // local reference and deletes it.
        EXPECT_EQ(info.classID != nullptr, c.found);
        if (info.classID != nullptr) {
            info.env->DeleteLocalRef(info.classID);
        }
    }
}

TEST_F(JniFacility, AThreadTheVmDoesNotKnowIsAttachedForTheCallAndDetachedWhenItEnds) {
    const int threadsBefore = jnitest::javaThreadCount();
    std::thread worker([] { analytics().sendScreenView("from a worker"); });
    // The join comes before the count because the worker is detached only as it ends; counted
    // earlier, it could still be among the Java threads.
    worker.join();
    EXPECT_EQ(jnitest::takeRecords(), Records{u"sSendScreenView (Ljava/lang/String;)V|from a worker"});
    EXPECT_EQ(jnitest::javaThreadCount(), threadsBefore);
}

TEST_F(JniFacility, TheWarningCheckSeesADeliberateJniMistake) {
    // Guards the guard: if -Xcheck:jni output stopped reaching the hook, no test could fail on it.
    JNIEnv* e = jnitest::env();
    jnitest::setJvmOutputQuiet(true);
    jclass recorder = e->FindClass("com/veltrane/test/Recorder");
    ASSERT_NE(recorder, nullptr);
    jmethodID threads = e->GetStaticMethodID(recorder, "threadCount", "()I");
    ASSERT_NE(threads, nullptr);
    // This is the deliberate mistake: a Java method is called and the next JNI call follows with
    // no exception check between them. Adding a check here would remove the warning the test waits
    // for.
    e->CallStaticIntMethod(recorder, threads);
    jclass again = e->FindClass("com/veltrane/test/Recorder"); // without ExceptionCheck first
    e->ExceptionCheck();
    e->DeleteLocalRef(again);
    e->DeleteLocalRef(recorder);
    // Takes the provoked warning out of the captured output, as it is expected here.
    const std::string printed = jnitest::takeJvmOutput();
    jnitest::setJvmOutputQuiet(false);
    EXPECT_NE(printed.find("WARNING in native method"), std::string::npos) << printed;
}
