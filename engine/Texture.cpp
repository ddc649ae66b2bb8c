/*
 * Owns pixel data or a render target's size, plus an opaque renderer handle freed through one
 * process-wide deleter. Each texture joins a live list on construction and leaves it on
 * destruction, which lets the renderer drop all handles in one pass. Content serials come from one
 * shared counter and are renewed when a render target loses its handle.
 */
#include "engine/Texture.h"

#include <algorithm>

#include "engine/Director.h"
#include "engine/Image.h"

namespace eng {

namespace {

Texture::BackendDeleter backendDeleter = nullptr;

// Every live texture, so the renderer can drop all handles before it goes away. Never destroyed:
// textures may outlive static destruction.
std::vector<Texture*>& liveTextures() {
    static auto* textures = new std::vector<Texture*>;
    return *textures;
}

uint64_t nextContentSerial() {
    static uint64_t serial = 0;
    return ++serial;
}

} // namespace

Texture::Texture() : contentSerial(nextContentSerial()) {
    liveTextures().push_back(this);
}

void Texture::markContentChanged() {
    contentSerial = nextContentSerial();
}

Texture::~Texture() {
    releaseBackendHandle();
    auto& live = liveTextures();
    auto found = std::find(live.begin(), live.end(), this);
    // Order in the list doesn't matter, so the last element fills the gap and nothing has to
    // shift.
    if (found != live.end()) {
        *found = live.back();
        live.pop_back();
    }
}

Texture* Texture::createWithImage(const Image& image) {
    if (image.isEmpty()) {
        return nullptr;
    }
    auto* texture = new Texture();
    texture->pixelsWide = image.getWidth();
    texture->pixelsHigh = image.getHeight();
    texture->rgba = image.getRGBA();
    // The new object is handed to the autorelease pool, so a caller that wants to keep it must
    // retain it.
    texture->autorelease();
    return texture;
}

Texture* Texture::createRenderTarget(int pixelsWide, int pixelsHigh) {
    if (pixelsWide <= 0 || pixelsHigh <= 0) {
        return nullptr;
    }
    auto* texture = new Texture();
    texture->pixelsWide = pixelsWide;
    texture->pixelsHigh = pixelsHigh;
    texture->renderTarget = true;
    texture->autorelease();
    return texture;
}

Size Texture::getContentSize() const {
    float scale = Director::getInstance()->getContentScaleFactor();
    // Written as a negation so that NaN falls back to 1 as well as zero and negatives. At scale 2,
    // 200x100 pixels give 100x50 points.
    if (!(scale > 0)) {
        scale = 1;
    }
    return Size(static_cast<float>(pixelsWide), static_cast<float>(pixelsHigh)) / scale;
}

void Texture::setBackendHandle(void* handle) {
    // Setting the same handle again must not free it, since it would then be stored dangling.
    if (handle == backendHandle) {
        return;
    }
    releaseBackendHandle();
    backendHandle = handle;
}

Texture::BackendDeleter Texture::setBackendDeleter(BackendDeleter deleter) {
    BackendDeleter previous = backendDeleter;
    backendDeleter = deleter;
    return previous;
}

void Texture::releaseBackendHandle() {
    // With no deleter installed the handle is just forgotten, not freed.
    if (backendHandle != nullptr && backendDeleter != nullptr) {
        backendDeleter(backendHandle);
    }
    if (backendHandle != nullptr && renderTarget) {
        markContentChanged(); // a target's pixels lived only in its handle
    }
    backendHandle = nullptr;
}

void Texture::releaseAllBackendHandles() {
    for (Texture* texture : liveTextures()) {
        texture->releaseBackendHandle();
    }
}

size_t Texture::getLiveCount() {
    return liveTextures().size();
}

} // namespace eng
