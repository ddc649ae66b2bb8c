/*
 * Keeps turned and tinted copies of texture rectangles as SDL target textures, so that a repeated
 * draw becomes an upright blit. Control enters through draw: the first request for a key only
 * records an entry, the second has make render the picture, and later ones blit it. A list in
 * order of use, a hash index into it, a count per source texture and a byte total describe the
 * same entries, so removal goes through drop, which keeps them in step. Entries hold raw texture
 * pointers, so forget has to run before a source texture is destroyed.
 */
#include "engine/TurnedCopyCache.h"

#include <cmath>
#include <cstring>
#include <functional>

#include "engine/SdlRenderer.h"

namespace eng {

// The angle is compared exactly: two angles that differ in their last bit are two keys with a
// picture each.
bool TurnedCopyCache::Key::operator==(const Key& o) const {
    return texture == o.texture && src.x == o.src.x && src.y == o.src.y && src.w == o.src.w &&
           src.h == o.src.h && w == o.w && h == o.h && angle == o.angle && mirrored == o.mirrored &&
           r == o.r && g == o.g && b == o.b;
}

size_t TurnedCopyCache::KeyHash::operator()(const Key& key) const {
    size_t hash = std::hash<const void*>()(key.texture);
    auto mix = [&hash](uint64_t value) {
        hash ^= std::hash<uint64_t>()(value) + 0x9e3779b97f4a7c15ull + (hash << 6) + (hash >> 2);
    };
    // The inner uint32_t cast keeps a negative coordinate from spreading its sign bits over the
    // upper half, which belongs to the other field.
    mix((uint64_t(uint32_t(key.src.x)) << 32) | uint32_t(key.src.y));
    mix((uint64_t(uint32_t(key.src.w)) << 32) | uint32_t(key.src.h));
    mix((uint64_t(uint32_t(key.w)) << 32) | uint32_t(key.h));
    uint64_t angleBits;
    std::memcpy(&angleBits, &key.angle, sizeof angleBits);
    mix(angleBits);
    mix((uint64_t(key.mirrored) << 24) | (uint64_t(key.r) << 16) | (uint64_t(key.g) << 8) | key.b);
    return hash;
}

TurnedCopyCache::~TurnedCopyCache() {
    // Has to run while the renderer still exists, since SDL_DestroyRenderer frees the textures
    // made from it as well.
    clear();
}

bool TurnedCopyCache::draw(const Key& key, int x, int y, uint8_t alpha, const SDL_Rect* clip) {
    auto found = index.find(key);
    if (found == index.end()) {
        // Seen once: an angle that changes every frame never pays for a picture.
        entries.push_front(Entry{key});
        index.emplace(key, entries.begin());
        ++perTexture[key.texture];
        // Entries without a picture count no bytes, so this limit is what bounds a stream of keys
        // that are seen only once.
        while (entries.size() > MAX_ENTRIES) {
            drop(std::prev(entries.end()));
        }
        return false;
    }
    Entries::iterator entry = found->second;
    // Moving the node to the front copies nothing and leaves the iterators held in index valid.
    entries.splice(entries.begin(), entries, entry);
    if (entry->picture == nullptr && !make(*entry, clip)) {
        return false;
    }
    // Alpha is not part of the key, so one picture serves all fade levels and gets its alpha at
    // each blit.
    SDL_SetTextureAlphaMod(entry->picture, alpha);
    const SDL_Rect destination{x + entry->offsetX, y + entry->offsetY, entry->width, entry->height};
    if (SDL_RenderCopy(renderer, entry->picture, nullptr, &destination) != 0) {
        logSdlError("SDL_RenderCopy");
    }
    return true;
}

bool TurnedCopyCache::make(Entry& entry, const SDL_Rect* clip) {
    const Key& key = entry.key;
    // Room for the turned rectangle and the pixel SDL may round it out by on each side.
    const double turn = key.angle * (3.14159265358979323846 / 180.0);
    const double c = std::fabs(std::cos(turn)), s = std::fabs(std::sin(turn));
    const int margin = 2;
    // A 40 x 20 rectangle at 30 degrees needs 34.64 + 10, rounded up to 45, plus 4: 49 wide. Its
    // height is 20 + 17.32, rounded up to 38, plus 4: 42. The offsets below are then 4 and 11, and
    // the size is 8232 bytes.
    const int width = static_cast<int>(std::ceil(key.w * c + key.h * s)) + 2 * margin;
    const int height = static_cast<int>(std::ceil(key.w * s + key.h * c)) + 2 * margin;
    const size_t size = static_cast<size_t>(width) * static_cast<size_t>(height) * 4;
    if (size > BYTE_BUDGET / 8) {
        return false; // a huge picture would push out many small ones for one sprite
    }
    SDL_Texture* picture =
        SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, width, height);
    if (picture == nullptr) {
        logSdlError("SDL_CreateTexture");
        return false;
    }
    SDL_Texture* previous = SDL_GetRenderTarget(renderer);
    if (SDL_SetRenderTarget(renderer, picture) != 0) {
        logSdlError("SDL_SetRenderTarget");
        SDL_DestroyTexture(picture);
        return false;
    }
    // The clear must be transparent, or the corners around the turned rectangle would show when
    // the picture is blended.
    SDL_SetRenderDrawColor(renderer, 0, 0, 0, 0);
    SDL_RenderClear(renderer);
    // Copied, not blended: the picture keeps the texels' own alpha, tinted, and blends when drawn.
    SDL_SetTextureBlendMode(key.texture, SDL_BLENDMODE_NONE);
    SDL_SetTextureColorMod(key.texture, key.r, key.g, key.b);
    SDL_SetTextureAlphaMod(key.texture, 255);
    // Negative when the picture is narrower than the unturned rectangle, as for a long strip
    // turned a quarter; the turn brings the strip back inside.
    const int offsetX = (width - key.w) / 2, offsetY = (height - key.h) / 2;
    const SDL_FRect inside{static_cast<float>(offsetX), static_cast<float>(offsetY),
                           static_cast<float>(key.w), static_cast<float>(key.h)};
    const bool drawn = SDL_RenderCopyExF(renderer, key.texture, &key.src, &inside, key.angle, nullptr,
                                         key.mirrored ? SDL_FLIP_HORIZONTAL : SDL_FLIP_NONE) == 0;
    if (!drawn) {
        logSdlError("SDL_RenderCopyExF");
    }
    // Binding resets the clip: put the caller's back.
    if (SDL_SetRenderTarget(renderer, previous) != 0) {
        logSdlError("SDL_SetRenderTarget");
    }
    SDL_RenderSetClipRect(renderer, clip);
    // Tested only after the target and clip are restored, so a failed copy does not leave the
    // caller drawing into the picture.
    if (!drawn) {
        SDL_DestroyTexture(picture);
        return false;
    }
    SDL_SetTextureBlendMode(picture, SDL_BLENDMODE_BLEND);
    entry.picture = picture;
    entry.offsetX = -offsetX;
    entry.offsetY = -offsetY;
    entry.width = width;
    entry.height = height;
    entry.bytes = size;
    bytes += size;
    // draw moved this entry to the front before calling make, so eviction from the back reaches it
    // last, and the size test stops before it.
    while (bytes > BYTE_BUDGET && entries.size() > 1) {
        drop(std::prev(entries.end()));
    }
    return true;
}

void TurnedCopyCache::forget(SDL_Texture* texture) {
    if (perTexture.find(texture) == perTexture.end()) {
        return; // most textures never turn: labels, backgrounds, panels
    }
    for (auto entry = entries.begin(); entry != entries.end();) {
        // Taken before drop erases the node, which invalidates only the iterator to that node.
        auto next = std::next(entry);
        if (entry->key.texture == texture) {
            drop(entry);
        }
        entry = next;
    }
}

void TurnedCopyCache::clear() {
    while (!entries.empty()) {
        drop(std::prev(entries.end()));
    }
}

void TurnedCopyCache::drop(Entries::iterator entry) {
    if (entry->picture != nullptr) {
        SDL_DestroyTexture(entry->picture);
    }
    bytes -= entry->bytes;
    auto count = perTexture.find(entry->key.texture);
    // Removing the count at zero lets forget treat a missing texture as one without entries.
    if (count != perTexture.end() && --count->second == 0) {
        perTexture.erase(count);
    }
    // Must come before the list erase, because the key passed here lives in the node being erased.
    index.erase(entry->key);
    entries.erase(entry);
}

} // namespace eng
