#include "model/AssetDescrambler.h"

#include <algorithm>
#include <cstdint>
#include <ostream>
#include <random>
#include <vector>

#include <gtest/gtest.h>

#include "BitStream.h"
#include "support/ParamNames.h"

namespace {

using Bytes = std::vector<uint8_t>;

struct DecodeCase {
    const char* what;
    int offsetBits;
    Bytes file;
    Bytes expected;
};

void PrintTo(const DecodeCase& c, std::ostream* os) {
    *os << c.what;
}

class DecodeTable : public testing::TestWithParam<DecodeCase> {};

TEST_P(DecodeTable, DropsTheJunkBitsAndShiftsTheRest) {
    const DecodeCase& c = GetParam();
    EXPECT_EQ(AssetDescrambler::decode(c.file, c.offsetBits), c.expected) << c.what;
}

INSTANTIATE_TEST_SUITE_P(
    Decoding, DecodeTable,
    testing::Values(
        DecodeCase{"no offset keeps every byte", 0, {0x10, 0x20, 0xff}, {0x10, 0x20, 0xff}},
        DecodeCase{"two whole bytes are dropped, the rest unchanged",
                   16,
                   {0xaa, 0xbb, 0x01, 0x02, 0x03},
                   {0x01, 0x02, 0x03}},
        // 13 bits: one whole byte, then 5 bits. Low 3 bits from the high bits of 0xe0, high 5 bits
        // from the low bits of 0x05; the last byte has no follower, so its high bits are zero.
        DecodeCase{"odd offset takes bits from two bytes", 13, {0xff, 0xe0, 0x05, 0x80}, {0x2f, 0x00, 0x04}},
        DecodeCase{"3 bits: high 5 of one byte, low 3 of the next", 3, {0xf8, 0x07}, {0xff, 0x00}},
        DecodeCase{"7 bits: the top bit of one byte, seven bits of the next",
                   7,
                   {0x80, 0x7f, 0x01},
                   {0xff, 0x02, 0x00}},
        DecodeCase{"one byte beyond the junk bytes", 13, {0x00, 0xff}, {0x07}},
        DecodeCase{"file no longer than the whole junk bytes", 16, {0x01, 0x02}, {}},
        DecodeCase{"file shorter than the whole junk bytes", 16, {0x01}, {}},
        DecodeCase{"one byte and a 13-bit offset", 13, {0xff}, {}}, DecodeCase{"empty file", 0, {}, {}},
        DecodeCase{"empty file with an odd offset", 13, {}, {}},
        DecodeCase{"negative offset is refused", -1, {0x01, 0x02}, {}}),
    testnames::Printed());

TEST(AssetDescrambler, NoDataIsAnEmptyResultWhateverLengthIsClaimed) {
    for (int offset : {0, 8, 13}) {
        EXPECT_TRUE(AssetDescrambler::decode(nullptr, 16, offset).empty()) << offset;
    }
}

// Bit k of the decoded stream is bit offsetBits + k of the file, least significant bit first,
// zero past the end of the file. Written bit by bit, independently of the decoder's shifts.
Bytes decodeBitByBit(const Bytes& file, int offsetBits) {
    size_t skip = static_cast<size_t>(offsetBits) / 8;
    if (file.size() <= skip) {
        return {};
    }
    Bytes out(file.size() - skip, 0);
    size_t totalBits = file.size() * 8;
    for (size_t k = 0; k < out.size() * 8; ++k) {
        size_t bit = static_cast<size_t>(offsetBits) + k;
        if (bit < totalBits && ((file[bit / 8] >> (bit % 8)) & 1u)) {
            out[k / 8] = static_cast<uint8_t>(out[k / 8] | (1u << (k % 8)));
        }
    }
    return out;
}

TEST(AssetDescrambler, AgreesWithTheBitStreamDefinitionOnRandomFiles) {
    std::mt19937 rng(1234);
    for (int round = 0; round < 4000; ++round) {
        Bytes file(rng() % 40);
        for (uint8_t& b : file) {
            b = static_cast<uint8_t>(rng());
        }
        int offset = static_cast<int>(rng() % 48);
        ASSERT_EQ(AssetDescrambler::decode(file, offset), decodeBitByBit(file, offset))
            << "round " << round << ", offset " << offset << ", " << file.size() << " bytes";
    }
}

TEST(AssetDescrambler, RecoversTheImageBytesOfAScrambledFile) {
    std::mt19937 rng(99);
    for (int offset : {0, 1, 5, 8, 13, 16, 31}) {
        Bytes plain(257);
        for (uint8_t& b : plain) {
            b = static_cast<uint8_t>(rng());
        }
        Bytes decoded = AssetDescrambler::decode(scrambleBitByBit(plain, offset, rng), offset);
        // A partial offset leaves one extra byte beyond the image, which decoders ignore.
        ASSERT_EQ(decoded.size(), plain.size() + (offset % 8 != 0 ? 1 : 0)) << "offset " << offset;
        EXPECT_TRUE(std::equal(plain.begin(), plain.end(), decoded.begin())) << "offset " << offset;
    }
}

} // namespace
