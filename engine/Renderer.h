#pragma once
// The renderer: one traversal per frame queues textured or coloured triangles and custom commands
// in drawing order; flush() draws them with the backend (SDL_RenderGeometry batched by texture).
// Custom commands run in queue order during the flush, so scissor changes they make apply to
// everything queued after them. Coordinates handed to the renderer are world points.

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

    // Primitive emission for nodes: a quad with corners bl, br, tl, tr (world points), texture
    // coordinates u0..u1 / v0..v1 (0..1, v down), tinted by color. A null texture fills with colour.
    void addQuad(Texture* texture, const Vec2 corners[4], const Vec2 uvs[4], const Color4B& color);
    void addRect(const Vec2 corners[4], const Color4B& color);
    void addDisc(const Vec2& centre, float radiusX, float radiusY, const Color4B& color);

    // Backend plumbing (host and engine only).
    void setBackend(RendererBackend* backend);
    RendererBackend* getBackend() const;
    void clear(const Color4B& color);
    void flush();

private:
    struct Impl;
    std::unique_ptr<Impl> impl;
};

} // namespace eng
