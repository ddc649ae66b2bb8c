#include "engine/Jni.h"

#include <dlfcn.h>

#include <atomic>
#include <clocale>
#include <deque>
#include <mutex>

namespace eng {

namespace {

std::atomic<JavaVM*> registeredVm{nullptr};

// Threads we attach ourselves are detached when they end; a thread the VM already knew (the one
// that created it, or a Java thread on a device) is left alone.
struct AttachedThread {
    JavaVM* vm = nullptr;
    ~AttachedThread() {
        if (vm != nullptr) {
            vm->DetachCurrentThread();
        }
    }
};
thread_local AttachedThread attachedThread;

void appendUnit(std::u16string& out, char32_t codePoint) {
    if (codePoint < 0x10000) {
        out.push_back(static_cast<char16_t>(codePoint));
        return;
    }
    codePoint -= 0x10000;
    out.push_back(static_cast<char16_t>(0xD800 + (codePoint >> 10)));
    out.push_back(static_cast<char16_t>(0xDC00 + (codePoint & 0x3FF)));
}

} // namespace

std::string utf16ToUtf8(std::u16string_view units) {
    std::string out;
    out.reserve(units.size());
    for (size_t i = 0; i < units.size(); ++i) {
        char32_t c = units[i];
        if (c >= 0xD800 && c < 0xDC00 && i + 1 < units.size() && units[i + 1] >= 0xDC00 &&
            units[i + 1] < 0xE000) {
            c = 0x10000 + ((c - 0xD800) << 10) + (units[i + 1] - 0xDC00);
            ++i;
        } else if (c >= 0xD800 && c < 0xE000) {
            c = 0xFFFD;
        }
        if (c < 0x80) {
            out += static_cast<char>(c);
        } else if (c < 0x800) {
            out += static_cast<char>(0xC0 | (c >> 6));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else if (c < 0x10000) {
            out += static_cast<char>(0xE0 | (c >> 12));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else {
            out += static_cast<char>(0xF0 | (c >> 18));
            out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return out;
}

std::u16string utf8ToUtf16(std::string_view bytes) {
    constexpr char16_t REPLACEMENT = 0xFFFD;
    std::u16string out;
    out.reserve(bytes.size());
    // The decoder of the WHATWG encoding standard: the bounds of the next continuation byte
    // exclude overlong forms, surrogates and values above U+10FFFF as early as possible, so each
    // maximal invalid subpart becomes exactly one replacement character.
    char32_t codePoint = 0;
    int needed = 0;
    int seen = 0;
    unsigned char lower = 0x80;
    unsigned char upper = 0xBF;
    std::size_t i = 0;
    while (i < bytes.size()) {
        const auto byte = static_cast<unsigned char>(bytes[i]);
        if (needed == 0) {
            ++i;
            if (byte <= 0x7F) {
                out.push_back(byte);
            } else if (byte >= 0xC2 && byte <= 0xDF) {
                needed = 1;
                codePoint = byte & 0x1F;
            } else if (byte >= 0xE0 && byte <= 0xEF) {
                lower = byte == 0xE0 ? 0xA0 : 0x80;
                upper = byte == 0xED ? 0x9F : 0xBF;
                needed = 2;
                codePoint = byte & 0x0F;
            } else if (byte >= 0xF0 && byte <= 0xF4) {
                lower = byte == 0xF0 ? 0x90 : 0x80;
                upper = byte == 0xF4 ? 0x8F : 0xBF;
                needed = 3;
                codePoint = byte & 0x07;
            } else {
                out.push_back(REPLACEMENT);
            }
            continue;
        }
        if (byte < lower || byte > upper) {
            // The byte is not consumed: it may start the next character.
            out.push_back(REPLACEMENT);
            needed = seen = 0;
            codePoint = 0;
            lower = 0x80;
            upper = 0xBF;
            continue;
        }
        ++i;
        lower = 0x80;
        upper = 0xBF;
        codePoint = (codePoint << 6) | (byte & 0x3F);
        if (++seen == needed) {
            appendUnit(out, codePoint);
            needed = seen = 0;
            codePoint = 0;
        }
    }
    if (needed != 0) {
        out.push_back(REPLACEMENT);
    }
    return out;
}

void JniHelper::setJavaVM(JavaVM* vm) {
    registeredVm.store(vm);
}

JavaVM* JniHelper::getJavaVM() {
    return registeredVm.load();
}

JNIEnv* JniHelper::getEnv() {
    JavaVM* vm = registeredVm.load();
    if (vm == nullptr) {
        return nullptr;
    }
    void* env = nullptr;
    const jint status = vm->GetEnv(&env, JNI_VERSION_1_6);
    if (status == JNI_OK) {
        return static_cast<JNIEnv*>(env);
    }
    if (status != JNI_EDETACHED) {
        return nullptr;
    }
    // A daemon thread never holds up the VM's shutdown.
    if (vm->AttachCurrentThreadAsDaemon(&env, nullptr) != JNI_OK) {
        return nullptr;
    }
    attachedThread.vm = vm;
    return static_cast<JNIEnv*>(env);
}

bool JniHelper::getStaticMethodInfo(JniMethodInfo& info, const std::string& classPath,
                                    const std::string& method, const std::string& signature) {
    info = JniMethodInfo{};
    JNIEnv* env = getEnv();
    if (env == nullptr) {
        return false;
    }
    // A missing class or method is an expected outcome (a platform side without it), not an
    // error worth a stack trace: clear the exception quietly.
    jclass classID = env->FindClass(classPath.c_str());
    if (classID == nullptr) {
        env->ExceptionClear();
        return false;
    }
    jmethodID methodID = env->GetStaticMethodID(classID, method.c_str(), signature.c_str());
    if (methodID == nullptr) {
        env->ExceptionClear();
        env->DeleteLocalRef(classID);
        return false;
    }
    info.env = env;
    info.classID = classID;
    info.methodID = methodID;
    return true;
}

jstring JniHelper::newString(JNIEnv* env, std::string_view text) {
    // NewStringUTF wants modified UTF-8 and is undefined for anything else (a 4-byte character,
    // a stray byte): go through UTF-16, which every byte string decodes to.
    const std::u16string units = utf8ToUtf16(text);
    static_assert(sizeof(jchar) == sizeof(char16_t));
    jstring result =
        env->NewString(reinterpret_cast<const jchar*>(units.data()), static_cast<jsize>(units.size()));
    if (result == nullptr) {
        env->ExceptionClear();
    }
    return result;
}

bool JniHelper::clearException(JNIEnv* env) {
    if (!env->ExceptionCheck()) {
        return false;
    }
    env->ExceptionDescribe();
    env->ExceptionClear();
    return true;
}

JavaVM* JniHelper::createJavaVM(const JavaVmSettings& settings, std::string& error) {
    static std::mutex mutex;
    static bool attempted = false;
    // The VM may keep pointers to its option texts: they live as long as the process.
    static std::deque<std::string> optionTexts;

    std::lock_guard lock(mutex);
    if (attempted) {
        error = "a Java VM was already created in this process";
        return nullptr;
    }
    void* library = dlopen(settings.libjvmPath.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (library == nullptr) {
        const char* reason = dlerror();
        error = "cannot load " + settings.libjvmPath + ": " + (reason != nullptr ? reason : "unknown reason");
        return nullptr;
    }
    using CreateFunction = decltype(&JNI_CreateJavaVM);
    auto create = reinterpret_cast<CreateFunction>(dlsym(library, "JNI_CreateJavaVM"));
    if (create == nullptr) {
        error = settings.libjvmPath + " has no JNI_CreateJavaVM";
        dlclose(library);
        return nullptr;
    }

    std::vector<JavaVMOption> options;
    for (const std::string& text : settings.options) {
        optionTexts.push_back(text);
        options.push_back(JavaVMOption{optionTexts.back().data(), nullptr});
    }
    if (settings.vfprintfHook != nullptr) {
        optionTexts.emplace_back("vfprintf");
        options.push_back(
            JavaVMOption{optionTexts.back().data(), reinterpret_cast<void*>(settings.vfprintfHook)});
    }
    JavaVMInitArgs args{};
    args.version = JNI_VERSION_1_8;
    args.nOptions = static_cast<jint>(options.size());
    args.options = options.data();
    args.ignoreUnrecognized = JNI_FALSE;

    // HotSpot refuses a second creation even after a failed one, so one attempt is all there is.
    attempted = true;
    JavaVM* vm = nullptr;
    void* env = nullptr;
    // HotSpot sets the process's C locale from the environment while it starts; under a locale
    // with a decimal comma the game's printf and strtof would then write "1,5" into its JSON and
    // read "0.5" in a script as 0. The game relies on the C locale, so it gets it back.
    const char* current = std::setlocale(LC_ALL, nullptr);
    const std::string locale = current != nullptr ? current : "C";
    const jint status = create(&vm, &env, &args);
    std::setlocale(LC_ALL, locale.c_str());
    if (status != JNI_OK || vm == nullptr) {
        error = "JNI_CreateJavaVM failed with status " + std::to_string(status);
        return nullptr;
    }
    // The library stays loaded for the rest of the process: the VM runs from it.
    setJavaVM(vm);
    return vm;
}

} // namespace eng

// A JVM that loads the game's library (System.loadLibrary on a device) calls this first.
extern "C" JNIEXPORT jint JNICALL JNI_OnLoad(JavaVM* vm, void* /*reserved*/) {
    eng::JniHelper::setJavaVM(vm);
    return JNI_VERSION_1_6;
}
