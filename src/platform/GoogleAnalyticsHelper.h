#pragma once
// The analytics bridge: screen views and events reach the platform side, which owns the
// analytics library. The app name, version and tracking id are kept for the platform side's
// set-up; no call sends them. A function-local static instance.

#include <cstdint>
#include <string>

class GoogleAnalyticsHelper {
  public:
    static GoogleAnalyticsHelper* getInstance();
    virtual ~GoogleAnalyticsHelper() = default;

    void sendScreenView(const std::string& screenName);
    void sendEvent(const std::string& category, const std::string& action, const std::string& label,
                   std::int64_t value);
    void startSession(const std::string& name);
    // Sessions end on the platform side by themselves: nothing is sent.
    void endSession(const std::string& name);

    const std::string& getAppName() const { return appName; }
    void setAppName(const std::string& name) { appName = name; }
    const std::string& getAppVersion() const { return appVersion; }
    void setAppVersion(const std::string& version) { appVersion = version; }
    const std::string& getTrackingId() const { return trackingId; }
    void setTrackingId(const std::string& id) { trackingId = id; }

    GoogleAnalyticsHelper(const GoogleAnalyticsHelper&) = delete;
    GoogleAnalyticsHelper& operator=(const GoogleAnalyticsHelper&) = delete;

  protected:
    GoogleAnalyticsHelper() = default;

  private:
    std::string appName = "My App";
    std::string appVersion = "1.0";
    std::string trackingId = VELTRANE_GA_TRACKING_ID; // a build setting
};
