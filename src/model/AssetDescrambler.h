#pragma once
// Undoes the scrambling of the shipped image assets: a scrambled file is the image file written
// as a bit stream (least significant bit of each byte first) behind a number of junk bits. The
// decoder is a pure function of the bytes, so every file content, however short, has a result.

#include <cstddef>
#include <cstdint>
#include <vector>

class AssetDescrambler {
  public:
    // The file with its first offsetBits bits dropped: length - offsetBits / 8 bytes, each made of
    // the high bits of one byte and the low bits of the next; the bits past the end of the file
    // are zero. Empty when the file holds no byte beyond the whole junk bytes, or offsetBits < 0.
    static std::vector<uint8_t> decode(const uint8_t* data, size_t length, int offsetBits);
    static std::vector<uint8_t> decode(const std::vector<uint8_t>& file, int offsetBits) {
        return decode(file.data(), file.size(), offsetBits);
    }
};
