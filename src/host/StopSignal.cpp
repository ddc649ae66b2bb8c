#include "host/StopSignal.h"

#include <csignal>

namespace {

// Written by the handler, read by the frame loops: the only state a handler may touch safely.
volatile std::sig_atomic_t stopSignal = 0;

void onStopSignal(int signal) {
    stopSignal = signal;
}

} // namespace

void StopSignal::install() {
    struct sigaction action {};
    action.sa_handler = onStopSignal;
    sigemptyset(&action.sa_mask);
    // No SA_RESTART: a script read from a terminal or pipe returns instead of waiting on.
    // SA_RESETHAND: the next signal has its default effect.
    action.sa_flags = SA_RESETHAND;
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
    // A closed terminal asks the same as a kill: save and go.
    sigaction(SIGHUP, &action, nullptr);
    // A reader gone from a pipe is an ordinary write error, told and answered with exit 1.
    std::signal(SIGPIPE, SIG_IGN);
}

int StopSignal::received() {
    return stopSignal;
}

int StopSignal::exitStatus() {
    const int signal = stopSignal;
    return signal != 0 ? 128 + signal : 0;
}

void StopSignal::reset() {
    stopSignal = 0;
}
