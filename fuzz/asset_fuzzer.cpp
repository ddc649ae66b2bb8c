// Treats the input as a scrambled image asset: decodes it as the game does (the build's offset)
// and hands the result to the image decoder. The decoder is also checked bit by bit against the
// plain reading of its contract for a range of offsets, and a decoded image against its limits.

#include <cstdint>
#include <cstdlib>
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

} // namespace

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
