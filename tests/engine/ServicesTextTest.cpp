// Text helpers every printed JSON and every parsed number goes through.

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/StringUtils.h"

namespace {

// Runs tables of cases through two text helpers, eng::toValidUtf8 and eng::parseDecimal, and
// compares each result with the expected one. The two tests share no state beyond this constant,
// which holds the UTF-8 bytes of U+FFFD, the replacement character. A failing row is named by its
// description or its input text, so a new case needs just a new row.
const std::string kReplacement = "\xEF\xBF\xBD";

TEST(TextUtf8, EveryByteOutsideAWellFormedSequenceBecomesOneReplacementCharacter) {
    struct Case {
        const char* what;
        std::string in;
        std::string out;
    };
    // Replacement goes byte by byte, not once per broken sequence: the two bytes E2 82 left at the
    // end of "ok" give two replacement characters, and the four bytes F4 90 80 80 give four. The
    // NUL case passes a length of 3, because a std::string built from the bare literal would stop
    // after "a".
    const std::vector<Case> cases = {
        {"plain ASCII", "bestscore_1", "bestscore_1"},
        {"two, three and four byte characters", "\xC3\xA9\xE2\x82\xAC\xF0\x9F\x90\x89",
         "\xC3\xA9\xE2\x82\xAC\xF0\x9F\x90\x89"},
        {"a stray continuation byte", "a\x80z", "a" + kReplacement + "z"},
        {"a lone high byte", "\xFF", kReplacement},
        {"a sequence cut at the end", "ok\xE2\x82", "ok" + kReplacement + kReplacement},
        {"an overlong slash", "\xC0\xAF", kReplacement + kReplacement},
        {"an overlong three byte form", "\xE0\x80\xAF", kReplacement + kReplacement + kReplacement},
        {"a surrogate", "\xED\xA0\x80", kReplacement + kReplacement + kReplacement},
        {"above U+10FFFF", "\xF4\x90\x80\x80", kReplacement + kReplacement + kReplacement + kReplacement},
        {"the last character, U+10FFFF", "\xF4\x8F\xBF\xBF", "\xF4\x8F\xBF\xBF"},
        {"a lead byte before ASCII", "\xC3(", kReplacement + "("},
        {"NUL stays (JSON escapes it)", std::string("a\0b", 3), std::string("a\0b", 3)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(eng::toValidUtf8(c.in), c.out);
        // Feeding the expected text back in must change nothing, so the replacement characters
        // themselves have to pass as valid input.
        EXPECT_EQ(eng::toValidUtf8(c.out), c.out) << "the result is well-formed";
    }
}

TEST(TextDecimal, AcceptsOnlyAPlainDecimalNumberFillingTheText) {
    struct Case {
        const char* text;
        bool ok;
        float value;
    };
    // Several rejected texts, such as " 0.1", "+1" and "0x10", are ones strtof would accept, so
    // the helper has to be stricter than the C library.
    const Case cases[] = {
        {"0.1", true, 0.1f}, {"-2.5", true, -2.5f}, {"3e-2", true, 0.03f}, {"10", true, 10.0f},
        {" 0.1", false, 0},  {"0.1 ", false, 0},    {"+1", false, 0},      {"0x1p-3", false, 0},
        {"0x10", false, 0},  {"", false, 0},        {"1,5", false, 0},     {"1.5s", false, 0},
    };
    for (const Case& c : cases) {
        // No row expects -99, so an accepted text whose value was never stored fails the
        // comparison below. For rejected texts the value is left unchecked.
        float value = -99;
        EXPECT_EQ(eng::parseDecimal(c.text, value), c.ok) << "'" << c.text << "'";
        if (c.ok) {
            EXPECT_FLOAT_EQ(value, c.value) << c.text;
        }
    }
}

} // namespace
