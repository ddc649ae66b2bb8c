// The scrambler writes what the game's loader reads back, for any offset the build may choose.

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "AssetReading.h"
#include "Scramble.h"

namespace {

// A fixed seed gives the same bytes on every run. Bits 16 to 23 are used because the lowest bits
// of such a generator repeat after very few steps.
std::vector<std::uint8_t> pattern(std::size_t n) {
    std::vector<std::uint8_t> bytes(n);
    std::uint32_t x = 12345;
    for (auto& b : bytes) {
        x = x * 1103515245u + 12345u;
        b = static_cast<std::uint8_t>(x >> 16);
    }
    return bytes;
}

TEST(Scramble, RoundTripsThroughTheLoaderRuleForEveryOffset) {
    const std::vector<std::vector<std::uint8_t>> payloads = {
        {0x89},
        {0x00, 0xFF, 0x01},
        std::vector<std::uint8_t>(64, 0xFF),
        std::vector<std::uint8_t>(64, 0x00),
        pattern(1000),
    };
    // The list mixes whole-byte offsets with ones that split each byte over two.
    for (int offset : {0, 1, 7, 8, 13, 15, 16, 64, 101}) {
        for (const auto& plain : payloads) {
            const std::vector<std::uint8_t> packed = tools::scramble(plain, offset);
            // Rounded up to whole bytes: offset 13 with 3 bytes gives (13 + 24 + 7) / 8 = 5, of
            // which the loader drops one and returns 4.
            EXPECT_EQ(packed.size(), (static_cast<std::size_t>(offset) + plain.size() * 8 + 7) / 8) << offset;
            const std::vector<std::uint8_t> back = assettest::unscramble(packed, offset);
            // With a partial byte of junk the loader returns one trailing byte more than the image.
            ASSERT_EQ(back.size(), plain.size() + (offset % 8 == 0 ? 0u : 1u)) << offset;
            // Only the length of the plain data is compared, so the extra trailing byte may hold
            // anything.
            EXPECT_TRUE(std::equal(plain.begin(), plain.end(), back.begin()))
                << "offset " << offset << ", " << plain.size() << " bytes";
        }
    }
}

TEST(Scramble, WholeByteOffsetPrefixesJunkAndKeepsTheBytes) {
    const std::vector<std::uint8_t> plain = pattern(10);
    const std::vector<std::uint8_t> packed = tools::scramble(plain, 16);
    ASSERT_EQ(packed.size(), 12u);
    EXPECT_TRUE(std::equal(plain.begin(), plain.end(), packed.begin() + 2));
}

TEST(Scramble, BitsGoLeastSignificantFirst) {
    // One byte 0b1000'0001 behind 3 junk bits: bit 0 lands in bit 3 of byte 0, bit 7 in bit 2 of byte 1.
    const std::vector<std::uint8_t> packed = tools::scramble({0x81}, 3);
    ASSERT_EQ(packed.size(), 2u);
    // The masks pick only payload bits: bits 0 to 4 of 0x81 give 0x01 and bits 5 to 7 give 0x04.
    // Junk and padding are left unchecked.
    EXPECT_EQ((packed[0] >> 3) & 0x1Fu, 0x01u);
    EXPECT_EQ(packed[1] & 0x07u, 0x04u);
}

TEST(Scramble, OutputIsReproducible) {
    const std::vector<std::uint8_t> plain = pattern(300);
    // The junk is part of the comparison, so it must not come from a changing source.
    EXPECT_EQ(tools::scramble(plain, 13), tools::scramble(plain, 13));
}

TEST(Scramble, NegativeOffsetActsAsZero) {
    const std::vector<std::uint8_t> plain = pattern(5);
    EXPECT_EQ(tools::scramble(plain, -4), plain);
}

// The command-line tool: clear messages and exit codes for bad input, and a file the loader reads.
class ScrambleTool : public ::testing::Test {
  protected:
    // A folder of its own: test cases run in parallel processes.
    std::string dir = makeDir();
    // mkdtemp replaces the X characters in place, which is why it gets the string's own buffer. If
    // it fails, the shared temporary folder is used.
    static std::string makeDir() {
        std::string pattern = ::testing::TempDir() + "veltrane-scramble-XXXXXX";
        return mkdtemp(pattern.data()) != nullptr ? pattern + "/" : ::testing::TempDir();
    }
    // The command runs through the shell with its error output sent to a file, which is then read
    // into err. Paths in args are not quoted and must hold no spaces. A tool that did not exit
    // normally gives -1.
    int run(const std::string& args, std::string& err) {
        const std::string errFile = dir + "scramble_err.txt";
        const int status =
            std::system((std::string(VELTRANE_SCRAMBLE_TOOL) + " " + args + " 2>" + errFile).c_str());
        std::ifstream in(errFile);
        err.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
};

TEST_F(ScrambleTool, RejectsBadArguments) {
    std::string err;
    EXPECT_EQ(run("", err), 2);
    EXPECT_NE(err.find("usage"), std::string::npos) << err;
    EXPECT_EQ(run("x13 a b", err), 2);
    EXPECT_NE(err.find("bad offset"), std::string::npos) << err;
    // The tool refuses a negative offset, although the function treats one as zero.
    EXPECT_EQ(run("-1 a b", err), 2);
}

// Exit code 1 stands for an input file that cannot be used, apart from 2 for bad arguments.
TEST_F(ScrambleTool, ReportsAMissingOrEmptyInput) {
    std::string err;
    EXPECT_EQ(run("13 " + dir + "no_such_file.png " + dir + "out.dat", err), 1);
    EXPECT_NE(err.find("cannot read"), std::string::npos) << err;
    const std::string empty = dir + "empty.png";
    std::ofstream(empty).close();
    EXPECT_EQ(run("13 " + empty + " " + dir + "out.dat", err), 1);
    EXPECT_NE(err.find("empty"), std::string::npos) << err;
}

TEST_F(ScrambleTool, WritesWhatTheLoaderReads) {
    const std::vector<std::uint8_t> plain = pattern(77);
    const std::string in = dir + "plain.bin";
    const std::string out = dir + "plain.dat";
    {
        // The block closes the stream, so the bytes are in the file before the tool opens it.
        std::ofstream f(in, std::ios::binary);
        f.write(reinterpret_cast<const char*>(plain.data()), static_cast<std::streamsize>(plain.size()));
    }
    std::string err;
    ASSERT_EQ(run("13 " + in + " " + out, err), 0) << err;
    const std::vector<std::uint8_t> back = assettest::unscramble(assettest::readFile(out), 13);
    ASSERT_GE(back.size(), plain.size());
    EXPECT_TRUE(std::equal(plain.begin(), plain.end(), back.begin()));
}

} // namespace
