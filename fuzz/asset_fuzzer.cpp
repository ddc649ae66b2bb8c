// Treats the input as a scrambled image asset: decodes it as the game does (the build's offset)
// and hands the result to the image decoder. The decoder is also checked bit by bit against the
// plain reading of its contract for a range of offsets, and a decoded image against its limits.
// libpng is not instrumented, so coverage cannot lead the fuzzer past its checksums: the custom
// mutator below mutates the image inside the scramble and then mends most chunks' checksums.

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <random>
#include <vector>

#include "engine/Image.h"
#include "engine/Log.h"
#include "engine/Ref.h"
#include "model/AssetDescrambler.h"

namespace {

void check(bool condition, const char* what) {
    if (!condition) {
        eng::LogCapture::setQuiet(false);
        eng::log("asset fuzzer: broken promise: %s", what);
        std::abort();
    }
}

// Bit k of the file read as a stream, least significant bit of each byte first; zero past the end.
int streamBit(const uint8_t* data, size_t size, size_t k) {
    return k / 8 < size ? (data[k / 8] >> (k % 8)) & 1 : 0;
}

void checkDecoder(const uint8_t* data, size_t size, int offsetBits) {
    std::vector<uint8_t> out = AssetDescrambler::decode(data, size, offsetBits);
    size_t skip = static_cast<size_t>(offsetBits) / 8;
    check(out.size() == (size > skip ? size - skip : 0),
          "decoded length is not the file less the junk bytes");
    for (size_t j = 0; j < out.size() * 8; ++j) {
        int want = streamBit(data, size, static_cast<size_t>(offsetBits) + j);
        check(((out[j / 8] >> (j % 8)) & 1) == want, "a decoded bit is not the stream bit behind the junk");
    }
}

uint32_t crc32(const uint8_t* bytes, size_t length) {
    static const auto table = [] {
        std::array<uint32_t, 256> t{};
        for (uint32_t n = 0; n < 256; ++n) {
            uint32_t c = n;
            for (int k = 0; k < 8; ++k) {
                c = (c & 1) ? 0xedb88320u ^ (c >> 1) : c >> 1;
            }
            t[n] = c;
        }
        return t;
    }();
    uint32_t c = 0xffffffffu;
    for (size_t i = 0; i < length; ++i) {
        c = table[(c ^ bytes[i]) & 0xff] ^ (c >> 8);
    }
    return c ^ 0xffffffffu;
}

uint32_t bigEndian32(const uint8_t* p) {
    return (uint32_t{p[0]} << 24) | (uint32_t{p[1]} << 16) | (uint32_t{p[2]} << 8) | uint32_t{p[3]};
}

// Rewrites the checksum of every whole chunk of a PNG, except where the coin says to leave one
// wrong, so libpng's checksum refusals stay covered too.
void mendChecksums(std::vector<uint8_t>& png, std::minstd_rand& coin) {
    size_t at = 8;
    while (png.size() >= 12 && at <= png.size() - 12) {
        uint32_t length = bigEndian32(png.data() + at);
        if (length > png.size() - at - 12) {
            break;
        }
        if (coin() % 16 != 0) {
            uint32_t crc = crc32(png.data() + at + 4, size_t{length} + 4);
            uint8_t* out = png.data() + at + 8 + length;
            out[0] = static_cast<uint8_t>(crc >> 24);
            out[1] = static_cast<uint8_t>(crc >> 16);
            out[2] = static_cast<uint8_t>(crc >> 8);
            out[3] = static_cast<uint8_t>(crc);
        }
        at += 12 + size_t{length};
    }
}

// The plain bytes in the scrambled form, behind offsetBits zero junk bits.
size_t scrambleInto(const std::vector<uint8_t>& plain, int offsetBits, uint8_t* out, size_t maxSize) {
    const size_t bits = static_cast<size_t>(offsetBits) + plain.size() * 8;
    const size_t length = std::min((bits + 7) / 8, maxSize);
    std::fill(out, out + length, uint8_t{0});
    for (size_t k = 0; k < plain.size() * 8; ++k) {
        size_t bit = static_cast<size_t>(offsetBits) + k;
        if (bit / 8 < length && ((plain[k / 8] >> (k % 8)) & 1)) {
            out[bit / 8] = static_cast<uint8_t>(out[bit / 8] | (1u << (bit % 8)));
        }
    }
    return length;
}

} // namespace

extern "C" size_t LLVMFuzzerMutate(uint8_t* data, size_t size, size_t maxSize);

extern "C" size_t LLVMFuzzerCustomMutator(uint8_t* data, size_t size, size_t maxSize, unsigned int seed) {
    constexpr int offset = VELTRANE_SCRAMBLE_OFFSET;
    std::minstd_rand coin(seed);
    if (coin() % 8 == 0) {
        return LLVMFuzzerMutate(data, size, maxSize); // now and then the scrambled bytes themselves
    }
    // The decoded form has one byte of bits past the image when the offset is not whole bytes.
    std::vector<uint8_t> plain = AssetDescrambler::decode(data, size, offset);
    if (offset % 8 != 0 && !plain.empty()) {
        plain.pop_back();
    }
    const size_t room = maxSize * 8 > static_cast<size_t>(offset) ? (maxSize * 8 - offset) / 8 : 0;
    if (room == 0) {
        return LLVMFuzzerMutate(data, size, maxSize);
    }
    const size_t used = std::min(plain.size(), room);
    plain.resize(room);
    plain.resize(LLVMFuzzerMutate(plain.data(), used, room));
    mendChecksums(plain, coin);
    return scrambleInto(plain, offset, data, maxSize);
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    eng::LogCapture::setQuiet(true);
    for (int offset : {0, 1, 7, 8, 9, 13, 16, 23, 64}) {
        checkDecoder(data, size, offset);
    }
    check(AssetDescrambler::decode(data, size, -1).empty(), "a negative offset decoded something");

    std::vector<uint8_t> decoded = AssetDescrambler::decode(data, size, VELTRANE_SCRAMBLE_OFFSET);
    eng::Image* image = eng::Image::create();
    if (image->initWithImageData(decoded.data(), decoded.size())) {
        int w = image->getWidth();
        int h = image->getHeight();
        check(w > 0 && h > 0 && w <= 8192 && h <= 8192, "a decoded image has a side out of range");
        check(image->getRGBA().size() == static_cast<size_t>(w) * static_cast<size_t>(h) * 4,
              "a decoded image's pixels do not fill width x height");
    } else {
        check(image->isEmpty() && image->getRGBA().empty(), "a refused image kept pixels");
    }
    eng::AutoreleasePool::getInstance().clear();
    return 0;
}
