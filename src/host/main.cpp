// veltrane: the desktop host. Plays in a window, or with --headless runs the driver for tests,
// screenshots and scripted play.

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include "engine/Director.h"

#include "autoplay/AutoPlayer.h"
#include "host/AutoplaySummary.h"
#include "host/GameHost.h"
#include "host/HeadlessDriver.h"
#include "host/HostOptions.h"
#include "host/StopSignal.h"
#include "host/Version.h"
#include "host/WindowLoop.h"

int main(int argc, char** argv) {
    HostOptions options;
    std::string error;
    if (!parseHostOptions(argc, argv, options, error)) {
        std::fprintf(stderr, "veltrane: %s\n%s", error.c_str(), hostUsage());
        return 2;
    }
    if (options.help) {
        std::printf("%s", hostHelp(options.dataDir.empty() ? defaultDataFolder() : options.dataDir).c_str());
        return 0;
    }
    if (options.version) {
        std::printf("veltrane %s\n", versionText().c_str());
        return 0;
    }
    // Before SDL starts, so that it leaves SIGINT and SIGTERM to the host.
    StopSignal::install();
    GameHost host(options);
    if (!host.start(error)) {
        std::fprintf(stderr, "veltrane: %s\n", error.c_str());
        return 1;
    }
    if (!options.render) {
        eng::Director::getInstance()->setRenderingEnabled(false);
    }
    if (options.autoplay != 0) {
        // A whole game by the built-in player; --frames caps it (about 80 game hours by default).
        // In a window it is shown as it plays, as fast as the frames come (a soak of the window).
        AutoPlayer player(host, options.autoplay);
        if (options.lookahead > 0) {
            AutoPlayer::LookaheadSettings look;
            look.enabled = true;
            look.variants = AutoPlayer::standardVariants();
            look.limits.atOnce = options.lookahead;
            look.limits.stopRequested = [] { return StopSignal::received() != 0; };
            player.setLookahead(look);
        }
        const uint64_t cap = options.frames >= 0 ? static_cast<uint64_t>(options.frames) : 10000000u;
        AutoPlayer::Summary summary = player.play(cap);
        int status = 0;
        std::printf("%s\n", autoplaySummaryJson(summary).c_str());
        if (std::fflush(stdout) != 0 || std::ferror(stdout)) {
            std::fprintf(stderr, "could not write the summary to standard output: %s\n",
                         std::strerror(errno));
            status = 1;
        }
        if (!options.screenshot.empty() && !options.render) {
            // Nothing was drawn: draw the final state once, without advancing the game.
            eng::Director::getInstance()->setRenderingEnabled(true);
            host.frame(0.0f);
        }
        std::string failure;
        if (!options.screenshot.empty() && !host.saveScreenshot(options.screenshot, failure)) {
            std::fprintf(stderr, "could not write screenshot '%s': %s\n", options.screenshot.c_str(),
                         failure.c_str());
            status = 1;
        }
        host.shutdown();
        return StopSignal::received() != 0 ? StopSignal::exitStatus() : status;
    }
    int status = 0;
    if (options.headless) {
        HeadlessDriver driver(host);
        status = driver.run();
        // A script's end is not a quit; the quit dialog's Yes is, and so is a stop signal.
        if (eng::Director::getInstance()->isEnded() || StopSignal::received() != 0) {
            host.saveGameInProgress();
        }
    } else {
        status = runWindowLoop(host);
        // However the loop ended (the quit dialog, the window closed, a stop signal), the game in
        // progress stays.
        host.saveGameInProgress();
    }
    host.shutdown();
    // A stop signal decides the status, whatever the run had come to.
    return StopSignal::received() != 0 ? StopSignal::exitStatus() : status;
}
