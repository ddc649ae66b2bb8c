#pragma once
// A platform side without a JVM: a JavaVM and JNIEnv of our own, registered with the engine's JNI
// facility, whose four platform classes have exactly the static methods of the bridge's wire form
// and record every call ("GoogleAnalyticsHelper.sSendEvent("main menu", "tap", "Rate", 1)").
// The dialogs' calls then run through the real bridge code, with no VM to start, in any build.
// It also counts the local references still alive, so a call that leaks one shows.

#include <string>
#include <vector>

namespace dialogtest {

class FakePlatform {
  public:
    // Registers the fake VM with the engine (once per process; later calls just clear the record).
    static FakePlatform& install();
    // Unregisters it: the bridges find no platform side again.
    static void uninstall();
    // The calls since the previous take, in order.
    std::vector<std::string> takeCalls();
    // Local references (classes, strings) handed out and not deleted yet.
    int liveReferences() const;
};

} // namespace dialogtest
