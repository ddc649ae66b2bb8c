/*
 * Writes values as bytes and reads them back in the same order, and computes a checksum over a
 * byte string. Multi-byte fields pass through the two u32 methods, so byte order is settled there
 * alone. Every read reaches the input through take, which moves the cursor only on success. After
 * a failure reads yield zero or empty values, so results count only once ok() has been checked.
 */
#include "engine/ByteStream.h"

#include <array>
#include <cmath>
#include <cstring>

namespace eng {

void ByteWriter::u32(uint32_t v) {
    char b[4];
    for (int i = 0; i < 4; ++i) {
        // Shifting gives the same bytes on any host: 0x01020304 is stored as 04 03 02 01.
        b[i] = static_cast<char>((v >> (8 * i)) & 0xff);
    }
    out.append(b, 4);
}

void ByteWriter::u64(uint64_t v) {
    u32(static_cast<uint32_t>(v));
    u32(static_cast<uint32_t>(v >> 32));
}

void ByteWriter::f32(float v) {
    uint32_t bits;
    std::memcpy(&bits, &v, sizeof bits);
    u32(bits);
}

void ByteWriter::text(std::string_view v) {
    u32(static_cast<uint32_t>(v.size()));
    out.append(v.data(), v.size());
}

// The caller must keep offset + 4 within size(), as the indexing here checks nothing.
void ByteWriter::patchU32(size_t offset, uint32_t v) {
    for (int i = 0; i < 4; ++i) {
        out[offset + static_cast<size_t>(i)] = static_cast<char>((v >> (8 * i)) & 0xff);
    }
}

const unsigned char* ByteReader::take(size_t n) {
    if (!ok()) {
        return nullptr;
    }
    // Subtracting cannot wrap, since cursor never passes in.size(); cursor + n could for a huge n.
    if (in.size() - cursor < n) {
        fail("cut short at byte " + std::to_string(cursor));
        return nullptr;
    }
    const auto* p = reinterpret_cast<const unsigned char*>(in.data() + cursor);
    cursor += n;
    return p;
}

uint8_t ByteReader::u8() {
    const unsigned char* p = take(1);
    return p ? p[0] : 0;
}

bool ByteReader::boolean() {
    uint8_t v = u8();
    expect(v <= 1, "a flag that is neither 0 nor 1");
    return v == 1;
}

uint32_t ByteReader::u32() {
    const unsigned char* p = take(4);
    if (!p) {
        return 0;
    }
    return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
           static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[3]) << 24;
}

uint64_t ByteReader::u64() {
    // Separate statements fix the order of the two reads, low half first as the writer stores it.
    uint64_t low = u32();
    uint64_t high = u32();
    return low | high << 32;
}

float ByteReader::f32() {
    uint32_t bits = u32();
    float v;
    std::memcpy(&v, &bits, sizeof v);
    if (!std::isfinite(v)) {
        // The cursor is already past the four bytes, hence the step back.
        fail("a number that is not finite at byte " + std::to_string(cursor - 4));
        return 0;
    }
    return v;
}

// The view points into the reader's input, so it must not outlive those bytes.
std::string_view ByteReader::text(size_t maxLength) {
    uint32_t length = u32();
    if (!expect(length <= maxLength, "a text longer than allowed")) {
        return {};
    }
    const unsigned char* p = take(length);
    return p ? std::string_view(reinterpret_cast<const char*>(p), length) : std::string_view();
}

int32_t ByteReader::intIn(int32_t min, int32_t max, const char* what) {
    int32_t v = i32();
    // After an earlier failure v is 0 and is returned even when min is 1.
    if (ok() && (v < min || v > max)) {
        fail(std::string(what) + " out of range: " + std::to_string(v));
        return min;
    }
    return v;
}

void ByteReader::fail(const std::string& why) {
    if (failure.empty()) {
        // An empty failure means ok(), so an empty reason needs a substitute.
        failure = why.empty() ? "unreadable" : why;
    }
}

bool ByteReader::expect(bool condition, const char* why) {
    if (!condition) {
        fail(why);
    }
    return condition && ok();
}

uint32_t crc32(std::string_view bytes) {
    static const std::array<uint32_t, 256> CRC_TABLE = [] {
        std::array<uint32_t, 256> t{};
        for (uint32_t i = 0; i < 256; ++i) {
            uint32_t c = i;
            for (int k = 0; k < 8; ++k) {
                c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            }
            t[i] = c;
        }
        return t;
    }();
    uint32_t crc = 0xFFFFFFFFu;
    for (char ch : bytes) {
        crc = CRC_TABLE[(crc ^ static_cast<unsigned char>(ch)) & 0xff] ^ (crc >> 8);
    }
    // Empty input gives 0, as the two inversions cancel.
    return crc ^ 0xFFFFFFFFu;
}

} // namespace eng
