#pragma once
// The utility bridge: rating the app and composing a feedback mail are the platform side's work.
// The device queries answer an empty text (the game shows no device information). A
// function-local static instance without state.

#include <string>

class UtilityHelper {
  public:
    static UtilityHelper* getInstance();

    void rateUs();
    void sendFeedback(const std::string& mailAddress, const std::string& subject);
    std::string getSystemVersion() const { return {}; }
    std::string getDeviceName() const { return {}; }
    std::string getDeviceModel() const { return {}; }

    UtilityHelper(const UtilityHelper&) = delete;
    UtilityHelper& operator=(const UtilityHelper&) = delete;

  private:
    UtilityHelper() = default;
};
