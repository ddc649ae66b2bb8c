/*
 * Answers JNI lookups from a fixed list of classes and forwards static method calls to a
 * JavaScript object on the page. A caller takes the VM, gets the one shared environment from it,
 * finds a class, then a method of that class, and calls it with arguments that travel as JSON
 * text. Class and method records stay for the whole run, while strings live until DeleteLocalRef.
 * A failed lookup, an unsupported argument type or a throw in the page raises one shared flag,
 * which stays up until ExceptionClear.
 */
#include "web/WebPlatformVm.h"

#include <cstdint>
#include <cstring>
#include <deque>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>

#include <emscripten.h>

#include "engine/Jni.h"
#include "engine/Log.h"

#include "host/JsonWriter.h"

namespace {

// The platform classes the page answers for; FindClass fails for any other, as a JVM would.
constexpr const char* PLATFORM_CLASSES[] = {"com/zarn/plugin/GoogleAnalyticsHelper",
                                            "com/zarn/ads/ChartboostHelper", "com/zarn/plugin/UtilityHelper",
                                            "com/zarn/plugin/GameServiceHelper"};

// Derives from _jclass so that a pointer to the record can itself serve as the jclass handle and
// be cast back without a table.
struct WebClass : _jclass {
    std::string path;
};
struct WebString : _jstring {
    std::u16string text;
};
// Handed out as a jmethodID through reinterpret_cast. The owner pointer can be kept because class
// records are never removed.
struct WebMethod {
    const WebClass* owner;
    std::string name;
    std::string signature;
};

// A deque, since push_back leaves references to existing elements valid; a vector could move them
// and break the handles already given out.
std::deque<WebClass>& classes() {
    static std::deque<WebClass> all;
    return all;
}
std::deque<WebMethod>& methods() {
    static std::deque<WebMethod> all;
    return all;
}
// Strings created and not yet deleted. Membership is tested by address alone, so a handle can be
// looked up before anything is read through it.
std::set<const WebString*>& liveStrings() {
    static std::set<const WebString*> all;
    return all;
}
bool& pendingException() {
    static bool pending = false;
    return pending;
}

// The arguments as a JSON array, read by the method's signature; false for a type the bridges
// never pass (the call is then refused like a missing method).
bool argumentsJson(const WebMethod& method, const jvalue* args, std::string& out) {
    JsonWriter json;
    json.beginArray();
    std::string_view signature = method.signature;
    size_t at = 1; // after '('
    int index = 0;
    while (at < signature.size() && signature[at] != ')') {
        // One argument is used per type in the signature. For (ILjava/lang/String;)V, 'I' at 1
        // takes args[0], 'L' at 2 takes args[1], and the ';' at 19 moves the scan to the ')' at
        // 20.
        const jvalue& value = args[index++];
        switch (signature[at]) {
        case 'Z':
            json.value(value.z != JNI_FALSE);
            ++at;
            break;
        case 'I':
            json.value(static_cast<int>(value.i));
            ++at;
            break;
        case 'J':
            json.value(static_cast<long long>(value.j));
            ++at;
            break;
        case 'F':
            json.value(static_cast<double>(value.f));
            ++at;
            break;
        case 'L': {
            size_t end = signature.find(';', at);
            if (end == std::string_view::npos || signature.substr(at, end - at + 1) != "Ljava/lang/String;") {
                return false;
            }
            const auto* text = static_cast<const WebString*>(value.l);
            // A null reference, or one that is not a live string, reaches the page as null and
            // does not refuse the call.
            if (text == nullptr || liveStrings().count(text) == 0) {
                json.null();
            } else {
                json.value(eng::utf16ToUtf8(text->text));
            }
            at = end + 1;
            break;
        }
        default:
            return false;
        }
    }
    json.endArray();
    out = json.str();
    return true;
}

// Hands one call to the page; its answer is the method's boolean result (0 for void methods).
int callPage(const WebMethod& method, const jvalue* args) {
    std::string json;
    if (!argumentsJson(method, args, json)) {
        // The page is not called at all. The result 0 is not negative, so the flag has to be
        // raised here rather than by the caller.
        pendingException() = true;
        return 0;
    }
    // clang-format off
    return EM_ASM_INT({
        const platform = (typeof window !== 'undefined') ? window.veltranePlatform : undefined;
        if (!platform || typeof platform.call !== 'function') {
            // Without a platform object on the page a call counts as answered false and raises no
            // exception.
            return 0;
        }
        try {
            // The answer is reduced to 1 or 0, which leaves -1 free to mean that the page threw.
            // Parsing sits inside the try too, so bad JSON ends the same way.
            return platform.call(UTF8ToString($0), UTF8ToString($1), JSON.parse(UTF8ToString($2))) ? 1 : 0;
        } catch (e) {
            console.error('platform call failed', e);
            return -1;
        }
    }, method.owner->path.c_str(), method.name.c_str(), json.c_str());
    // clang-format on
}

jclass JNICALL findClass(JNIEnv*, const char* name) {
    // Returning the same record for a repeated name matters: method lookup compares owners by
    // address.
    for (WebClass& known : classes()) {
        if (known.path == name) {
            return &known;
        }
    }
    for (const char* path : PLATFORM_CLASSES) {
        if (std::strcmp(path, name) == 0) {
            classes().push_back(WebClass{});
            classes().back().path = path;
            return &classes().back();
        }
    }
    pendingException() = true; // NoClassDefFoundError
    return nullptr;
}

jmethodID JNICALL getStaticMethodID(JNIEnv*, jclass owner, const char* name, const char* signature) {
    if (owner == nullptr || signature == nullptr || signature[0] != '(') {
        pendingException() = true;
        return nullptr;
    }
    for (WebMethod& known : methods()) {
        if (known.owner == owner && known.name == name && known.signature == signature) {
            return reinterpret_cast<jmethodID>(&known);
        }
    }
    // The name is not checked against the page here; only a call reaches it.
    methods().push_back(WebMethod{static_cast<const WebClass*>(owner), name, signature});
    return reinterpret_cast<jmethodID>(&methods().back());
}

void JNICALL callStaticVoidMethodA(JNIEnv*, jclass, jmethodID method, const jvalue* args) {
    if (callPage(*reinterpret_cast<const WebMethod*>(method), args) < 0) {
        pendingException() = true;
    }
}

jboolean JNICALL callStaticBooleanMethodA(JNIEnv*, jclass, jmethodID method, const jvalue* args) {
    int answer = callPage(*reinterpret_cast<const WebMethod*>(method), args);
    if (answer < 0) {
        pendingException() = true;
        return JNI_FALSE;
    }
    return answer != 0 ? JNI_TRUE : JNI_FALSE;
}

jstring JNICALL newString(JNIEnv*, const jchar* units, jsize length) {
    auto* text = new WebString();
    text->text.assign(reinterpret_cast<const char16_t*>(units), static_cast<size_t>(length));
    liveStrings().insert(text);
    return text;
}

void JNICALL deleteLocalRef(JNIEnv*, jobject ref) {
    // The cast only yields an address to look up, so a class handle or null is left alone; delete
    // runs only when the address was in the set.
    auto* text = static_cast<WebString*>(ref);
    // Classes are kept for the whole run; only strings are ever freed.
    if (liveStrings().erase(text) != 0) {
        delete text;
    }
}

jboolean JNICALL exceptionCheck(JNIEnv*) {
    return pendingException() ? JNI_TRUE : JNI_FALSE;
}
void JNICALL exceptionClear(JNIEnv*) {
    pendingException() = false;
}
void JNICALL exceptionDescribe(JNIEnv*) {
    if (pendingException()) {
        eng::log("platform call failed in the page");
    }
}

JNIEnv* environment() {
    static JNINativeInterface_ table = [] {
        // Value initialisation leaves the other entries null, so bridge code can use just the
        // functions assigned below.
        JNINativeInterface_ functions{};
        functions.FindClass = findClass;
        functions.GetStaticMethodID = getStaticMethodID;
        functions.CallStaticVoidMethodA = callStaticVoidMethodA;
        functions.CallStaticBooleanMethodA = callStaticBooleanMethodA;
        functions.NewString = newString;
        functions.DeleteLocalRef = deleteLocalRef;
        functions.ExceptionCheck = exceptionCheck;
        functions.ExceptionClear = exceptionClear;
        functions.ExceptionDescribe = exceptionDescribe;
        return functions;
    }();
    static JNIEnv env{&table};
    return &env;
}

jint JNICALL getEnv(JavaVM*, void** env, jint) {
    *env = environment();
    return JNI_OK;
}
jint JNICALL attachCurrentThread(JavaVM*, void** env, void*) {
    *env = environment();
    return JNI_OK;
}
jint JNICALL detachCurrentThread(JavaVM*) {
    return JNI_OK;
}

} // namespace

JavaVM* WebPlatformVm::getJavaVM() {
    static JNIInvokeInterface_ table = [] {
        JNIInvokeInterface_ functions{};
        functions.GetEnv = getEnv;
        functions.AttachCurrentThread = attachCurrentThread;
        functions.AttachCurrentThreadAsDaemon = attachCurrentThread;
        functions.DetachCurrentThread = detachCurrentThread;
        return functions;
    }();
    static JavaVM vm{&table};
    return &vm;
}
