#pragma once
// The desktop host's platform side: a JVM embedded in the game's process, running the desktop
// platform classes the build compiled, so the game's JNI bridges reach real Java methods as on
// a device. Without a JDK (or with --no-jvm, which means never calling start) the game runs with
// no platform side and every bridge call is a silent no-op.

#include <string>

class EmbeddedJvm {
  public:
    // Starts the VM once per process and registers it with the engine: class path = the desktop
    // classes, the data directory (empty: the key-value store's folder) and the leaderboard ids as
    // system properties, the two native callbacks bound. VELTRANE_JVM_OPTIONS adds VM options
    // (space-separated). True when a VM runs (a second call returns whether the first succeeded).
    // False, and nothing printed, when libjvm or the classes cannot be found or the VM does not
    // start; why, when given, receives the reason.
    static bool start(const std::string& dataDir, std::string* why = nullptr);
    static bool isRunning();
    // $JAVA_HOME/lib/server/libjvm.so when JAVA_HOME is set and has one, else the libjvm of the
    // JDK the build used, else that of Debian's default Java; empty when none exists.
    static std::string findLibJvm();
};
