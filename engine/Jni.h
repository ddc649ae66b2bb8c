#pragma once
// Calls into the platform side through JNI: static-method lookup by class path, name and
// signature. A VM is registered by JNI_OnLoad when a JVM loads the game's library (a device), by
// the desktop host when it embeds one, or not at all; without a VM every lookup reports failure
// and the callers skip the call. libjvm is never linked: an embedded VM is loaded with dlopen.

#include <jni.h>

#include <cstdarg>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

namespace eng {

struct JniMethodInfo {
    JNIEnv* env = nullptr;
    jclass classID = nullptr; // a local reference the caller deletes
    jmethodID methodID = nullptr;
};

// How to start an embedded VM.
struct JavaVmSettings {
    std::string libjvmPath;           // absolute path of libjvm.so
    std::vector<std::string> options; // "-Djava.class.path=...", "-Xcheck:jni", ...
    // Receives everything the VM itself prints (its warnings included); null keeps its stdout.
    jint(JNICALL* vfprintfHook)(FILE* stream, const char* format, va_list args) = nullptr;
};

class JniHelper {
  public:
    // Registers the VM (JNI_OnLoad on a device, an embedded VM on the desktop); null unregisters.
    static void setJavaVM(JavaVM* vm);
    static JavaVM* getJavaVM();
    // The environment of the calling thread, or none without a VM. A thread the VM does not know
    // is attached as a daemon and detached again when it ends.
    static JNIEnv* getEnv();
    // Fills info and returns true when the class and the static method exist; false otherwise
    // (no VM, no class, no method, another signature), with the pending Java exception cleared.
    static bool getStaticMethodInfo(JniMethodInfo& info, const std::string& classPath,
                                    const std::string& method, const std::string& signature);
    // A new local Java string holding text decoded as UTF-8; every byte sequence that is not
    // UTF-8 becomes U+FFFD, so no input can upset the VM. Null (exception cleared) only when the
    // VM is out of memory.
    static jstring newString(JNIEnv* env, std::string_view text);
    // Clears a pending Java exception after describing it on stderr; true when there was one.
    static bool clearException(JNIEnv* env);

    // Loads libjvm and creates a VM with the settings, then registers it. One VM per process:
    // a second call fails. Returns the VM, or null with a reason in error (nothing registered).
    static JavaVM* createJavaVM(const JavaVmSettings& settings, std::string& error);
};

// UTF-8 to UTF-16. Invalid input (stray continuation bytes, truncated or overlong sequences,
// encoded surrogates, values above U+10FFFF) yields one U+FFFD per maximal invalid subpart.
std::u16string utf8ToUtf16(std::string_view bytes);
// UTF-16 to UTF-8, the way back; a lone surrogate becomes U+FFFD.
std::string utf16ToUtf8(std::u16string_view units);

} // namespace eng
