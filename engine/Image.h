#pragma once
// A decoded image: 32-bit RGBA pixels, rows top to bottom. Decoding goes through SDL_image
// (PNG and the other formats it reads); a bad buffer is refused, never a crash.

#include <cstdint>
#include <string>
#include <vector>

#include "engine/Ref.h"

namespace eng {

class Image : public Ref {
public:
    static Image* create(); // autoreleased, empty
    // Decodes an encoded image from memory; false (and the image stays empty) when it is not one.
    bool initWithImageData(const uint8_t* data, size_t length);
    // Reads the file through FileUtils and decodes it.
    bool initWithImageFile(const std::string& name);
    // Takes raw RGBA pixels (width * height * 4 bytes, rows top to bottom).
    bool initWithRawRGBA(const uint8_t* pixels, int width, int height);

    int getWidth() const { return width; }
    int getHeight() const { return height; }
    const std::vector<uint8_t>& getRGBA() const { return rgba; }
    bool isEmpty() const { return width == 0 || height == 0; }
    // Encodes as PNG; false when the file cannot be written.
    bool saveToPNG(const std::string& path) const;

private:
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgba;
};

} // namespace eng
