#pragma once
// The two native methods of the platform-side ad class "com/zarn/ads/ChartboostHelper". A JVM
// that loads the game as a library finds them by their exported names; an embedded VM (desktop,
// tests) finds nothing in the executable, so the host registers them explicitly.

#include <jni.h>

extern "C" {
JNIEXPORT void JNICALL Java_com_zarn_ads_ChartboostHelper_nativeInterstitialClosed(JNIEnv* env,
                                                                                   jobject caller);
JNIEXPORT void JNICALL Java_com_zarn_ads_ChartboostHelper_nativeRewardedChipsReceived(JNIEnv* env,
                                                                                      jobject caller,
                                                                                      jint amount);
}

namespace platform {

// Binds both entry points to the ad class's native methods. False (exception cleared) when the
// class or either native method is missing: the platform side then cannot call back.
bool registerNativeCallbacks(JNIEnv* env);

} // namespace platform
