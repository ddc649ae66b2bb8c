#pragma once

// Writes image assets in the game's scrambled form: the file as a bit stream, least significant
// bit of each byte first, behind `offsetBits` junk bits. The game drops those bits when it loads
// the file; the offset is one build setting shared by this writer and the game.

#include <cstdint>
#include <vector>

namespace tools {

// Returns ceil((offsetBits + 8 * size) / 8) bytes; the junk bits and the unused high bits of the
// last byte come from a fixed pseudo-random sequence, so a build is byte-for-byte reproducible.
// A negative offset is treated as 0.
std::vector<std::uint8_t> scramble(const std::vector<std::uint8_t>& plain, int offsetBits);

} // namespace tools
