#include "EmbeddedJvm.h"
#include "InstallPaths.h"

#include "engine/Jni.h"
#include "engine/UserDefault.h"
#include "platform/NativeCallbacks.h"

#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <sstream>
#include <vector>

#ifndef VELTRANE_JAVA_CLASSES_DIR
#define VELTRANE_JAVA_CLASSES_DIR ""
#endif
#ifndef VELTRANE_DEFAULT_LIBJVM
#define VELTRANE_DEFAULT_LIBJVM ""
#endif

#if defined(__SANITIZE_ADDRESS__)
#define VELTRANE_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define VELTRANE_ASAN 1
#endif
#endif

namespace {

std::mutex startMutex;
bool attempted = false;
bool running = false;

bool isFile(const std::string& path) {
    std::error_code error;
    return !path.empty() && std::filesystem::is_regular_file(path, error);
}

#ifdef VELTRANE_ASAN
// The runtime's compiled-in options (the runtime itself supplies an empty default).
extern "C" const char* __asan_default_options() __attribute__((weak));
#endif

// HotSpot takes SIGSEGV and friends for its own use; under AddressSanitizer that only works when
// ASan was told to leave them alone, otherwise the first safepoint looks like a crash.
bool signalsAvailable(std::string& why) {
#ifdef VELTRANE_ASAN
    const char* environment = std::getenv("ASAN_OPTIONS");
    const std::string fromEnvironment = environment != nullptr ? environment : "";
    const std::string compiledIn = __asan_default_options != nullptr ? __asan_default_options() : "";
    const bool released = fromEnvironment.find("handle_segv=0") != std::string::npos ||
                          (fromEnvironment.find("handle_segv=") == std::string::npos &&
                           compiledIn.find("handle_segv=0") != std::string::npos);
    if (!released) {
        why = "AddressSanitizer holds SIGSEGV (set ASAN_OPTIONS=handle_segv=0:...)";
        return false;
    }
#else
    (void)why;
#endif
    return true;
}

bool tryStart(const std::string& dataDir, std::string& why) {
    if (!signalsAvailable(why)) {
        return false;
    }
    const std::string libjvm = EmbeddedJvm::findLibJvm();
    if (libjvm.empty()) {
        why = "no libjvm (neither JAVA_HOME nor the build's JDK has one)";
        return false;
    }
    // An installed copy keeps its classes in a jar in its data folder; only a build-tree copy
    // uses the build's class folder.
    std::string classes = installedDataDir() + "/java/veltrane-platform.jar";
    if (!isFile(classes) && runsFromBuildTree()) {
        classes = VELTRANE_JAVA_CLASSES_DIR;
        if (!isFile(classes + "/com/zarn/ads/ChartboostHelper.class")) {
            why = "the desktop platform classes are missing from '" + classes + "'";
            return false;
        }
    } else if (!isFile(classes)) {
        why = "the desktop platform classes are missing: no '" + classes + "'";
        return false;
    }
    const std::string directory =
        dataDir.empty() ? eng::UserDefault::getInstance().getDataDirectory() : dataDir;

    eng::JavaVmSettings settings;
    settings.libjvmPath = libjvm;
    settings.options = {
        "-Djava.class.path=" + classes,
        "-Dveltrane.dataDir=" + directory,
        std::string("-Dveltrane.leaderboards=") + VELTRANE_LEADERBOARD_EASY + "," +
            VELTRANE_LEADERBOARD_MEDIUM + "," + VELTRANE_LEADERBOARD_HARD,
        // The game owns SIGINT and SIGTERM (the window closes, the driver stops); the VM stays
        // small and starts fast: it only writes a few lines.
        "-Xrs",
        "-Xmx64m",
        "-XX:+UseSerialGC",
        "-XX:TieredStopAtLevel=1",
    };
    // Extra VM options for a debugging session, e.g. VELTRANE_JVM_OPTIONS="-Xcheck:jni -verbose:jni".
    if (const char* extra = std::getenv("VELTRANE_JVM_OPTIONS"); extra != nullptr) {
        std::istringstream words(extra);
        for (std::string word; words >> word;) {
            settings.options.push_back(word);
        }
    }
    JavaVM* vm = eng::JniHelper::createJavaVM(settings, why);
    if (vm == nullptr) {
        return false;
    }
    JNIEnv* env = eng::JniHelper::getEnv();
    if (env == nullptr || !platform::registerNativeCallbacks(env)) {
        // The calls into Java still work; only the ad callbacks would not arrive.
        why = "the ad class's native callbacks could not be bound";
    }
    return true;
}

} // namespace

bool EmbeddedJvm::start(const std::string& dataDir, std::string* why) {
    std::lock_guard lock(startMutex);
    if (attempted) {
        if (why != nullptr && !running) {
            *why = "the first start failed";
        }
        return running;
    }
    attempted = true;
    std::string reason;
    running = tryStart(dataDir, reason);
    if (why != nullptr) {
        *why = reason;
    }
    return running;
}

bool EmbeddedJvm::isRunning() {
    std::lock_guard lock(startMutex);
    return running;
}

std::string EmbeddedJvm::findLibJvm() {
    std::vector<std::string> candidates;
    if (const char* javaHome = std::getenv("JAVA_HOME"); javaHome != nullptr && *javaHome != '\0') {
        candidates.push_back(std::string(javaHome) + "/lib/server/libjvm.so");
    }
    candidates.emplace_back(VELTRANE_DEFAULT_LIBJVM);
    // Debian's default Java, for a package built against one JDK and run with another.
    candidates.emplace_back("/usr/lib/jvm/default-java/lib/server/libjvm.so");
    for (const std::string& candidate : candidates) {
        if (isFile(candidate)) {
            return candidate;
        }
    }
    return {};
}
