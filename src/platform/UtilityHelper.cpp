/*
 * Passes rating and feedback requests to static Java methods without reporting whether the call
 * went through; mail address comes before subject, and Java receives them in that order.
 */
#include "platform/UtilityHelper.h"

#include "platform/JniCall.h"

namespace {
constexpr const char* CLASS_PATH = "com/zarn/plugin/UtilityHelper";
}

UtilityHelper* UtilityHelper::getInstance() {
    static UtilityHelper instance;
    return &instance;
}

void UtilityHelper::rateUs() {
    platform::callStaticVoid(CLASS_PATH, "sRateUs", "()V");
}

void UtilityHelper::sendFeedback(const std::string& mailAddress, const std::string& subject) {
    platform::callStaticVoid(CLASS_PATH, "sSendFeedback", "(Ljava/lang/String;Ljava/lang/String;)V",
                             mailAddress, subject);
}
