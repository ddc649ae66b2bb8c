/*
 * Keeps one Java VM for the whole test process and lets C++ tests steer and read a recorder class
 * on the Java side. JvmEnvironment::SetUp has to come first: it creates the VM and stores it in
 * theVm, from which env() gets the JNIEnv that the helpers work with. Text the VM prints passes
 * through captureOutput into a buffer under a mutex, and takeJvmOutput empties it. JniTest resets
 * the recorder and that buffer before a test, then fails the test if an exception is pending or
 * the VM printed a warning.
 */
#include "JvmTestSupport.h"

#include "platform/ChartboostHelper.h"

#include <cstdarg>
#include <cstdio>
#include <mutex>

namespace jnitest {

namespace {

std::mutex outputMutex;
std::string output;
bool quiet = false;

// Formats twice: once without a buffer to learn the length, once to write. A va_list cannot be
// read twice, so the first pass uses a copy.
jint JNICALL captureOutput(FILE* stream, const char* format, va_list args) {
    va_list copy;
    va_copy(copy, args);
    const int length = std::vsnprintf(nullptr, 0, format, copy);
    va_end(copy);
    if (length <= 0) {
        return 0;
    }
    // vsnprintf also writes a terminating zero, hence one byte more, which pop_back removes: "abc"
    // needs 4 bytes and ends as 3.
    std::string text(static_cast<std::size_t>(length) + 1, '\0');
    std::vsnprintf(text.data(), text.size(), format, args);
    text.pop_back();
    // The VM can print from its own threads, so both the buffer and the quiet flag are used under
    // the lock.
    std::lock_guard lock(outputMutex);
    output += text;
    if (!quiet) {
        // What the VM sends to stdout is echoed on stderr, which keeps it out of the test
        // program's own stdout.
        std::fputs(text.c_str(), stream == stdout ? stderr : stream);
    }
    return length;
}

JavaVM* theVm = nullptr;

// Test-side JNI calls must be as careful as the bridge's, or -Xcheck:jni blames the test.
jclass findClass(JNIEnv* e, const char* classPath) {
    jclass found = e->FindClass(classPath);
    if (found == nullptr) {
        e->ExceptionDescribe();
        e->ExceptionClear();
        ADD_FAILURE() << "test class missing: " << classPath;
    }
    return found;
}

// Looks up static methods only. A miss is recorded as a failure and its exception cleared, so
// callers just test for null and can go on making JNI calls.
jmethodID findMethod(JNIEnv* e, jclass owner, const char* method, const char* signature) {
    jmethodID id = e->GetStaticMethodID(owner, method, signature);
    if (id == nullptr) {
        e->ExceptionDescribe();
        e->ExceptionClear();
        ADD_FAILURE() << "test method missing: " << method << signature;
    }
    return id;
}

void failOnException(JNIEnv* e, const char* what) {
    if (e->ExceptionCheck()) {
        e->ExceptionDescribe();
        e->ExceptionClear();
        ADD_FAILURE() << "Java exception from " << what;
    }
}

constexpr const char* RECORDER = "com/veltrane/test/Recorder";

} // namespace

void JvmEnvironment::SetUp() {
    eng::JavaVmSettings settings;
    settings.libjvmPath = VELTRANE_TEST_LIBJVM;
    // With -Xcheck:jni the VM prints a warning when JNI is misused. Both TearDown methods search
    // the captured text for that word.
    settings.options = {"-Djava.class.path=" + classPath, "-Xcheck:jni", "-Xmx64m", "-XX:+UseSerialGC"};
    settings.vfprintfHook = &captureOutput;
    std::string error;
    theVm = eng::JniHelper::createJavaVM(settings, error);
    ASSERT_NE(theVm, nullptr) << error;
    ASSERT_EQ(eng::JniHelper::getJavaVM(), theVm);
}

void JvmEnvironment::TearDown() {
    // The VM is left running: it cannot be created again, and DestroyJavaVM at exit gains nothing.
    const std::string rest = takeJvmOutput();
    EXPECT_EQ(rest.find("WARNING"), std::string::npos) << rest;
}

JavaVM* vm() {
    return theVm;
}

// GetEnv does not attach a thread, so this returns null on one the VM does not know as well as
// before the VM exists.
JNIEnv* env() {
    void* e = nullptr;
    if (theVm == nullptr || theVm->GetEnv(&e, JNI_VERSION_1_6) != JNI_OK) {
        return nullptr;
    }
    return static_cast<JNIEnv*>(e);
}

std::string takeJvmOutput() {
    std::lock_guard lock(outputMutex);
    std::string taken;
    // Swapping under the lock hands each piece of text out once and leaves the buffer empty.
    taken.swap(output);
    return taken;
}

void setJvmOutputQuiet(bool value) {
    std::lock_guard lock(outputMutex);
    // Quiet stops only the echo; the text is still collected and still checked for warnings.
    quiet = value;
}

std::vector<std::u16string> takeRecords() {
    std::vector<std::u16string> records;
    JNIEnv* e = env();
    jclass recorder = findClass(e, RECORDER);
    if (recorder == nullptr) {
        return records;
    }
    jmethodID take = findMethod(e, recorder, "take", "()[Ljava/lang/String;");
    if (take != nullptr) {
        auto taken = static_cast<jobjectArray>(e->CallStaticObjectMethod(recorder, take));
        failOnException(e, "Recorder.take");
        // If take threw, failOnException has cleared the exception and the null array counts as
        // empty.
        const jsize count = taken != nullptr ? e->GetArrayLength(taken) : 0;
        for (jsize i = 0; i < count; ++i) {
            auto entry = static_cast<jstring>(e->GetObjectArrayElement(taken, i));
            const jsize length = e->GetStringLength(entry);
            std::u16string units(static_cast<std::size_t>(length), u'\0');
            // Copying UTF-16 units keeps the strings exact, including zero chars and unpaired
            // surrogates, which JNI's modified UTF-8 would encode differently.
            e->GetStringRegion(entry, 0, length, reinterpret_cast<jchar*>(units.data()));
            records.push_back(std::move(units));
            // References made by native code that does not return to Java stay until deleted, so a
            // long record list would fill the local table.
            e->DeleteLocalRef(entry);
        }
        if (taken != nullptr) {
            e->DeleteLocalRef(taken);
        }
    }
    e->DeleteLocalRef(recorder);
    return records;
}

void callJava(const char* classPath, const char* method, const char* signature, const jint* intArgument) {
    JNIEnv* e = env();
    jclass owner = findClass(e, classPath);
    if (owner == nullptr) {
        return;
    }
    if (jmethodID id = findMethod(e, owner, method, signature); id != nullptr) {
        // One slot covers both uses: a null intArgument is for methods without parameters, where
        // the VM does not read the array.
        jvalue args[1]{};
        if (intArgument != nullptr) {
            args[0].i = *intArgument;
        }
        e->CallStaticVoidMethodA(owner, id, args);
        failOnException(e, method);
    }
    e->DeleteLocalRef(owner);
}

namespace {
void callRecorderBool(const char* method, bool value) {
    JNIEnv* e = env();
    jclass recorder = findClass(e, RECORDER);
    if (recorder == nullptr) {
        return;
    }
    if (jmethodID id = findMethod(e, recorder, method, "(Z)V"); id != nullptr) {
        jvalue args[1]{};
        args[0].z = value ? JNI_TRUE : JNI_FALSE;
        e->CallStaticVoidMethodA(recorder, id, args);
        failOnException(e, method);
    }
    e->DeleteLocalRef(recorder);
}
} // namespace

void setAnswer(bool answer) {
    callRecorderBool("setAnswer", answer);
}
void setThrowing(bool throwing) {
    callRecorderBool("setThrowing", throwing);
}

int javaThreadCount() {
    JNIEnv* e = env();
    jclass recorder = findClass(e, RECORDER);
    if (recorder == nullptr) {
        return -1;
    }
    // Stays -1 if the method cannot be found, a value no real thread count has.
    int count = -1;
    if (jmethodID id = findMethod(e, recorder, "threadCount", "()I"); id != nullptr) {
        count = e->CallStaticIntMethod(recorder, id);
        failOnException(e, "threadCount");
    }
    e->DeleteLocalRef(recorder);
    return count;
}

void JniTest::SetUp() {
    // Stops here without a VM, since the helpers below use env() without checking it for null.
    ASSERT_NE(env(), nullptr) << "no Java VM in this process";
    setAnswer(false);
    setThrowing(false);
    takeRecords();
    ChartboostHelper::getInstance()->initChartboostHelper();
    // Emptied last, so output from the preparation above is not blamed on the test.
    takeJvmOutput();
}

void JniTest::TearDown() {
    JNIEnv* e = env();
    if (e != nullptr) {
        // Checked before any other JNI work and then cleared, so one test's exception does not
        // spill into the next.
        EXPECT_FALSE(e->ExceptionCheck()) << "a Java exception was left pending";
        e->ExceptionClear();
    }
    const std::string printed = takeJvmOutput();
    EXPECT_EQ(printed.find("WARNING"), std::string::npos) << "the VM warned:\n" << printed;
}

} // namespace jnitest
