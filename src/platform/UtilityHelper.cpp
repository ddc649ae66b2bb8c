#include "platform/UtilityHelper.h"

#include "platform/JniCall.h"

namespace {
constexpr const char* kClassPath = "com/zarn/plugin/UtilityHelper";
}

UtilityHelper* UtilityHelper::getInstance() {
    static UtilityHelper instance;
    return &instance;
}

void UtilityHelper::rateUs() {
    platform::callStaticVoid(kClassPath, "sRateUs", "()V");
}

void UtilityHelper::sendFeedback(const std::string& mailAddress, const std::string& subject) {
    platform::callStaticVoid(kClassPath, "sSendFeedback", "(Ljava/lang/String;Ljava/lang/String;)V",
                             mailAddress, subject);
}
