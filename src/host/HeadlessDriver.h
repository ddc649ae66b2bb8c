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
    // Returns the process exit status: 2 after a bad script line or a script that cannot be read
    // (message on stderr, nothing after it runs); else 1 when a screenshot or dump the run was
    // asked for could not be written (each failure told once on stderr, the run going on); else 0.
    int run();
    // Runs the commands of a script stream; false after a bad line (message in error).
    bool runScript(std::istream& in, std::string& error);
    // Executes one parsed command.
    void execute(const ScriptCommand& command);
    void runFrames(long long count);

  private:
    // The script of --script: a file, or standard input for "-"; false when it cannot be read.
    bool runScriptFile(const std::string& path, std::string& error);
    void saveScreenshot(const std::string& path, const std::string& where);
    void dump(const std::string& path, const std::string& where);
    void reportOutputFailure(const std::string& message);

    GameHost& host;
    float dt = 0;
    int outputFailures = 0;
};
