#pragma once
// The debug log: printf-style lines to stderr. Tests and the headless driver can capture the lines.

#include <string>
#include <vector>

namespace eng {

// Writes one line (a trailing newline is added). Thread-compatible, main thread only.
void log(const char* format, ...) __attribute__((format(printf, 1, 2)));

class LogCapture {
  public:
    // While capturing, every line is also kept in memory.
    static void start();
    static void stop();
    // Returns the lines kept since the last call and forgets them.
    static std::vector<std::string> take();
    // Stops echoing lines to stderr (the driver keeps stderr for its own messages).
    static void setQuiet(bool quiet);
};

} // namespace eng
