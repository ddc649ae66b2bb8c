/*
 * Keeps entries in a list ordered by use, with a map from key to list position. A lookup moves its
 * entry to the front, and eviction takes from the back. Every removal goes through drop, which
 * keeps list, map and byte total in step.
 */
#include "engine/TextCache.h"

#include "engine/Texture.h"

namespace eng {

TextCache& TextCache::getInstance() {
    static TextCache cache;
    return cache;
}

TextCache::~TextCache() {
    clear();
}

const TextCache::Text* TextCache::find(const std::string& key) {
    auto found = index.find(key);
    if (found == index.end()) {
        return nullptr;
    }
    // splice relinks the node without copying, so the iterator held in index stays valid.
    entries.splice(entries.begin(), entries, found->second);
    return &found->second->text;
}

void TextCache::store(const std::string& key, const Text& text) {
    auto found = index.find(key);
    if (found != index.end()) {
        drop(found->second);
    }
    const size_t size = static_cast<size_t>(text.pixelsWide > 0 ? text.pixelsWide : 0) *
                        static_cast<size_t>(text.pixelsHigh > 0 ? text.pixelsHigh : 0) * 4;
    // The older entry is already gone here, so an oversized replacement leaves the key absent.
    if (text.texture != nullptr && size > budget) {
        return;
    }
    entries.push_front(Entry{key, text, text.texture != nullptr ? size : 0});
    index.emplace(key, entries.begin());
    bytes += entries.front().bytes;
    evictToBudget();
}

void TextCache::clear() {
    while (!entries.empty()) {
        drop(std::prev(entries.end()));
    }
}

void TextCache::setByteBudget(size_t newBudget) {
    budget = newBudget;
    evictToBudget();
}

void TextCache::evictToBudget() {
    // Texts without a picture cost a key only, but the key count must stay bounded as well.
    const size_t maxEntries = 4096;
    while (!entries.empty() && (bytes > budget || entries.size() > maxEntries)) {
        drop(std::prev(entries.end()));
    }
}

void TextCache::drop(std::list<Entry>::iterator entry) {
    bytes -= entry->bytes;
    // The key lives in the list node, so the index entry must go first.
    index.erase(entry->key);
    entries.erase(entry);
}

} // namespace eng
