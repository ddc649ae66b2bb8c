#pragma once
// SIGINT and SIGTERM ask a run to stop at the next frame boundary instead of killing it midway:
// the host then finishes as on a normal end (store flushed, requested screenshot or summary
// written) and exits with 128 + the signal's number, as shells and `timeout` expect. A second
// signal of either kind ends the process at once, for a run that no longer reaches a boundary.

class StopSignal {
  public:
    // Installs the handlers; call before SDL starts (SDL then leaves the two signals to us).
    static void install();
    // SIGINT or SIGTERM once one arrived since install (or reset), else 0.
    static int received();
    // 128 + the received signal (130 for SIGINT, 143 for SIGTERM), or 0 when none arrived.
    static int exitStatus();
    // Forgets a received signal (tests).
    static void reset();
};
