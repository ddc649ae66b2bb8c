#pragma once
// One JVM per test process, started by a GoogleTest environment with -Xcheck:jni and with the
// recording platform classes on its class path. Everything the VM prints goes through a hook
// into a buffer (and on to stderr), so every test can fail on a JNI warning.

#include "engine/Jni.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace jnitest {

class JvmEnvironment : public ::testing::Environment {
  public:
    explicit JvmEnvironment(std::string classPath) : classPath(std::move(classPath)) {}
    void SetUp() override;
    void TearDown() override;

  private:
    std::string classPath;
};

JavaVM* vm();
JNIEnv* env();

// What the VM printed since the previous call.
std::string takeJvmOutput();
// While quiet, the VM's output is kept but not echoed to stderr (for a deliberate warning,
// which CTest would otherwise count against the test).
void setJvmOutputQuiet(bool quiet);

// The recording classes' calls since the previous take, as "method signature|arg|arg".
std::vector<std::u16string> takeRecords();
void setAnswer(bool answer);
void setThrowing(bool throwing);
int javaThreadCount();
// Calls a static void method of a test class with one optional int argument.
void callJava(const char* classPath, const char* method, const char* signature,
              const jint* intArgument = nullptr);

// Clears the recording side and the ad bridge; after each test, fails on a JNI warning or a
// Java exception left pending.
class JniTest : public ::testing::Test {
  protected:
    void SetUp() override;
    void TearDown() override;
};

} // namespace jnitest
