#pragma once
// The platform side of the browser build. The game's bridges call static Java methods through
// JNI; in the page there is no JVM, so this is a small JavaVM/JNIEnv of our own whose static calls
// go to the page's JavaScript (window.veltranePlatform.call). The bridge code is the same as on a
// device and on the desktop; only the far side differs.

#include <jni.h>

class WebPlatformVm {
  public:
    // The VM to register with eng::JniHelper::setJavaVM. Lives as long as the process.
    static JavaVM* getJavaVM();
};
