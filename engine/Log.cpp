#include "engine/Log.h"

#include <cstdarg>
#include <cstdio>
#include <utility>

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
    // Most lines fit the stack buffer; a longer one is formatted again at its full length rather
    // than cut.
    char buffer[1024];
    va_list args;
    va_start(args, format);
    va_list again;
    va_copy(again, args);
    int length = vsnprintf(buffer, sizeof buffer, format, args);
    va_end(args);
    std::string line;
    if (length < 0) {
        line = format; // an encoding error: keep the pattern itself
    } else if (static_cast<size_t>(length) < sizeof buffer) {
        line.assign(buffer, static_cast<size_t>(length));
    } else {
        line.resize(static_cast<size_t>(length) + 1);
        vsnprintf(line.data(), line.size(), format, again);
        line.resize(static_cast<size_t>(length));
    }
    va_end(again);
    LogState& s = state();
    if (!s.quiet) {
        std::fprintf(stderr, "%s\n", line.c_str());
    }
    if (s.capturing) {
        s.lines.push_back(std::move(line));
    }
}

void LogCapture::start() {
    state().capturing = true;
}
void LogCapture::stop() {
    state().capturing = false;
    state().lines.clear();
}
std::vector<std::string> LogCapture::take() {
    std::vector<std::string> out;
    out.swap(state().lines);
    return out;
}
void LogCapture::setQuiet(bool quiet) {
    state().quiet = quiet;
}

} // namespace eng
