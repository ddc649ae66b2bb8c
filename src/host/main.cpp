// veltrane: the desktop host. Plays in a window, or with --headless runs the driver for tests,
// screenshots and scripted play.

#include <cstdio>
#include <string>

#include "host/GameHost.h"
#include "host/HeadlessDriver.h"
#include "host/HostOptions.h"
#include "host/WindowLoop.h"

int main(int argc, char** argv) {
    HostOptions options;
    std::string error;
    if (!parseHostOptions(argc, argv, options, error)) {
        std::fprintf(stderr, "veltrane: %s\n%s", error.c_str(), hostUsage());
        return 2;
    }
    if (options.help) {
        std::printf("%s", hostUsage());
        return 0;
    }
    GameHost host(options);
    if (!host.start(error)) {
        std::fprintf(stderr, "veltrane: %s\n", error.c_str());
        return 1;
    }
    if (options.headless) {
        HeadlessDriver driver(host);
        return driver.run();
    }
    return runWindowLoop(host);
}
