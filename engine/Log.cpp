#include "engine/Log.h"

#include <cstdarg>
#include <cstdio>

namespace eng {

namespace {
struct LogState {
    bool capturing = false;
    bool quiet = false;
    std::vector<std::string> lines;
};
LogState& state() {
    static LogState s;
    return s;
}
} // namespace

void log(const char* format, ...) {
    char buffer[2048];
    va_list args;
    va_start(args, format);
    vsnprintf(buffer, sizeof buffer, format, args);
    va_end(args);
    LogState& s = state();
    if (!s.quiet) {
        std::fprintf(stderr, "%s\n", buffer);
    }
    if (s.capturing) {
        s.lines.emplace_back(buffer);
    }
}

void LogCapture::start() { state().capturing = true; }
void LogCapture::stop() {
    state().capturing = false;
    state().lines.clear();
}
std::vector<std::string> LogCapture::take() {
    std::vector<std::string> out;
    out.swap(state().lines);
    return out;
}
void LogCapture::setQuiet(bool quiet) { state().quiet = quiet; }

} // namespace eng
