#pragma once
// The one way the bridges reach the platform side: look the static method up, convert the
// arguments, call, and release every local reference whatever happens. A method that cannot be
// found makes the call a silent no-op (false for a bool method).

#include "engine/Jni.h"

#include <cstdint>
#include <string>
#include <tuple>
#include <utility>

namespace platform {

// A Java string argument, deleted when the call is over.
class JavaStringArg {
  public:
    JavaStringArg(JNIEnv* env, const std::string& text)
        : env(env), ref(eng::JniHelper::newString(env, text)) {}
    JavaStringArg(JavaStringArg&& other) noexcept : env(other.env), ref(std::exchange(other.ref, nullptr)) {}
    JavaStringArg(const JavaStringArg&) = delete;
    JavaStringArg& operator=(const JavaStringArg&) = delete;
    JavaStringArg& operator=(JavaStringArg&&) = delete;
    ~JavaStringArg() {
        if (ref != nullptr) {
            env->DeleteLocalRef(ref);
        }
    }
    bool valid() const { return ref != nullptr; }
    jvalue get() const {
        jvalue value{};
        value.l = ref;
        return value;
    }

  private:
    JNIEnv* env;
    jstring ref;
};

// A primitive argument: 64-bit integers travel as Java long, floats as Java float.
class JavaPrimitiveArg {
  public:
    explicit JavaPrimitiveArg(jvalue value) : value(value) {}
    bool valid() const { return true; }
    jvalue get() const { return value; }

  private:
    jvalue value;
};

inline JavaStringArg toJava(JNIEnv* env, const std::string& text) {
    return JavaStringArg(env, text);
}
inline JavaPrimitiveArg toJava(JNIEnv*, std::int64_t number) {
    jvalue value{};
    value.j = number;
    return JavaPrimitiveArg(value);
}
inline JavaPrimitiveArg toJava(JNIEnv*, float number) {
    jvalue value{};
    value.f = number;
    return JavaPrimitiveArg(value);
}

// Calls the static method with the arguments in the given order. Returns false when the method
// cannot be found, an argument cannot be made or the method throws; otherwise true, with the
// method's boolean answer in *answer for a "Z" method.
template <typename... Args>
bool callStatic(const char* classPath, const char* method, const char* signature, bool* answer,
                const Args&... args) {
    eng::JniMethodInfo info;
    if (!eng::JniHelper::getStaticMethodInfo(info, classPath, method, signature)) {
        return false;
    }
    JNIEnv* env = info.env;
    bool called = false;
    {
        // Braced initialisation converts the arguments left to right.
        std::tuple<decltype(toJava(env, args))...> converted{toJava(env, args)...};
        const bool allValid =
            std::apply([](const auto&... arg) { return (true && ... && arg.valid()); }, converted);
        if (allValid) {
            std::apply(
                [&](const auto&... arg) {
                    // One spare element keeps the array non-empty for methods without arguments.
                    const jvalue list[sizeof...(Args) + 1] = {arg.get()..., jvalue{}};
                    if (answer != nullptr) {
                        *answer =
                            env->CallStaticBooleanMethodA(info.classID, info.methodID, list) == JNI_TRUE;
                    } else {
                        env->CallStaticVoidMethodA(info.classID, info.methodID, list);
                    }
                },
                converted);
            called = !eng::JniHelper::clearException(env);
        }
    }
    env->DeleteLocalRef(info.classID);
    if (!called && answer != nullptr) {
        *answer = false;
    }
    return called;
}

} // namespace platform

namespace platform {

template <typename... Args>
void callStaticVoid(const char* classPath, const char* method, const char* signature, const Args&... args) {
    callStatic(classPath, method, signature, nullptr, args...);
}

// The method's answer; false when it cannot be called.
template <typename... Args>
bool callStaticBool(const char* classPath, const char* method, const char* signature, const Args&... args) {
    bool answer = false;
    callStatic(classPath, method, signature, &answer, args...);
    return answer;
}

} // namespace platform
