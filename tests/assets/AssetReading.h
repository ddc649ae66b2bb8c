#pragma once

// Small readers the asset tests share: whole files, the game's unscrambling rule, PNG sizes.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace assettest {

struct PixelSize {
    int w = 0;
    int h = 0;
};

std::string assetPath(const std::string& name);

// Empty when the file is missing or unreadable.
std::vector<std::uint8_t> readFile(const std::string& path);

// The loader's rule: drop `offsetBits` leading bits; the missing high bits of the last byte are 0.
std::vector<std::uint8_t> unscramble(const std::vector<std::uint8_t>& in, int offsetBits);

// Width and height from the IHDR chunk; none unless the bytes start like a PNG file.
std::optional<PixelSize> pngSize(const std::vector<std::uint8_t>& bytes);

} // namespace assettest

namespace assettest {

// Playing time of an MPEG-1/2 layer III file from its frame headers (after an ID3v2 tag);
// none when no valid frame is found.
std::optional<double> mp3Seconds(const std::vector<std::uint8_t>& bytes);

} // namespace assettest
