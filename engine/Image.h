#pragma once
// A decoded image: 32-bit RGBA pixels, rows top to bottom. Decoding goes through SDL_image and
// reads PNG only (every asset is PNG; the layout of the file is checked first because SDL_image
// can hang on a PNG cut short); a bad buffer is refused, never a crash. At most 8192 pixels a
// side and 4096 * 4096 pixels in all.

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
    // Encodes as PNG and replaces the file in one step (a failed write leaves the old file, never
    // a partial one; the folder must exist); false when it cannot be written, with the reason in
    // failure when one is given, else in one log line.
    bool saveToPNG(const std::string& path, std::string* failure = nullptr) const;

  private:
    // what names the source in the one log line of a failure.
    bool decode(const uint8_t* data, size_t length, const std::string& what);
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgba;
};

} // namespace eng
