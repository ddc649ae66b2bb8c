#pragma once
// Runs the game without a display for tests, benchmarks and reviewers: reads script commands one
// line at a time and executes each before reading the next, so a bad line stops the run there.

#include <iosfwd>
#include <string>

#include "host/Script.h"

class GameHost;

class HeadlessDriver {
  public:
    explicit HeadlessDriver(GameHost& host) : host(host) {}

    // Runs the script (if any), then the --frames frames, then writes the --screenshot.
    // Returns the process exit status: 0, or 2 after a bad script line (message on stderr).
    int run();
    // Runs the commands of a script stream; false after a bad line (message in error).
    bool runScript(std::istream& in, std::string& error);
    // Executes one parsed command.
    void execute(const ScriptCommand& command);
    void runFrames(long long count);

  private:
    GameHost& host;
    float dt = 0;
};
