/*
 * Formats text, parses floats and checks or repairs UTF-8, keeping no state between calls.
 * utf8SequenceLength judges one sequence at a time, and toValidUtf8 walks its input with it. A
 * length of 0 tells that walk to replace a byte instead of copying.
 */
#include "engine/StringUtils.h"

#include <charconv>
#include <cstdarg>
#include <cstdio>

namespace eng {

std::string format(const char* format, ...) {
    va_list args;
    va_start(args, format);
    // Measuring uses up a va_list, so it gets the copy and args stays fresh for the writing pass.
    va_list copy;
    va_copy(copy, args);
    int length = vsnprintf(nullptr, 0, format, copy);
    va_end(copy);
    std::string out;
    if (length > 0) {
        // vsnprintf also writes a terminating zero, which the second resize cuts off: "abc" takes
        // 4 bytes, then 3.
        out.resize(static_cast<size_t>(length) + 1);
        vsnprintf(out.data(), out.size(), format, args);
        out.resize(static_cast<size_t>(length));
    }
    va_end(args);
    return out;
}

bool parseDecimal(std::string_view text, float& out) {
    if (text.empty()) {
        return false;
    }
    const char* end = text.data() + text.size();
    auto [next, error] = std::from_chars(text.data(), end, out, std::chars_format::general);
    // Stopping early means trailing characters: "1.5x" fails, though out already holds 1.5.
    return error == std::errc() && next == end;
}

size_t utf8SequenceLength(std::string_view text) {
    if (text.empty()) {
        return 0;
    }
    auto at = [&](size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = at(0);
    if (lead < 0x80) {
        return 1;
    }
    size_t length = 0;
    unsigned char low = 0x80, high = 0xBF; // the range of the second byte
    // C0 and C1 could only start overlong forms of ASCII.
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        low = lead == 0xE0 ? 0xA0 : 0x80;  // no overlong forms
        high = lead == 0xED ? 0x9F : 0xBF; // no surrogates
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        low = lead == 0xF0 ? 0x90 : 0x80;
        high = lead == 0xF4 ? 0x8F : 0xBF; // nothing above U+10FFFF
    } else {
        return 0;
    }
    if (text.size() < length || at(1) < low || at(1) > high) {
        return 0;
    }
    for (size_t i = 2; i < length; ++i) {
        if (at(i) < 0x80 || at(i) > 0xBF) {
            return 0;
        }
    }
    return length;
}

std::string toValidUtf8(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    size_t i = 0;
    while (i < text.size()) {
        size_t length = utf8SequenceLength(text.substr(i));
        if (length == 0) {
            out += "\xEF\xBF\xBD";
            // Skipping a single byte keeps a valid character after a broken lead: E2 41 gives
            // U+FFFD, then A.
            ++i;
        } else {
            out.append(text.substr(i, length));
            i += length;
        }
    }
    return out;
}

} // namespace eng
