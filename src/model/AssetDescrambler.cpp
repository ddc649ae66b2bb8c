#include "model/AssetDescrambler.h"

std::vector<uint8_t> AssetDescrambler::decode(const uint8_t* data, size_t length, int offsetBits) {
    if (offsetBits < 0 || data == nullptr) {
        return {};
    }
    size_t skip = static_cast<size_t>(offsetBits) / 8;
    unsigned shift = static_cast<unsigned>(offsetBits) % 8;
    if (length <= skip) {
        return {};
    }
    size_t n = length - skip;
    const uint8_t* in = data + skip;
    std::vector<uint8_t> out(n);
    if (shift == 0) {
        out.assign(in, in + n);
        return out;
    }
    for (size_t i = 0; i + 1 < n; ++i) {
        out[i] = static_cast<uint8_t>((in[i] >> shift) | (in[i + 1] << (8 - shift)));
    }
    // The last byte has no following byte inside the file: its high bits are zero.
    out[n - 1] = static_cast<uint8_t>(in[n - 1] >> shift);
    return out;
}
