/*
 * Receives two events from the Java ad class and hands each to the ChartboostHelper singleton,
 * with registerNativeCallbacks tying the functions to that class by name and signature.
 */
#include "platform/NativeCallbacks.h"

#include "platform/ChartboostHelper.h"

extern "C" {

JNIEXPORT void JNICALL Java_com_zarn_ads_ChartboostHelper_nativeInterstitialClosed(JNIEnv* /*env*/,
                                                                                   jobject /*caller*/) {
    ChartboostHelper::getInstance()->onInterstitialClose();
}

JNIEXPORT void JNICALL Java_com_zarn_ads_ChartboostHelper_nativeRewardedChipsReceived(JNIEnv* /*env*/,
                                                                                      jobject /*caller*/,
                                                                                      jint amount) {
    ChartboostHelper::getInstance()->onRewaredVideoAdsRecieved(amount);
}

} // extern "C"

namespace platform {

bool registerNativeCallbacks(JNIEnv* env) {
    jclass adClass = env->FindClass("com/zarn/ads/ChartboostHelper");
    if (adClass == nullptr) {
        // A failed FindClass leaves a Java exception pending, which must be cleared before the
        // caller goes on using JNI.
        env->ExceptionClear();
        return false;
    }
    // Name and signature must both match the Java declaration: "(I)V" takes one int and returns
    // nothing, hence the single jint parameter.
    const JNINativeMethod methods[] = {
        {const_cast<char*>("nativeInterstitialClosed"), const_cast<char*>("()V"),
         reinterpret_cast<void*>(&Java_com_zarn_ads_ChartboostHelper_nativeInterstitialClosed)},
        {const_cast<char*>("nativeRewardedChipsReceived"), const_cast<char*>("(I)V"),
         reinterpret_cast<void*>(&Java_com_zarn_ads_ChartboostHelper_nativeRewardedChipsReceived)},
    };
    // The count 2 must follow the length of the methods array.
    const bool registered = env->RegisterNatives(adClass, methods, 2) == JNI_OK;
    if (!registered) {
        env->ExceptionClear();
    }
    env->DeleteLocalRef(adClass);
    return registered;
}

} // namespace platform
