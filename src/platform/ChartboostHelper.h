#pragma once
// The ad bridge to the platform side's ad network (interstitials and rewarded videos). The game
// shows no ads; the bridge is set up by the loading screen and answers the two native callbacks.
// Created by the first getInstance() and never destroyed. The native callbacks may arrive on any
// thread: they touch only the showing flag (atomic) and the close listener (locked).

#include "engine/Ref.h"

#include <atomic>
#include <mutex>

class ChartboostHelper {
  public:
    // A member operation of the listener's target, called when an interstitial closes.
    using CloseHandler = void (eng::Ref::*)();

    static ChartboostHelper* getInstance();

    // Clears the close listener and the showing flag; no platform call.
    void initChartboostHelper();
    // The target is not retained: the caller clears the listener before the target goes away.
    // A null target or handler clears it.
    void setInterstitialCloseListener(eng::Ref* target, CloseHandler handler);

    // The platform's answer (true when an ad is shown), which also becomes the showing flag;
    // false, and the flag cleared, when the platform has no such method.
    bool showInterstitial();
    bool showRewardedVideo();
    // The platform's answer; false without the method. The showing flag is untouched.
    bool isRewardedVideoReady();
    bool isShowingAds() const { return showingAds.load(); }

    // The platform reports a closed interstitial: log line, flag cleared, listener called.
    void onInterstitialClose();
    // The platform reports a watched rewarded video: the game grants no reward, so the amount
    // is dropped whatever it is.
    void onRewaredVideoAdsRecieved(int amount);

    ChartboostHelper(const ChartboostHelper&) = delete;
    ChartboostHelper& operator=(const ChartboostHelper&) = delete;

  private:
    ChartboostHelper() = default;

    std::mutex listenerMutex;
    eng::Ref* closeTarget = nullptr; // not retained
    CloseHandler closeHandler = nullptr;
    std::atomic<bool> showingAds{false}; // between a successful show and the close report
};
