// Binary records for saved games: every value comes back bit for bit, a reader that runs short
// or meets a value it cannot keep stops with its first reason; CRC-32 is the standard one; the
// random generator's saved state continues the same draws.

#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/ByteStream.h"
#include "engine/Random.h"

namespace {

// Compares floats by their bits, because == takes 0.0 and -0.0 for equal and would miss a lost
// sign. memcpy reads the bits without breaking the aliasing rules.
uint32_t bitsOf(float v) {
    uint32_t b;
    std::memcpy(&b, &v, sizeof b);
    return b;
}

TEST(ByteStream, EveryValueComesBackBitForBit) {
    // Values that a detour through text or rounding would damage: a negative zero, the smallest
    // subnormal, the largest float and the next float after 1.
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
    out.text(std::string("a\0b", 3));
    // Text costs a 4-byte length plus its characters, and nothing else is added: 1 + 1 + 4 + 4 + 8
    // + 28 + 4 + 3 = 53 bytes. With no type marks in the record, reads must follow the order of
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
    // The 8 is the longest text accepted, not the length to read. The stored length of 3 carries
    // the string past its inner zero byte.
    EXPECT_EQ(in.text(8), std::string("a\0b", 3));
    EXPECT_TRUE(in.ok()) << in.error();
    EXPECT_EQ(in.remaining(), 0u);
}

TEST(ByteStream, LittleEndianOnEveryMachine) {
    eng::ByteWriter out;
    out.u32(0x04030201u);
    EXPECT_EQ(out.bytes(), std::string("\x01\x02\x03\x04", 4));
}

struct BadRead {
    const char* name;
    std::string bytes;
    void (*read)(eng::ByteReader&);
    const char* reason;
};

TEST(ByteStream, AReaderStopsAtTheFirstBadValueAndKeepsItsReason) {
    eng::ByteWriter nan, inf, flag, longText, range;
    // The writer takes non-finite floats as they are; it is the reader that refuses them.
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
        // Looks for a part of the message only, so the reader may add a position or other detail
        // around it.
        EXPECT_NE(in.error().find(c.reason), std::string::npos) << in.error();
        // Stopped for good: later reads give nothing and keep the first reason.
        EXPECT_EQ(in.u32(), 0u);
        in.fail("a later reason");
        EXPECT_NE(in.error().find(c.reason), std::string::npos);
        // A failed reader reports nothing left even when bytes were never read. In the text case
        // the length 8 exceeds the limit of 4, and the eight characters behind it no longer count.
        EXPECT_EQ(in.remaining(), 0u);
    }
}

TEST(ByteStream, Crc32IsTheStandardOne) {
    EXPECT_EQ(eng::crc32(""), 0u);
    // The usual check input for CRC-32 with its published result, which pins down polynomial, bit
    // order and final inversion together.
    EXPECT_EQ(eng::crc32("123456789"), 0xCBF43926u);
    EXPECT_NE(eng::crc32("123456789"), eng::crc32("123456788"));
}

TEST(RandomState, ASavedStateContinuesTheSameDraws) {
    eng::seedRandom(77);
    for (int i = 0; i < 5; ++i) {
        (void)eng::randomInt(0, 1000);
    }
    // Taken after five draws, so the state must hold the position in the sequence and not just the
    // seed.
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

TEST(RandomState, AnUnreadableStateLeavesTheGeneratorAsItWas) {
    eng::seedRandom(5);
    const std::string before = eng::randomState();
    std::string cut = before.substr(0, before.size() / 2);
    // The cut state begins well and the last one only has a surplus number at its end. Both must
    // be refused without a trace, so the text has to be read completely before the generator is
    // changed.
    for (const std::string& bad : {std::string(), std::string("seven"), cut, before + " 12"}) {
        EXPECT_FALSE(eng::setRandomState(bad)) << bad.substr(0, 40);
        EXPECT_EQ(eng::randomState(), before);
    }
}

} // namespace
