#include "engine/Image.h"

#include <climits>
#include <cstring>
#include <filesystem>
#include <memory>

#include <SDL.h>
#include <SDL_image.h>

#include "engine/AtomicFile.h"
#include "engine/FileUtils.h"
#include "engine/Log.h"

namespace eng {

namespace {

// Larger than any texture a renderer accepts; keeps width * height * 4 far from overflow, and
// keeps a damaged header from asking for gigabytes.
constexpr uint32_t MAX_SIDE = 8192;
constexpr uint64_t MAX_PIXELS = 4096ull * 4096ull;

struct SurfaceDeleter {
    void operator()(SDL_Surface* surface) const { SDL_FreeSurface(surface); }
};
using SurfacePtr = std::unique_ptr<SDL_Surface, SurfaceDeleter>;

// An SDL stream that collects what is written in memory, so an encoded picture can be put in
// place in one step instead of being written into its file piece by piece.
struct MemoryStream {
    std::string bytes;
    size_t at = 0;

    static MemoryStream& of(SDL_RWops* stream) {
        return *static_cast<MemoryStream*>(stream->hidden.unknown.data1);
    }
    static Sint64 size(SDL_RWops* stream) { return static_cast<Sint64>(of(stream).bytes.size()); }
    static Sint64 seek(SDL_RWops* stream, Sint64 offset, int whence) {
        MemoryStream& self = of(stream);
        Sint64 base = whence == RW_SEEK_SET   ? 0
                      : whence == RW_SEEK_CUR ? static_cast<Sint64>(self.at)
                                              : size(stream);
        if (base + offset < 0) {
            return SDL_SetError("seek before the start of a memory stream");
        }
        self.at = static_cast<size_t>(base + offset);
        return static_cast<Sint64>(self.at);
    }
    static size_t read(SDL_RWops*, void*, size_t, size_t) { return 0; }
    static size_t write(SDL_RWops* stream, const void* data, size_t size, size_t count) {
        MemoryStream& self = of(stream);
        size_t length = size * count;
        if (self.bytes.size() < self.at + length) {
            self.bytes.resize(self.at + length);
        }
        std::memcpy(self.bytes.data() + self.at, data, length);
        self.at += length;
        return count;
    }
    static int close(SDL_RWops* stream) {
        SDL_FreeRW(stream);
        return 0;
    }

    SDL_RWops* open() {
        SDL_RWops* stream = SDL_AllocRW();
        if (stream != nullptr) {
            stream->size = size;
            stream->seek = seek;
            stream->read = read;
            stream->write = write;
            stream->close = close;
            stream->type = SDL_RWOPS_UNKNOWN;
            stream->hidden.unknown.data1 = this;
        }
        return stream;
    }
};

uint32_t bigEndian32(const uint8_t* p) {
    return (uint32_t{p[0]} << 24) | (uint32_t{p[1]} << 16) | (uint32_t{p[2]} << 8) | uint32_t{p[3]};
}

// SDL_image's PNG reader ignores short reads: a file cut short inside a chunk makes libpng read
// stale bytes, and it can loop on them for ever. So the chunk layout is walked first: every
// chunk must lie inside the buffer, up to IEND, and the header must ask for a sane size.
// Empty when the buffer is a complete PNG, else why not.
std::string checkPngLayout(const uint8_t* data, size_t length) {
    static const uint8_t SIGNATURE[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    if (length < 8 || std::memcmp(data, SIGNATURE, 8) != 0) {
        return "not a PNG";
    }
    size_t at = 8;
    bool first = true;
    while (length - at >= 12) {
        uint32_t chunkLength = bigEndian32(data + at);
        const uint8_t* type = data + at + 4;
        if (chunkLength > 0x7fffffffu || chunkLength > length - at - 12) {
            return "cut short or damaged (a chunk runs past the end)";
        }
        for (int i = 0; i < 4; ++i) {
            bool letter = (type[i] >= 'A' && type[i] <= 'Z') || (type[i] >= 'a' && type[i] <= 'z');
            if (!letter) {
                return "damaged (a chunk has no valid type)";
            }
        }
        if (first) {
            if (std::memcmp(type, "IHDR", 4) != 0 || chunkLength != 13) {
                return "damaged (no header chunk)";
            }
            uint32_t w = bigEndian32(type + 4);
            uint32_t h = bigEndian32(type + 8);
            if (w == 0 || h == 0 || w > MAX_SIDE || h > MAX_SIDE || uint64_t{w} * h > MAX_PIXELS) {
                return "too large or empty (" + std::to_string(w) + " x " + std::to_string(h) + ")";
            }
            first = false;
        }
        if (std::memcmp(type, "IEND", 4) == 0) {
            return {};
        }
        at += 12 + size_t{chunkLength};
    }
    return "cut short (no end chunk)";
}

} // namespace

Image* Image::create() {
    auto* image = new Image();
    image->autorelease();
    return image;
}

bool Image::initWithImageData(const uint8_t* data, size_t length) {
    return decode(data, length, "image data");
}

bool Image::decode(const uint8_t* data, size_t length, const std::string& what) {
    width = 0;
    height = 0;
    rgba.clear();
    if (data == nullptr || length == 0 || length > static_cast<size_t>(INT_MAX)) {
        log("Image: %s is empty or too large (%zu bytes)", what.c_str(), length);
        return false;
    }
    std::string layout = checkPngLayout(data, length);
    if (!layout.empty()) {
        log("Image: cannot decode %s: %s", what.c_str(), layout.c_str());
        return false;
    }
    SDL_RWops* stream = SDL_RWFromConstMem(data, static_cast<int>(length));
    if (stream == nullptr) {
        log("Image: SDL_RWFromConstMem failed: %s", SDL_GetError());
        return false;
    }
    SurfacePtr decoded(IMG_Load_RW(stream, 1));
    if (!decoded) {
        log("Image: cannot decode %s: IMG_Load_RW: %s", what.c_str(), IMG_GetError());
        return false;
    }
    // RGBA32 is R, G, B, A in memory order on any byte order, which is what the pixels promise.
    SurfacePtr converted(SDL_ConvertSurfaceFormat(decoded.get(), SDL_PIXELFORMAT_RGBA32, 0));
    if (!converted) {
        log("Image: SDL_ConvertSurfaceFormat failed: %s", SDL_GetError());
        return false;
    }
    if (SDL_MUSTLOCK(converted.get()) && SDL_LockSurface(converted.get()) != 0) {
        log("Image: SDL_LockSurface failed: %s", SDL_GetError());
        return false;
    }
    int w = converted->w;
    int h = converted->h;
    size_t rowBytes = static_cast<size_t>(w) * 4;
    rgba.resize(rowBytes * static_cast<size_t>(h));
    const auto* source = static_cast<const uint8_t*>(converted->pixels);
    for (int row = 0; row < h; ++row) {
        std::memcpy(rgba.data() + rowBytes * static_cast<size_t>(row),
                    source + static_cast<size_t>(converted->pitch) * static_cast<size_t>(row), rowBytes);
    }
    if (SDL_MUSTLOCK(converted.get())) {
        SDL_UnlockSurface(converted.get());
    }
    width = w;
    height = h;
    return true;
}

bool Image::initWithImageFile(const std::string& name) {
    std::vector<uint8_t> data = FileUtils::getInstance().getDataFromFile(name, FileUtils::MAX_IMAGE_BYTES);
    if (data.empty()) {
        width = 0;
        height = 0;
        rgba.clear();
        log("Image: %s is missing or empty", name.c_str());
        return false;
    }
    return decode(data.data(), data.size(), name);
}

bool Image::initWithRawRGBA(const uint8_t* pixels, int w, int h) {
    width = 0;
    height = 0;
    rgba.clear();
    if (pixels == nullptr || w <= 0 || h <= 0 || static_cast<uint32_t>(w) > MAX_SIDE ||
        static_cast<uint32_t>(h) > MAX_SIDE) {
        return false;
    }
    rgba.assign(pixels, pixels + static_cast<size_t>(w) * static_cast<size_t>(h) * 4);
    width = w;
    height = h;
    return true;
}

bool Image::saveToPNG(const std::string& path, std::string* failure) const {
    std::string why;
    MemoryStream encoded;
    if (isEmpty()) {
        why = "the image is empty";
    } else {
        // The surface only borrows the pixels; the encoder reads them and never writes.
        SurfacePtr surface(SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint8_t*>(rgba.data()), width,
                                                              height, 32, width * 4, SDL_PIXELFORMAT_RGBA32));
        SDL_RWops* stream = surface ? encoded.open() : nullptr;
        if (!surface) {
            why = std::string("SDL_CreateRGBSurfaceWithFormatFrom: ") + SDL_GetError();
        } else if (stream == nullptr) {
            why = std::string("SDL_AllocRW: ") + SDL_GetError();
        } else if (IMG_SavePNG_RW(surface.get(), stream, 1) != 0) {
            why = std::string("IMG_SavePNG_RW: ") + IMG_GetError();
        } else {
            // In one step, so a full disk or a killed run leaves the old file or none, never half a
            // PNG; through a link to its target, into a device in place; never into a new folder.
            if (!AtomicFile::write(path, encoded.bytes, why) && why.empty()) {
                why = "the file could not be replaced";
            }
        }
    }
    if (why.empty()) {
        return true;
    }
    if (failure != nullptr) {
        *failure = why;
    } else {
        log("Image: cannot write %s: %s", path.c_str(), why.c_str());
    }
    return false;
}

} // namespace eng
