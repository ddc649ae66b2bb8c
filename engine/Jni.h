#pragma once
// Calls into the platform side through JNI: static-method lookup by class path, name and
// signature. Where there is no Java VM (a desktop run without libjvm, most tests), every lookup
// reports failure and the callers skip the call.

#include <string>

struct JNIEnv_;
struct _jobject;
struct _jmethodID;
struct JavaVM_;

namespace eng {

struct JniMethodInfo {
    JNIEnv_* env = nullptr;
    _jobject* classID = nullptr; // a local reference the caller deletes
    _jmethodID* methodID = nullptr;
};

class JniHelper {
public:
    // Registers the VM (JNI_OnLoad on a device, an embedded VM on the desktop); null unregisters.
    static void setJavaVM(JavaVM_* vm);
    static JavaVM_* getJavaVM();
    // The environment of the calling thread (attaching it if needed), or none without a VM.
    static JNIEnv_* getEnv();
    // Fills info and returns true when the class and the static method exist; false otherwise
    // (no VM, no class, no method), with any pending Java exception cleared.
    static bool getStaticMethodInfo(JniMethodInfo& info, const std::string& classPath, const std::string& method,
                                    const std::string& signature);
};

} // namespace eng
