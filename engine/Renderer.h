#pragma once
// The renderer: one traversal per frame queues textured or coloured triangles and custom commands
// in drawing order; flush() draws them with the backend (SDL_RenderGeometry batched by texture).
// Custom commands run in queue order during the flush, so scissor changes they make apply to
// everything queued after them. Coordinates handed to the renderer are world points.

#include <cstdint>
#include <functional>
#include <memory>

#include "engine/Types.h"

namespace eng {

class Texture;

class CustomCommand {
  public:
    void init(float globalZOrder) { globalZ = globalZOrder; }
    float getGlobalZOrder() const { return globalZ; }
    std::function<void()> func;

  private:
    float globalZ = 0;
};

class RendererBackend; // defined by the SDL renderer implementation

class Renderer {
  public:
    Renderer();
    ~Renderer();

    void addCommand(CustomCommand* command);
    // Scissor in world points (origin bottom-left); an empty rectangle culls everything until
    // disabled. Meant to be called from a custom command's func.
    void enableScissor(const Rect& worldRect);
    void disableScissor();
    bool isScissorEnabled() const;
    // Clipping that nests: pushClip narrows the scissor in force to its intersection with
    // worldRect (world points, origin bottom-left; the whole rectangle when none is in force) and
    // popClip puts back the scissor that the matching push replaced; a pop without a push does
    // nothing. Queued like drawing, or applied at once from a custom command's func. An empty
    // intersection culls until the pop.
    void pushClip(const Rect& worldRect);
    void popClip();

    // Primitive emission for nodes: a quad with corners bl, br, tl, tr (world points), texture
    // coordinates u0..u1 / v0..v1 (0..1, v down), tinted by color. A null texture fills with colour.
    void addQuad(Texture* texture, const Vec2 corners[4], const Vec2 uvs[4], const Color4B& color);
    // Triangles sharing vertices (world points, texture coordinates 0..1); indices < count.
    void addTriangles(Texture* texture, const Vec2* positions, const Vec2* uvs, int count, const int* indices,
                      int indexCount, const Color4B& color);
    void addRect(const Vec2 corners[4], const Color4B& color);
    void addDisc(const Vec2& centre, float radiusX, float radiusY, const Color4B& color);
    // A convex polygon (world points, either winding), filled as a triangle fan; fewer than three
    // points draw nothing.
    void addPolygon(const Vec2* points, int count, const Color4B& color);

    // Render targets. beginTarget draws what is queued so far, binds the target and clears it;
    // until endTarget everything queued goes into the target, with no scissor. endTarget draws
    // that, binds the previous target again and re-applies its scissor. A target's first pixel
    // row holds world y = 0 (the picture is upside down in texture coordinates, v down).
    // Returns false (nothing goes into the target) without a backend or when it cannot be bound.
    bool beginTarget(Texture* target, const Color4B& clearColor);
    void endTarget();
    bool isDrawingToTarget() const;

    // Backend plumbing (host and engine only).
    void setBackend(RendererBackend* backend);
    RendererBackend* getBackend() const;
    // Clears the current target now (what is queued is drawn first); the screen no longer shows
    // the last frame, so the director draws the next one.
    void clear(const Color4B& color);
    // Starts a frame of the screen: a clear to clearColor, queued. On a batching renderer the
    // flush that ends the frame draws only the parts of the screen where something drawn differs
    // from the frame before (same pixels as a whole redraw); anything else that draws on the screen
    // in between, a custom command in the frame, or a new backend makes it draw the whole frame.
    void beginFrame(const Color4B& clearColor);
    // The screen may no longer hold the last frame (a back buffer swapped): the next one is whole.
    void invalidateScreen();
    // Pixels of the screen the last frame drew (the whole screen when drawn whole, 0 when nothing
    // in it changed).
    uint64_t getRedrawnPixelCount() const;
    // Draws and empties the queue and hands the drawing to the driver; custom commands run even
    // without a backend.
    void flush();
    // Triangles and SDL draw calls issued by the flushes so far (the benchmark reports them).
    uint64_t getDrawCallCount() const;
    // Something was queued since the last flush (drawing queued between frames).
    bool hasQueuedDrawing() const;

  private:
    struct Impl;
    std::unique_ptr<Impl> impl;
};

} // namespace eng
