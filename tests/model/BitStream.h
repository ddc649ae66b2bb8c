#pragma once
// Writes bytes in the shipped assets' scrambled form, bit by bit (least significant bit of each
// byte first, behind offsetBits random junk bits, random bits filling the last byte), so the
// tests do not lean on the decoder's own shifts.

#include <cstddef>
#include <cstdint>
#include <random>
#include <vector>

inline std::vector<uint8_t> scrambleBitByBit(const std::vector<uint8_t>& plain, int offsetBits,
                                             std::mt19937& rng) {
    size_t bits = static_cast<size_t>(offsetBits) + plain.size() * 8;
    std::vector<uint8_t> out((bits + 7) / 8, 0);
    for (size_t bit = 0; bit < out.size() * 8; ++bit) {
        bool on;
        if (bit < static_cast<size_t>(offsetBits) || bit >= bits) {
            on = rng() & 1u;
        } else {
            size_t k = bit - static_cast<size_t>(offsetBits);
            on = (plain[k / 8] >> (k % 8)) & 1u;
        }
        if (on) {
            out[bit / 8] = static_cast<uint8_t>(out[bit / 8] | (1u << (bit % 8)));
        }
    }
    return out;
}
