/*
 * Packs bytes into a bit stream that starts offsetBits into the output. Junk from one generator
 * fills the front and then the tail, so the order of the loops fixes the bytes.
 */
#include "Scramble.h"

namespace tools {

std::vector<std::uint8_t> scramble(const std::vector<std::uint8_t>& plain, int offsetBits) {
    const std::size_t offset = offsetBits > 0 ? static_cast<std::size_t>(offsetBits) : 0;
    const std::size_t totalBits = offset + plain.size() * 8;
    // Must start zeroed, because putBit only ORs bits in.
    std::vector<std::uint8_t> out((totalBits + 7) / 8, 0);

    // Junk is not zero so a reader that forgets to drop it sees a broken header at once.
    std::uint32_t junk = 0x9E3779B9u;
    auto nextJunkBit = [&junk]() {
        // An xorshift step: a zero state would stay zero for good, so the seed must not be 0.
        junk ^= junk << 13;
        junk ^= junk >> 17;
        junk ^= junk << 5;
        return static_cast<std::uint8_t>(junk & 1u);
    };
    auto putBit = [&out](std::size_t bit, std::uint8_t value) {
        out[bit / 8] |= static_cast<std::uint8_t>(value << (bit % 8));
    };

    for (std::size_t bit = 0; bit < offset; ++bit) {
        putBit(bit, nextJunkBit());
    }
    for (std::size_t i = 0; i < plain.size(); ++i) {
        for (int b = 0; b < 8; ++b) {
            // With offset 3, bit 5 of the first byte lands on bit 8, the lowest bit of out[1].
            putBit(offset + i * 8 + static_cast<std::size_t>(b),
                   static_cast<std::uint8_t>((plain[i] >> b) & 1u));
        }
    }
    // At most 7 bits: offset 3 and two bytes use 19 of 24, leaving 5.
    for (std::size_t bit = totalBits; bit < out.size() * 8; ++bit) {
        putBit(bit, nextJunkBit());
    }
    return out;
}

} // namespace tools
