#pragma once
// The SDL side of the renderer (engine-private): draws converted triangles with SDL_RenderGeometry
// and, where that is faster (the software renderer), textured rectangles as copies; makes the SDL
// textures of eng::Texture on first use, switches render targets and sets the clip rectangle. One
// exists per backend (window or headless); it does not own the SDL_Renderer.

#include <SDL.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/TurnedCopyCache.h"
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
    // True when textured rectangles are best drawn with drawCopy: SDL's software renderer fills
    // triangles texel by texel, while a copy, turned or not, is a blit. Batching renderers take
    // geometry.
    bool prefersCopies() const { return copies; }
    // The pixel rectangle src of the texture drawn into dst (pixels of the current target, before
    // turning), mirrored left to right first when mirrored, then turned angle degrees clockwise
    // about dst's centre; colour modulates. Nothing for an empty src or dst.
    void drawCopy(Texture* texture, const SDL_Rect& src, const SDL_FRect& dst, double angle, bool mirrored,
                  const SDL_Color& colour);
    // Rectangles in pixels of the current target filled with one colour, blended when translucent.
    void fillRects(const SDL_Rect* rects, int count, const SDL_Color& colour);
    // A rectangle of the current target set to colour, alpha included (a clear of part of it).
    void fillRectReplacing(const SDL_Rect& rect, const SDL_Color& colour);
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
    // The turned pictures kept (none without copies).
    TurnedCopyCache* getTurnedCopies() const { return turned.get(); }

  private:
    SDL_Texture* textureFor(Texture* texture);
    SDL_Renderer* renderer;
    SDL_Texture* screenTarget;
    int screenWide, screenHigh;
    Texture* boundTarget = nullptr; // retained while bound
    int targetWide, targetHigh;
    std::vector<uint8_t> uploadScratch;
    bool copies = false;
    std::unique_ptr<TurnedCopyCache> turned; // with copies only
    SDL_Rect clip{};                         // as last set on the bound target
    bool clipped = false;
};

// Reports an SDL failure once per call site and message (SDL habit: name the call, give the error).
void logSdlError(const char* call);

} // namespace eng
