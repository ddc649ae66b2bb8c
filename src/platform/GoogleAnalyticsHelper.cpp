/*
 * Forwards screen views, events and session starts to static Java methods through callStaticVoid,
 * which reports nothing back. Every signature string must agree with the C++ arguments in number,
 * type and order, since the values travel in an untyped jvalue array.
 */
#include "platform/GoogleAnalyticsHelper.h"

#include "platform/JniCall.h"

namespace {
constexpr const char* CLASS_PATH = "com/zarn/plugin/GoogleAnalyticsHelper";
}

GoogleAnalyticsHelper* GoogleAnalyticsHelper::getInstance() {
    static GoogleAnalyticsHelper instance;
    return &instance;
}

void GoogleAnalyticsHelper::sendScreenView(const std::string& screenName) {
    platform::callStaticVoid(CLASS_PATH, "sSendScreenView", "(Ljava/lang/String;)V", screenName);
}

void GoogleAnalyticsHelper::sendEvent(const std::string& category, const std::string& action,
                                      const std::string& label, std::int64_t value) {
    // The J at the end stands for a Java long and fits the 64-bit toJava overload chosen for
    // value.
    platform::callStaticVoid(CLASS_PATH, "sSendEvent",
                             "(Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;J)V", category, action,
                             label, value);
}

void GoogleAnalyticsHelper::startSession(const std::string& name) {
    platform::callStaticVoid(CLASS_PATH, "sStartSession", "(Ljava/lang/String;)V", name);
}

void GoogleAnalyticsHelper::endSession(const std::string& /*name*/) {}
