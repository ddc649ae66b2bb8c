/*
 * Passes ad requests to static methods on the platform side and relays its close report to a
 * single listener. The two show calls store the platform's answer in the showing flag, and
 * onInterstitialClose resets it before calling the listener.
 */
#include "platform/ChartboostHelper.h"

#include "engine/Log.h"
#include "platform/JniCall.h"

namespace {
constexpr const char* CLASS_PATH = "com/zarn/ads/ChartboostHelper";
}

ChartboostHelper* ChartboostHelper::getInstance() {
    // Never destroyed: a native callback may still arrive while static objects are torn down.
    static ChartboostHelper* instance = new ChartboostHelper();
    return instance;
}

void ChartboostHelper::initChartboostHelper() {
    setInterstitialCloseListener(nullptr, nullptr);
    showingAds.store(false);
}

void ChartboostHelper::setInterstitialCloseListener(eng::Ref* target, CloseHandler handler) {
    std::lock_guard lock(listenerMutex);
    // Half a pair clears both fields, so a new target is never left with an old handler.
    if (target == nullptr || handler == nullptr) {
        closeTarget = nullptr;
        closeHandler = nullptr;
        return;
    }
    closeTarget = target;
    closeHandler = handler;
}

bool ChartboostHelper::showInterstitial() {
    const bool shown = platform::callStaticBool(CLASS_PATH, "sShowInterstitial", "()Z");
    showingAds.store(shown);
    return shown;
}

bool ChartboostHelper::showRewardedVideo() {
    const bool shown = platform::callStaticBool(CLASS_PATH, "sShowRewardedVideoAd", "()Z");
    showingAds.store(shown);
    return shown;
}

bool ChartboostHelper::isRewardedVideoReady() {
    return platform::callStaticBool(CLASS_PATH, "sIsRewardedVideoReady", "()Z");
}

void ChartboostHelper::onInterstitialClose() {
    eng::log("ChartboostHelper::onInterstitialClose");
    // Cleared before the listener runs, so a listener that shows another ad does not have its new
    // flag wiped.
    showingAds.store(false);
    eng::Ref* target = nullptr;
    CloseHandler handler = nullptr;
    {
        // Called outside the lock, so the listener may set a new listener.
        std::lock_guard lock(listenerMutex);
        // Both fields are copied under one lock, so target and handler come from the same
        // registration.
        target = closeTarget;
        handler = closeHandler;
    }
    if (target != nullptr && handler != nullptr) {
        (target->*handler)();
    }
}

void ChartboostHelper::onRewaredVideoAdsRecieved(int /*amount*/) {}
