#pragma once
// Turned, tinted pictures kept for SDL's software renderer (engine-private). Turning a picture
// there resamples it into temporary surfaces and blends it through the slow modulating path on
// every draw, while an upright copy of a picture turned before is a plain blending blit. Creeps
// and towers keep their angle for many frames, so a picture is kept once the same turn, size and
// tint is asked for a second time; pictures of one texture go when its SDL texture does. Bounded
// by bytes, least recently used out first. Owned by the renderer backend it draws for.

#include <SDL.h>

#include <cstddef>
#include <cstdint>
#include <list>
#include <unordered_map>

namespace eng {

class TurnedCopyCache {
  public:
    // What is drawn: a rectangle src of texture into a w x h rectangle, mirrored left to right
    // first when mirrored, turned angle degrees clockwise about its centre, tinted r, g, b.
    struct Key {
        SDL_Texture* texture;
        SDL_Rect src;
        int w, h;
        double angle;
        bool mirrored;
        uint8_t r, g, b;
        bool operator==(const Key& other) const;
    };

    explicit TurnedCopyCache(SDL_Renderer* renderer) : renderer(renderer) {}
    ~TurnedCopyCache();
    TurnedCopyCache(const TurnedCopyCache&) = delete;
    TurnedCopyCache& operator=(const TurnedCopyCache&) = delete;

    // Draws the turned picture with its top-left where SDL would put the top-left of the
    // rectangle (x, y) before turning, with the alpha modulation given, through the clip in force
    // (clip: the target's clip rectangle, or none, restored after making a picture). False when
    // no picture is kept for key yet: the caller draws it itself.
    bool draw(const Key& key, int x, int y, uint8_t alpha, const SDL_Rect* clip);
    // Drops the pictures made from texture (it is about to be destroyed).
    void forget(SDL_Texture* texture);
    void clear();

    size_t getByteCount() const { return bytes; }

  private:
    struct KeyHash {
        size_t operator()(const Key& key) const;
    };
    struct Entry {
        Key key;
        SDL_Texture* picture = nullptr; // none: seen once, not made yet
        int offsetX = 0, offsetY = 0;   // the picture's top-left from the rectangle's
        int width = 0, height = 0;
        size_t bytes = 0;
    };
    using Entries = std::list<Entry>;
    bool make(Entry& entry, const SDL_Rect* clip);
    void drop(Entries::iterator entry);

    SDL_Renderer* renderer;
    Entries entries; // most recently used first
    std::unordered_map<Key, Entries::iterator, KeyHash> index;
    std::unordered_map<SDL_Texture*, int> perTexture; // entries of each texture, so forget is cheap
    size_t bytes = 0;
    // Hundreds of creep and tower pictures of a few thousand pixels each fit many times over.
    static constexpr size_t BYTE_BUDGET = 24u << 20;
    static constexpr size_t MAX_ENTRIES = 8192;
};

} // namespace eng
