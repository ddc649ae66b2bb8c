#pragma once
// A texture: CPU pixels until first drawn, then also a renderer texture made on demand, so
// textures can be loaded and sprites built without a renderer (model and ecs tests). A render
// target texture has no CPU pixels; its content lives in the renderer.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/Ref.h"
#include "engine/Types.h"

namespace eng {

class Image;

class Texture : public Ref {
  public:
    // Autoreleased texture holding a copy of the image's pixels; none for an empty image.
    static Texture* createWithImage(const Image& image);
    // Autoreleased render-target texture of a pixel size (content made by the renderer).
    static Texture* createRenderTarget(int pixelsWide, int pixelsHigh);
    ~Texture() override;

    int getPixelsWide() const { return pixelsWide; }
    int getPixelsHigh() const { return pixelsHigh; }
    // Size in points (pixels divided by the content scale factor).
    Size getContentSize() const;
    bool isRenderTarget() const { return renderTarget; }
    const std::vector<uint8_t>& getRGBA() const { return rgba; }
    // A number no other texture content ever had: it changes whenever the pixels may have (a
    // render target drawn into or dropped), so equal serials mean equal pixels.
    uint64_t getContentSerial() const { return contentSerial; }
    void markContentChanged();

    // Renderer-side handle (an SDL_Texture on the SDL renderer), made on first draw; the renderer
    // installs the deleter once, so a texture frees its handle without knowing the renderer.
    using BackendDeleter = void (*)(void*);
    void* getBackendHandle() const { return backendHandle; }
    // Frees the handle held before, if any.
    void setBackendHandle(void* handle);
    // Returns the deleter installed before.
    static BackendDeleter setBackendDeleter(BackendDeleter deleter);
    // Drops the renderer-side handle (the renderer is going away or the content changed).
    void releaseBackendHandle();
    // Drops the handles of every live texture, cached or not; the renderer calls it before it
    // destroys itself, since destroying an SDL renderer frees its textures.
    static void releaseAllBackendHandles();
    // Textures alive right now (for leak checks in tests).
    static size_t getLiveCount();

  private:
    Texture();
    int pixelsWide = 0;
    int pixelsHigh = 0;
    bool renderTarget = false;
    std::vector<uint8_t> rgba; // RGBA, rows top to bottom
    void* backendHandle = nullptr;
    uint64_t contentSerial;
};

} // namespace eng
