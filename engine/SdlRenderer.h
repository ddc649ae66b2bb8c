#pragma once
// The SDL side of the renderer (engine-private): draws converted triangles with SDL_RenderGeometry,
// makes the SDL textures of eng::Texture on first use, switches render targets and sets the clip
// rectangle. One exists per backend (window or headless); it does not own the SDL_Renderer.

#include <SDL.h>

#include <cstdint>
#include <vector>

#include "engine/Types.h"

namespace eng {

class Texture;

class RendererBackend {
  public:
    // screenTarget: the texture the "screen" is drawn into (null: the renderer's default target).
    RendererBackend(SDL_Renderer* renderer, SDL_Texture* screenTarget, int pixelsWide, int pixelsHigh);
    // Drops the SDL textures of every eng::Texture (SDL_DestroyRenderer would free them under us).
    ~RendererBackend();
    RendererBackend(const RendererBackend&) = delete;
    RendererBackend& operator=(const RendererBackend&) = delete;

    // Clears the whole current target (the clip rectangle does not apply).
    void clear(const Color4B& color);
    // Triangles in pixels of the current target; null texture: coloured only. Drawn without
    // blending when nothing in them is translucent (the same pixels; SDL's software renderer then
    // takes its fast paths).
    void drawTriangles(Texture* texture, const SDL_Vertex* vertices, int vertexCount, const int* indices,
                       int indexCount);
    // Hands what SDL has queued to the driver (a batching GPU renderer draws it from now on).
    void submit();
    // Clip rectangle in pixels of the current target (top-left origin), or none. Never empty: the
    // caller culls instead.
    void setClip(const SDL_Rect* rect);

    // Binds a render-target texture (made on demand) or, for null, the screen again. False when the
    // target cannot be made or bound; the screen stays bound then.
    bool bindTarget(Texture* target);
    // Pixel size of the bound target, and whether world y grows downwards in it (the screen) or
    // upwards (render targets keep world-bottom in their first row).
    int targetPixelsWide() const { return targetWide; }
    int targetPixelsHigh() const { return targetHigh; }
    bool targetFlipsY() const { return boundTarget == nullptr; }

    // The screen's pixels, RGBA rows top to bottom.
    bool readScreen(std::vector<uint8_t>& rgba, int& width, int& height);

    // The SDL texture of a texture (made on first use), or none when it cannot be made.
    SDL_Texture* sdlTextureOf(Texture* texture) { return texture != nullptr ? textureFor(texture) : nullptr; }
    SDL_Renderer* getSdlRenderer() const { return renderer; }

  private:
    SDL_Texture* textureFor(Texture* texture);
    SDL_Renderer* renderer;
    SDL_Texture* screenTarget;
    int screenWide, screenHigh;
    Texture* boundTarget = nullptr; // retained while bound
    int targetWide, targetHigh;
    std::vector<uint8_t> uploadScratch;
};

// Reports an SDL failure once per call site and message (SDL habit: name the call, give the error).
void logSdlError(const char* call);

} // namespace eng
