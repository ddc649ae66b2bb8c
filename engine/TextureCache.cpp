/*
 * Maps keys to textures in a plain vector searched from the front, holding a reference on each.
 * Loading by file name returns a cached texture if there is one, otherwise decodes the file and
 * registers it under that name. Failed loads are not remembered, so the next request tries the
 * file again.
 */
#include "engine/TextureCache.h"

#include "engine/Image.h"
#include "engine/Log.h"
#include "engine/Texture.h"

namespace eng {

TextureCache& TextureCache::getInstance() {
    // Never destroyed: releasing textures at exit could free renderer handles after the renderer.
    static auto* cache = new TextureCache;
    return *cache;
}

Texture* TextureCache::addImage(const std::string& fileName) {
    if (Texture* cached = getTextureForKey(fileName)) {
        return cached;
    }
    Image image;
    if (!image.initWithImageFile(fileName)) {
        return nullptr; // the image logged why
    }
    return addImage(image, fileName);
}

Texture* TextureCache::addImage(const Image& image, const std::string& key) {
    Texture* texture = Texture::createWithImage(image);
    if (texture == nullptr) {
        log("TextureCache: empty image for %s", key.c_str());
        return nullptr;
    }
    // Replacing in place keeps keys unique, which lookup and removal rely on as they stop at the
    // first match.
    for (auto& entry : textures) {
        if (entry.first == key) {
            // Sprites that retained the old texture keep it until they let go.
            entry.second.reset(texture);
            return texture;
        }
    }
    textures.emplace_back(key, RefPtr<Texture>(texture));
    return texture;
}

Texture* TextureCache::getTextureForKey(const std::string& key) const {
    for (const auto& entry : textures) {
        if (entry.first == key) {
            return entry.second.get();
        }
    }
    return nullptr;
}

void TextureCache::removeTextureForKey(const std::string& key) {
    for (auto entry = textures.begin(); entry != textures.end(); ++entry) {
        if (entry->first == key) {
            // erase invalidates the iterator, so the loop must end here.
            textures.erase(entry);
            return;
        }
    }
}

void TextureCache::removeAllTextures() {
    std::vector<std::pair<std::string, RefPtr<Texture>>> old;
    // The member is empty before any texture is released; the references go when old leaves scope.
    old.swap(textures);
}

} // namespace eng
