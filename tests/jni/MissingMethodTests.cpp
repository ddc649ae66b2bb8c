// The bridges against a platform side that lacks methods: sSendEvent is missing, the utility
// class is missing altogether, the achievement method has another signature and the ad class
// has only the rewarded video (and no native methods). Each missing call is dropped silently
// and the calls after it still arrive.

#include "JvmTestSupport.h"

#include "platform/ChartboostHelper.h"
#include "platform/GameServicesHelper.h"
#include "platform/GoogleAnalyticsHelper.h"
#include "platform/NativeCallbacks.h"
#include "platform/UtilityHelper.h"

using jnitest::JniTest;
using Records = std::vector<std::u16string>;

namespace {
const auto* const jvm =
    ::testing::AddGlobalTestEnvironment(new jnitest::JvmEnvironment(VELTRANE_TEST_CLASSPATH));
} // namespace

class MissingPlatformMethods : public JniTest {};

TEST_F(MissingPlatformMethods, AreDroppedSilentlyAndTheCallsAfterThemStillArrive) {
    auto* analytics = GoogleAnalyticsHelper::getInstance();
    auto* utility = UtilityHelper::getInstance();
    auto* services = GameServicesHelper::getInstance();
    // A game's worth of calls in the order a short session makes them.
    analytics->sendScreenView("Main Game Scene");
    analytics->sendEvent("Main Game", "Tap", "Play", 1);
    utility->rateUs();
    analytics->sendEvent("main menu", "tap", "Feedback", 1);
    utility->sendFeedback("fb@example.org", "[Veltrane] - Feedback");
    services->reportAchievement("ach", 3, 12, true);
    analytics->sendEvent("Game Type 1", "Finish Game", "Lose", 420);
    services->submitHighScore("CgkI00000000EAIQAQ", 420);
    analytics->sendScreenView("Easy Game Scene");
    EXPECT_EQ(jnitest::takeRecords(), (Records{u"sSendScreenView (Ljava/lang/String;)V|Main Game Scene",
                                               u"sSubmitScore (JLjava/lang/String;)V|420|CgkI00000000EAIQAQ",
                                               u"sSendScreenView (Ljava/lang/String;)V|Easy Game Scene"}));
}

TEST_F(MissingPlatformMethods, MissingShowMethodAnswersFalseAndClearsShowing) {
    auto* ads = ChartboostHelper::getInstance();
    jnitest::setAnswer(true);
    ASSERT_TRUE(ads->showRewardedVideo());
    ASSERT_TRUE(ads->isShowingAds());
    EXPECT_FALSE(ads->isRewardedVideoReady()); // missing: false, showing untouched
    EXPECT_TRUE(ads->isShowingAds());
    EXPECT_FALSE(ads->showInterstitial()); // missing: false, showing cleared
    EXPECT_FALSE(ads->isShowingAds());
    EXPECT_EQ(jnitest::takeRecords(), Records{u"sShowRewardedVideoAd ()Z"});
}

TEST_F(MissingPlatformMethods, NativeCallbacksCannotBeBoundToAClassThatDoesNotDeclareThem) {
    EXPECT_FALSE(platform::registerNativeCallbacks(jnitest::env()));
    EXPECT_FALSE(jnitest::env()->ExceptionCheck());
    // The VM's note about the failed binding is not a JNI warning.
    jnitest::takeJvmOutput();
}
