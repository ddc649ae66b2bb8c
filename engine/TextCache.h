#pragma once
// Rasterised label texts shared between labels: panels are rebuilt with the same texts on every
// tap, and drawing a text again is cheap while rasterising it is not. Bounded by the bytes of the
// pictures it keeps, least recently used out first. One per process, owned by itself; it holds a
// reference on each texture (in the entry's Text), so a label keeps its picture when the cache lets go of it.

#include <cstddef>
#include <cstdint>
#include <list>
#include <string>
#include <unordered_map>

#include "engine/RefPtr.h"

namespace eng {

class Texture;

class TextCache {
  public:
    // What one text rasterised to: its picture (none for a text without ink) and its pixel size.
    struct Text {
        RefPtr<Texture> texture;
        int pixelsWide = 0, pixelsHigh = 0;
    };

    static TextCache& getInstance();
    ~TextCache();
    TextCache(const TextCache&) = delete;
    TextCache& operator=(const TextCache&) = delete;

    // The text under key, now the most recently used; none when absent. The pointer is valid
    // until the next store or clear.
    const Text* find(const std::string& key);
    // Keeps text under key (replacing an older one), then drops the least recently used until the
    // budget holds again; a picture larger than the whole budget is not kept.
    void store(const std::string& key, const Text& text);
    void clear();

    // Bytes of picture kept at most (RGBA, 4 a pixel); lowering it drops entries at once.
    void setByteBudget(size_t bytes);
    size_t getByteBudget() const { return budget; }
    size_t getByteCount() const { return bytes; }
    size_t getEntryCount() const { return entries.size(); }

  private:
    TextCache() = default;
    struct Entry {
        std::string key;
        Text text;
        size_t bytes;
    };
    void evictToBudget();
    void drop(std::list<Entry>::iterator entry);

    std::list<Entry> entries; // most recently used first
    std::unordered_map<std::string, std::list<Entry>::iterator> index;
    size_t bytes = 0;
    // A few screens' worth of panel texts: a panel label is tens of kilobytes.
    size_t budget = 8u << 20;
};

} // namespace eng
