// Binary records for saved games: every value comes back bit for bit, a reader that runs short
// or meets a value it cannot keep stops with its first reason; CRC-32 is the standard one; the
// random generator's saved state continues the same draws.

#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include <random>
#include <sstream>
#include <gtest/gtest.h>

#include "engine/ByteStream.h"
#include "engine/Random.h"

namespace {

// Compares floats by their bits, because == calls 0.0 and -0.0 equal and would miss a lost sign.
uint32_t bitsOf(float v) {
    uint32_t b;
    std::memcpy(&b, &v, sizeof b);
    return b;
}

TEST(ByteStream, EveryValueComesBackBitForBit) {
    // Values that a careless conversion would change: a negative zero, a fraction with no exact
    // binary form, the smallest subnormal, the largest finite float and the next float above 1.
    const std::vector<float> floats = {0.0f,
                                       -0.0f,
                                       1.0f / 3.0f,
                                       1e-45f,
                                       std::numeric_limits<float>::max(),
                                       -123.456f,
                                       std::nextafter(1.0f, 2.0f)};
    eng::ByteWriter out;
    out.u8(0xAB);
    out.boolean(true);
    out.u32(0xDEADBEEFu);
    out.i32(INT32_MIN);
    out.u64(0x0123456789ABCDEFull);
    for (float f : floats) {
        out.f32(f);
    }
    // The explicit length 3 keeps the zero byte inside the text; without it the string would end
    // after "a".
    out.text(std::string("a\0b", 3));
    // Adds up to 53 bytes: the fixed-size values, seven floats of 4 bytes, then a 4-byte length
    // before the 3 bytes of text. No type tags are stored, so the reads must follow the order of
    // the writes.
    EXPECT_EQ(out.size(), 1u + 1 + 4 + 4 + 8 + 4 * floats.size() + 4 + 3);

    eng::ByteReader in(out.bytes());
    EXPECT_EQ(in.u8(), 0xAB);
    EXPECT_TRUE(in.boolean());
    EXPECT_EQ(in.u32(), 0xDEADBEEFu);
    EXPECT_EQ(in.i32(), INT32_MIN);
    EXPECT_EQ(in.u64(), 0x0123456789ABCDEFull);
    for (float f : floats) {
        EXPECT_EQ(bitsOf(in.f32()), bitsOf(f)) << f;
    }
    // The argument is the longest text the caller accepts, not the length to read; the stored
    // length, 3, decides that.
    EXPECT_EQ(in.text(8), std::string("a\0b", 3));
    EXPECT_TRUE(in.ok()) << in.error();
    EXPECT_EQ(in.remaining(), 0u);
}

TEST(ByteStream, LittleEndianOnEveryMachine) {
    eng::ByteWriter out;
    out.u32(0x04030201u);
    EXPECT_EQ(out.bytes(), std::string("\x01\x02\x03\x04", 4));
}

// One damaged input and the single read that must refuse it. The reads are lambdas without
// captures, so they convert to plain function pointers, and the reason is only a part of the full
// error text.
struct BadRead {
    const char* name;
    std::string bytes;
    void (*read)(eng::ByteReader&);
    const char* reason;
};

TEST(ByteStream, AReaderStopsAtTheFirstBadValueAndKeepsItsReason) {
    // The writer takes NaN, infinity and a flag byte of 2 without complaint, so the refusals
    // tested below are the reader's own.
    eng::ByteWriter nan, inf, flag, longText, range;
    nan.f32(std::nanf(""));
    inf.f32(std::numeric_limits<float>::infinity());
    flag.u8(2);
    longText.text("abcdefgh");
    range.i32(7);
    const std::vector<BadRead> cases = {
        {"cut short", std::string("\x01\x02", 2), [](eng::ByteReader& in) { in.u32(); },
         "cut short at byte 0"},
        {"not a number", nan.bytes(), [](eng::ByteReader& in) { in.f32(); }, "not finite"},
        {"infinite", inf.bytes(), [](eng::ByteReader& in) { in.f32(); }, "not finite"},
        {"flag of 2", flag.bytes(), [](eng::ByteReader& in) { in.boolean(); }, "neither 0 nor 1"},
        {"text too long", longText.bytes(), [](eng::ByteReader& in) { in.text(4); }, "longer than allowed"},
        {"out of range", range.bytes(), [](eng::ByteReader& in) { in.intIn(0, 5, "mode"); },
         "mode out of range: 7"},
    };
    for (const BadRead& c : cases) {
        SCOPED_TRACE(c.name);
        eng::ByteReader in(c.bytes);
        c.read(in);
        EXPECT_FALSE(in.ok());
        EXPECT_NE(in.error().find(c.reason), std::string::npos) << in.error();
        // Stopped for good: later reads give nothing and keep the first reason.
        EXPECT_EQ(in.u32(), 0u);
        in.fail("a later reason");
        EXPECT_NE(in.error().find(c.reason), std::string::npos);
        // Failure also gives up the unread bytes: the "cut short" case still had 2 bytes left, yet
        // reports 0.
        EXPECT_EQ(in.remaining(), 0u);
    }
}

TEST(ByteStream, Crc32IsTheStandardOne) {
    EXPECT_EQ(eng::crc32(""), 0u);
    // This is the published check value of CRC-32 for these nine digits, so it pins the
    // polynomial, bit order and final inversion together.
    EXPECT_EQ(eng::crc32("123456789"), 0xCBF43926u);
    EXPECT_NE(eng::crc32("123456789"), eng::crc32("123456788"));
}

TEST(RandomState, ASavedStateContinuesTheSameDraws) {
    // A few draws are thrown away first, so the saved state lies in the middle of a block and its
    // position matters.
    eng::seedRandom(77);
    for (int i = 0; i < 5; ++i) {
        (void)eng::randomInt(0, 1000);
    }
    const std::string state = eng::randomState();
    std::vector<int> first;
    for (int i = 0; i < 20; ++i) {
        first.push_back(eng::randomInt(0, 1000000));
    }
    eng::seedRandom(1); // elsewhere entirely
    ASSERT_TRUE(eng::setRandomState(state));
    for (int expected : first) {
        EXPECT_EQ(eng::randomInt(0, 1000000), expected);
    }
}

TEST(RandomState, TheGeneratorIsTheStandard64BitMersenneTwister) {
    // Covers both ends of the seed range, the standard engine's default seed 5489 and one value in
    // between.
    for (uint64_t seed : {0ULL, 5489ULL, 0x5eed5eedULL, ~0ULL}) {
        eng::seedRandom(seed);
        std::mt19937_64 reference(seed);
        // Past two twists of the state.
        for (int i = 0; i < 700; ++i) {
            // The shift keeps the top 24 of 64 bits and the factor is 2 to the power -24. A float
            // holds 24 significant bits, so the result is exact, lies in [0, 1), and can be
            // compared with plain equality.
            ASSERT_EQ(eng::rand01(), static_cast<float>(reference() >> 40) * (1.0f / 16777216.0f))
                << "seed " << seed << ", draw " << i;
        }
    }
}

TEST(RandomState, IsTheWordsThenThePositionLittleEndian) {
    eng::seedRandom(5489);
    const std::string state = eng::randomState();
    ASSERT_EQ(state.size(), 312u * 8 + 4);
    // 5489 is 0x1571, so its low byte 0x71 comes first.
    EXPECT_EQ(state.substr(0, 8), std::string("\x71\x15\0\0\0\0\0\0", 8)) << "the seed is the first word";
    EXPECT_EQ(state.substr(312 * 8), std::string("\x38\x01\0\0", 4)) << "position 312: a twist comes first";
    std::string beyond = state;
    // 312 is 0x0138 and 313 is 0x0139, so changing the low byte is enough to step past the last
    // valid position.
    beyond[312 * 8] = 0x39; // position 313
    EXPECT_FALSE(eng::setRandomState(beyond));
}

// Saved games of older builds kept the standard engine's text: GNU's words and position, or
// LLVM's words from the next one on. Both continue the same draws.
TEST(RandomState, TheStandardEnginesTextFormsOfOlderSavedGamesStillRead) {
    std::mt19937_64 reference(77);
    reference.discard(624); // at a twist boundary, where the two forms name the same state
    std::ostringstream text;
    text << reference;
    std::vector<std::string> numbers;
    std::istringstream split(text.str());
    for (std::string n; split >> n;) {
        numbers.push_back(n);
    }
    // The count tells which form the standard library at hand writes: 313 numbers when a position
    // follows the words, 312 when it does not.
    ASSERT_TRUE(numbers.size() == 313 || numbers.size() == 312);
    std::string llvm, gnu;
    for (size_t i = 0; i < 312; ++i) {
        llvm += (i > 0 ? " " : "") + numbers[i];
    }
    // Builds the form with a position even where the library writes none; after 624 draws, two
    // whole blocks of 312, that position is 312.
    gnu = llvm + " " + (numbers.size() == 313 ? numbers.back() : std::string("312"));
    std::vector<int> expected;
    // More than 312 draws, so the restored words must also survive the next twist.
    for (int i = 0; i < 400; ++i) {
        expected.push_back(static_cast<int>(reference() >> 40));
    }
    for (const std::string& form : {gnu, llvm}) {
        // Moves the generator elsewhere before each form, so the second cannot pass on what the
        // first left behind.
        eng::seedRandom(1);
        ASSERT_TRUE(eng::setRandomStateFromText(form)) << form.substr(0, 40);
        for (size_t i = 0; i < expected.size(); ++i) {
            ASSERT_EQ(eng::rand01(), static_cast<float>(expected[i]) * (1.0f / 16777216.0f)) << i;
        }
    }
    // Mid-way through the words: the form this library writes carries the position itself.
    std::mt19937_64 midway(78);
    midway.discard(100);
    std::ostringstream own;
    own << midway;
    ASSERT_TRUE(eng::setRandomStateFromText(own.str()));
    EXPECT_EQ(eng::rand01(), static_cast<float>(midway() >> 40) * (1.0f / 16777216.0f));

    const std::string before = eng::randomState();
    // In turn: empty, not a number, one number too many, cut half way, and a position of 313, one
    // past the end.
    for (const std::string& bad : {std::string(), std::string("seven"), gnu + " 5",
                                   llvm.substr(0, llvm.size() / 2), gnu.substr(0, gnu.rfind(' ')) + " 313"}) {
        EXPECT_FALSE(eng::setRandomStateFromText(bad)) << bad.substr(0, 40);
        EXPECT_TRUE(eng::randomState() == before) << "the generator unchanged";
    }
}

TEST(RandomState, AnUnreadableStateLeavesTheGeneratorAsItWas) {
    eng::seedRandom(5);
    const std::string before = eng::randomState();
    std::string cut = before.substr(0, before.size() / 2);
    // The size is checked too: the half state has 1250 bytes and the last one 2503, where 2500 are
    // needed.
    for (const std::string& bad : {std::string(), std::string("seven"), cut, before + " 12"}) {
        EXPECT_FALSE(eng::setRandomState(bad)) << bad.substr(0, 40);
        EXPECT_EQ(eng::randomState(), before);
    }
}

} // namespace
