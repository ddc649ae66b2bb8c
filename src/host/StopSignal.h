#pragma once
// SIGINT, SIGTERM and SIGHUP (the launching terminal closed) ask a run to stop at the next frame
// boundary instead of killing it midway: the host then finishes as on a normal end (game saved,
// store flushed, requested screenshot or summary written) and exits with 128 + the signal's
// number, as shells and `timeout` expect. A second signal of the same kind ends the process at
// once, for a run that no longer reaches a boundary. SIGPIPE is ignored: a write to a closed pipe
// fails like any other write.

class StopSignal {
  public:
    // Installs the handlers; call before SDL starts (SDL then leaves the signals to us).
    static void install();
    // The stop signal once one arrived since install (or reset), else 0.
    static int received();
    // 128 + the received signal (129 SIGHUP, 130 SIGINT, 143 SIGTERM), or 0 when none arrived.
    static int exitStatus();
    // Forgets a received signal (tests).
    static void reset();
};
