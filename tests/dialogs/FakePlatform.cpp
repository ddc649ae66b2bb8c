/*
 * Plays the Java side of the JNI bridge with hand-filled function tables, so native code can make
 * its calls without a Java VM. install() hands the fake VM to JniHelper; the VM gives out fakeEnv,
 * whose lookups accept only what METHODS lists and whose call functions turn each call into a line
 * of text. takeCalls() hands those lines over and empties the list. The recorded calls, the
 * reference count and the exception flag are globals of the process without a lock, so calls must
 * come from one thread at a time.
 */
#include "FakePlatform.h"

#include <jni.h>

#include <deque>
#include <set>
#include <string_view>

#include "engine/Jni.h"

namespace dialogtest {

namespace {

// What the platform side offers: the wire form of the four bridge classes.
struct Method {
    std::string classPath, name, signature;
};
// A method ID is the address of an entry here, so the entries must not move or change while IDs
// are in use. A method that is not listed with its exact signature cannot be looked up.
const std::deque<Method> METHODS = {
    {"com/zarn/plugin/GoogleAnalyticsHelper", "sSendScreenView", "(Ljava/lang/String;)V"},
    {"com/zarn/plugin/GoogleAnalyticsHelper", "sSendEvent",
     "(Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;J)V"},
    {"com/zarn/plugin/GoogleAnalyticsHelper", "sStartSession", "(Ljava/lang/String;)V"},
    {"com/zarn/plugin/UtilityHelper", "sRateUs", "()V"},
    {"com/zarn/plugin/UtilityHelper", "sSendFeedback", "(Ljava/lang/String;Ljava/lang/String;)V"},
    {"com/zarn/plugin/GameServiceHelper", "sShowLeaderboards", "()V"},
    {"com/zarn/plugin/GameServiceHelper", "sSubmitScore", "(JLjava/lang/String;)V"},
    {"com/zarn/plugin/GameServiceHelper", "sShowAchievements", "()V"},
    {"com/zarn/plugin/GameServiceHelper", "sReportAchievement", "(Ljava/lang/String;F)V"},
    {"com/zarn/ads/ChartboostHelper", "sShowInterstitial", "()Z"},
    {"com/zarn/ads/ChartboostHelper", "sShowRewardedVideoAd", "()Z"},
    {"com/zarn/ads/ChartboostHelper", "sIsRewardedVideoReady", "()Z"},
};

// Derives from the JNI type so that a pointer can pass as a jclass and be cast back. The base has
// no virtual destructor, so deletion has to go through this type.
struct FakeClass : _jclass {
    std::string path;
};
struct FakeString : _jstring {
    std::string utf8;
};

std::vector<std::string> calls;
// deleteLocalRef gets a plain jobject; membership here tells it which type to cast to and delete.
std::set<const _jobject*> strings; // the live references that are strings
// Goes up in findClass and newString and down in deleteLocalRef. Method IDs are not references and
// do not count.
int live = 0;
bool pendingException = false;

std::string toUtf8(const jchar* units, jsize length) {
    return eng::utf16ToUtf8(
        std::u16string_view(reinterpret_cast<const char16_t*>(units), static_cast<size_t>(length)));
}

jclass JNICALL findClass(JNIEnv*, const char* name) {
    for (const Method& m : METHODS) {
        if (m.classPath == name) {
            ++live;
            auto* cls = new FakeClass();
            cls->path = name;
            return cls;
        }
    }
    // Stays set until exceptionClear, as a pending exception does in a real VM.
    pendingException = true; // NoClassDefFoundError
    return nullptr;
}

jmethodID JNICALL getStaticMethodID(JNIEnv*, jclass cls, const char* name, const char* signature) {
    const std::string& path = static_cast<FakeClass*>(cls)->path;
    for (const Method& m : METHODS) {
        // The signature has to match too: sSubmitScore with "(J)V" is not found, because the entry
        // also takes a string.
        if (m.classPath == path && m.name == name && m.signature == signature) {
            return reinterpret_cast<jmethodID>(const_cast<Method*>(&m));
        }
    }
    pendingException = true; // NoSuchMethodError
    return nullptr;
}

void JNICALL deleteLocalRef(JNIEnv*, jobject ref) {
    // JNI allows deleting a null reference, so it must not change the count.
    if (ref == nullptr) {
        return;
    }
    --live;
    if (strings.erase(ref) > 0) {
        delete static_cast<FakeString*>(ref);
    } else {
        delete static_cast<FakeClass*>(ref);
    }
}

jstring JNICALL newString(JNIEnv*, const jchar* units, jsize length) {
    ++live;
    auto* s = new FakeString();
    s->utf8 = toUtf8(units, length);
    strings.insert(s);
    return s;
}

void JNICALL exceptionClear(JNIEnv*) {
    pendingException = false;
}
jboolean JNICALL exceptionCheck(JNIEnv*) {
    return pendingException ? JNI_TRUE : JNI_FALSE;
}
void JNICALL exceptionDescribe(JNIEnv*) {}

// Records "Class.method(arg, ...)" with the arguments decoded by the method's signature.
void record(jclass cls, jmethodID id, const jvalue* args) {
    const Method& m = *reinterpret_cast<const Method*>(id);
    const std::string& path = static_cast<FakeClass*>(cls)->path;
    std::string line = path.substr(path.rfind('/') + 1) + "." + m.name + "(";
    size_t arg = 0;
    // Starts behind the '(' and stops at the ')', so the return type is never read. With
    // "(JLjava/lang/String;)V" and the values 1234 and "x", J gives 1234, L gives "x" and jumps to
    // the ';', and the next step meets the ')'. The line becomes
    // GameServiceHelper.sSubmitScore(1234, "x").
    for (size_t i = 1; i < m.signature.size() && m.signature[i] != ')'; ++i, ++arg) {
        if (arg > 0) {
            line += ", ";
        }
        switch (m.signature[i]) {
        case 'J':
            line += std::to_string(static_cast<long long>(args[arg].j));
            break;
        case 'F':
            // std::to_string writes six decimals, so 50 is recorded as 50.000000.
            line += std::to_string(args[arg].f);
            break;
        case 'L':
            // Treats every object argument as a string, which holds for the signatures in METHODS;
            // another object type would need its own case.
            line += "\"" + static_cast<FakeString*>(args[arg].l)->utf8 + "\"";
            i = m.signature.find(';', i);
            break;
        default:
            line += "?";
        }
    }
    calls.push_back(line + ")");
}

void JNICALL callStaticVoidMethodA(JNIEnv*, jclass cls, jmethodID id, const jvalue* args) {
    record(cls, id, args);
}

jboolean JNICALL callStaticBooleanMethodA(JNIEnv*, jclass cls, jmethodID id, const jvalue* args) {
    record(cls, id, args);
    // Every boolean method answers false, so callers take the path where no ad is ready or shown.
    return JNI_FALSE;
}

JNINativeInterface_ makeEnvTable() {
    // Entries not filled in below stay null, so native code that uses another JNI function needs
    // one added here. Static calls are served only in the form that takes a jvalue array.
    JNINativeInterface_ table{};
    table.FindClass = findClass;
    table.GetStaticMethodID = getStaticMethodID;
    table.DeleteLocalRef = deleteLocalRef;
    table.NewString = newString;
    table.ExceptionClear = exceptionClear;
    table.ExceptionCheck = exceptionCheck;
    table.ExceptionDescribe = exceptionDescribe;
    table.CallStaticVoidMethodA = callStaticVoidMethodA;
    table.CallStaticBooleanMethodA = callStaticBooleanMethodA;
    return table;
}

const JNINativeInterface_ envTable = makeEnvTable();
JNIEnv fakeEnv{&envTable};

// Reports the calling thread as attached, whatever version is asked for.
jint JNICALL getEnv(JavaVM*, void** env, jint) {
    *env = &fakeEnv;
    return JNI_OK;
}
jint JNICALL attach(JavaVM*, void** env, void*) {
    *env = &fakeEnv;
    return JNI_OK;
}
jint JNICALL detach(JavaVM*) {
    return JNI_OK;
}

JNIInvokeInterface_ makeVmTable() {
    JNIInvokeInterface_ table{};
    table.GetEnv = getEnv;
    table.AttachCurrentThreadAsDaemon = attach;
    table.DetachCurrentThread = detach;
    return table;
}

const JNIInvokeInterface_ vmTable = makeVmTable();
JavaVM fakeVm{&vmTable};

} // namespace

FakePlatform& FakePlatform::install() {
    static FakePlatform platform;
    eng::JniHelper::setJavaVM(&fakeVm);
    // Drops lines left by an earlier user. The reference count is not reset, so references still
    // held from before stay in it.
    calls.clear();
    return platform;
}

void FakePlatform::uninstall() {
    eng::JniHelper::setJavaVM(nullptr);
}

std::vector<std::string> FakePlatform::takeCalls() {
    std::vector<std::string> taken;
    // The swap leaves calls empty, so each take returns only what was recorded since the last one.
    taken.swap(calls);
    return taken;
}

int FakePlatform::liveReferences() const {
    return live;
}

} // namespace dialogtest
