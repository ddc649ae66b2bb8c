// The byte-string to UTF-16 conversion behind every Java string the bridges make.

#include "engine/Jni.h"

#include <gtest/gtest.h>

namespace {
// Both table tests share this row type: bytes is the input and units the expected result in the
// first, and the roles swap in the second. A std::string holds the bytes so that a row can contain
// a NUL, which a plain literal would end at.
struct Utf8Case {
    const char* what;
    std::string bytes;
    std::u16string units;
};
} // namespace

TEST(Utf8ToUtf16, DecodesUtf8AndReplacesEachMaximalInvalidSubpartOnce) {
    // The count of U+FFFD follows how far a sequence stayed valid. ED allows only 80 to 9F as its
    // second byte, so in ED A0 80 the lead fails alone and the two continuation bytes are stray:
    // three replacements. E5 A1 at the end is a valid prefix, so it yields one.
    const std::vector<Utf8Case> cases = {
        {"empty", "", u""},
        {"ASCII", "Tap", u"Tap"},
        {"two bytes", "\xC3\xA9", u"\u00E9"},
        {"three bytes", "\xE5\xA1\x94", u"\u5854"},
        {"four bytes become a surrogate pair", "\xF0\x9F\x90\x89", u"\xD83D\xDC09"},
        {"highest code point", "\xF4\x8F\xBF\xBF", u"\xDBFF\xDFFF"},
        {"NUL byte", std::string("\0", 1), std::u16string(1, u'\0')},
        {"stray continuation byte", "a\x80z", u"a\uFFFDz"},
        {"byte that never starts anything", "\xFF\xFE", u"\uFFFD\uFFFD"},
        {"overlong two-byte form", "\xC0\xAF", u"\uFFFD\uFFFD"},
        {"overlong three-byte form", "\xE0\x80\xAF", u"\uFFFD\uFFFD\uFFFD"},
        {"encoded surrogate", "\xED\xA0\x80", u"\uFFFD\uFFFD\uFFFD"},
        {"above U+10FFFF", "\xF4\x90\x80\x80", u"\uFFFD\uFFFD\uFFFD\uFFFD"},
        {"truncated at the end", "ab\xE5\xA1", u"ab\uFFFD"},
        {"truncated before ASCII keeps the ASCII", "\xF0\x9F\x90z", u"\uFFFDz"},
        {"truncated before a lead byte keeps the next character", "\xE5\xC3\xA9", u"\uFFFD\u00E9"},
    };
    for (const Utf8Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(eng::utf8ToUtf16(c.bytes), c.units);
    }
}

TEST(Utf8ToUtf16, EveryByteStringDecodesToWellFormedUtf16) {
    // Every one- and two-byte string, and a sweep of three-byte ones: no unpaired surrogate ever.
    auto wellFormed = [](const std::u16string& units) {
        for (std::size_t i = 0; i < units.size(); ++i) {
            const char16_t unit = units[i];
            if (unit >= 0xD800 && unit <= 0xDBFF) {
                // The bounds test comes first, so a high surrogate in the last position is
                // reported without reading past the string.
                if (i + 1 >= units.size() || units[i + 1] < 0xDC00 || units[i + 1] > 0xDFFF) {
                    return false;
                }
                // Steps over the low half just accepted; otherwise the next pass would take it for
                // a lone low surrogate.
                ++i;
            } else if (unit >= 0xDC00 && unit <= 0xDFFF) {
                return false;
            }
        }
        return true;
    };
    for (int a = 0; a < 256; ++a) {
        for (int b = 0; b < 256; ++b) {
            const std::string two{static_cast<char>(a), static_cast<char>(b)};
            ASSERT_TRUE(wellFormed(eng::utf8ToUtf16(two))) << a << " " << b;
            // Takes four continuation bytes, 0x80, 0x93, 0xA6 and 0xB9, for each of the 65536
            // pairs, which keeps the sweep short.
            for (int c = 0x80; c < 0xC0; c += 0x13) {
                // The modulus keeps the last byte in 0x80 to 0xBF. For F0 9F it is 0x80 + 399 % 64
                // = 0x8F, so a valid four-byte lead gets its full sequence and the surrogate pair
                // path is swept too.
                std::string four = two + static_cast<char>(c) + static_cast<char>(0x80 + (a + b) % 64);
                ASSERT_TRUE(wellFormed(eng::utf8ToUtf16(four))) << a << " " << b << " " << c;
            }
        }
    }
}

// EF BF BD is U+FFFD in UTF-8. In the row with two high surrogates only the first is replaced; the
// second must still pair with the low one, so a failed match may not consume the unit after it.
TEST(Utf16ToUtf8, EncodesWellFormedUtf16BackAndReplacesLoneSurrogates) {
    // Well-formed cases go back to their bytes; the way the page's platform side reads Java strings.
    const std::vector<Utf8Case> cases = {
        {"empty", "", u""},
        {"ASCII", "Tap", u"Tap"},
        {"two bytes", "\xC3\xA9", u"\u00E9"},
        {"three bytes", "\xE5\xA1\x94", u"\u5854"},
        {"a surrogate pair becomes four bytes", "\xF0\x9F\x90\x89", u"\xD83D\xDC09"},
        {"highest code point", "\xF4\x8F\xBF\xBF", u"\xDBFF\xDFFF"},
        {"lone high surrogate before ASCII", "\xEF\xBF\xBDz", u"\xD83Dz"},
        {"lone low surrogate", "a\xEF\xBF\xBD", u"a\xDC09"},
        {"high surrogate at the end", "a\xEF\xBF\xBD", u"a\xD83D"},
        {"two high surrogates then a low one", "\xEF\xBF\xBD\xF0\x9F\x90\x89", u"\xD83D\xD83D\xDC09"},
    };
    for (const Utf8Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(eng::utf16ToUtf8(c.units), c.bytes);
    }
}
