/*
 * Reads asset files whole and takes just enough from their bytes for tests to check them. Bytes
 * from readFile go to pngSize or mp3Seconds, passing through unscramble first when the file is
 * scrambled. Unusable input gives an empty vector or no value, so callers test the result before
 * using it.
 */
#include "AssetReading.h"

#include <fstream>
#include <iterator>

namespace assettest {

std::string assetPath(const std::string& name) {
    return std::string(VELTRANE_ASSET_DIR) + "/" + name;
}

std::vector<std::uint8_t> readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        return {};
    }
    return std::vector<std::uint8_t>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

std::vector<std::uint8_t> unscramble(const std::vector<std::uint8_t>& in, int offsetBits) {
    // Bits are numbered from the least significant. An offset of 13 skips one whole byte and 5
    // bits, so out[0] joins the top 3 bits of in[1] to the low 5 bits of in[2].
    const std::size_t q = static_cast<std::size_t>(offsetBits / 8);
    const int s = offsetBits % 8;
    if (in.size() < q) {
        return {};
    }
    const std::size_t n = in.size() - q;
    std::vector<std::uint8_t> out(n);
    for (std::size_t i = 0; i < n; ++i) {
        const unsigned a = in[q + i];
        const unsigned b = q + i + 1 < in.size() ? in[q + i + 1] : 0u;
        out[i] = static_cast<std::uint8_t>(s == 0 ? a : ((a >> s) | (b << (8 - s))) & 0xFFu);
    }
    return out;
}

std::optional<PixelSize> pngSize(const std::vector<std::uint8_t>& bytes) {
    static const std::uint8_t SIGNATURE[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    // 24 bytes reach the end of the height: 8 of signature, 4 of chunk length, 4 of chunk type,
    // then width at 16 and height at 20, both big-endian.
    if (bytes.size() < 24) {
        return std::nullopt;
    }
    for (int i = 0; i < 8; ++i) {
        if (bytes[static_cast<std::size_t>(i)] != SIGNATURE[i]) {
            return std::nullopt;
        }
    }
    if (bytes[12] != 'I' || bytes[13] != 'H' || bytes[14] != 'D' || bytes[15] != 'R') {
        return std::nullopt;
    }
    auto be32 = [&bytes](std::size_t at) {
        return static_cast<int>((static_cast<std::uint32_t>(bytes[at]) << 24) | (bytes[at + 1] << 16) |
                                (bytes[at + 2] << 8) | bytes[at + 3]);
    };
    return PixelSize{be32(16), be32(20)};
}

} // namespace assettest

namespace assettest {

std::optional<double> mp3Seconds(const std::vector<std::uint8_t>& bytes) {
    std::size_t at = 0;
    if (bytes.size() >= 10 && bytes[0] == 'I' && bytes[1] == 'D' && bytes[2] == '3') {
        // The tag size has seven bits per byte: 0, 0, 2, 1 means 2 * 128 + 1 = 257, so the first
        // frame is expected at 10 + 257 = 267.
        const std::size_t tag = (static_cast<std::size_t>(bytes[6] & 0x7F) << 21) |
                                ((bytes[7] & 0x7F) << 14) | ((bytes[8] & 0x7F) << 7) | (bytes[9] & 0x7F);
        at = 10 + tag;
    }
    static const int BITRATES_V1[16] = {0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 0};
    static const int BITRATES_V2[16] = {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160, 0};
    static const int RATES_V1[4] = {44100, 48000, 32000, 0};
    double seconds = 0;
    int frames = 0;
    while (at + 4 <= bytes.size()) {
        // Frames must follow each other without a gap; the first bytes that are no frame header
        // end the scan, and the time so far stands.
        if (bytes[at] != 0xFF || (bytes[at + 1] & 0xE0) != 0xE0) {
            break;
        }
        const int version = (bytes[at + 1] >> 3) & 3; // 3 = MPEG-1, 2 = MPEG-2
        const int layer = (bytes[at + 1] >> 1) & 3;   // 1 = layer III
        const int bitrateIndex = bytes[at + 2] >> 4;
        const int rateIndex = (bytes[at + 2] >> 2) & 3;
        const int padding = (bytes[at + 2] >> 1) & 1;
        if (layer != 1 || (version != 3 && version != 2) || RATES_V1[rateIndex] == 0) {
            break;
        }
        const int kbps = version == 3 ? BITRATES_V1[bitrateIndex] : BITRATES_V2[bitrateIndex];
        const int rate = version == 3 ? RATES_V1[rateIndex] : RATES_V1[rateIndex] / 2;
        if (kbps == 0) {
            break;
        }
        const int samples = version == 3 ? 1152 : 576;
        // MPEG-1 at 128 kbps and 44100 Hz: 144 * 128 * 1000 / 44100 = 417 bytes, plus the padding
        // byte if set, for 1152 / 44100 = 0.026 s.
        const std::size_t length = static_cast<std::size_t>(samples / 8 * kbps * 1000 / rate + padding);
        seconds += static_cast<double>(samples) / rate;
        ++frames;
        at += length;
    }
    if (frames == 0) {
        return std::nullopt;
    }
    return seconds;
}

} // namespace assettest
