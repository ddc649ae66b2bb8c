#include "engine/Renderer.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/Director.h"
#include "engine/SdlRenderer.h"
#include "engine/Texture.h"

namespace eng {

namespace {

constexpr float kPi = 3.14159265358979f;

struct QueuedVertex {
    Vec2 position; // world points
    Color4B color;
    Vec2 uv;
};

struct Command {
    enum Kind { TRIANGLES, CUSTOM, SCISSOR_ON, SCISSOR_OFF };
    explicit Command(Kind k) : kind(k) {}
    Kind kind;
    Texture* texture = nullptr; // retained while queued
    int firstVertex = 0, vertexCount = 0;
    int firstIndex = 0, indexCount = 0; // indices relative to firstVertex
    CustomCommand* custom = nullptr;
    Rect rect;
};

struct ScissorState {
    bool on = false;
    Rect rect;
};

struct TargetFrame {
    Texture* previous = nullptr; // the target bound before (null: the screen)
    Texture* target = nullptr;   // retained while drawing into it
    bool bound = false;
    ScissorState scissor; // the previous target's scissor, restored at the end
};

// The software renderer of SDL 2.26 keeps texel coordinate times twice the triangle's fixed-point
// area in 32 bits; beyond that big rotated sprites turn into garbage. Quads are split so that every
// triangle stays well below the limit (a quarter of it, for the rounding of snapped corners).
int splitsForOverflow(const Texture* texture, const Vec2 corners[4], const Vec2 uvs[4], float scale) {
    const Vec2 e1 = corners[1] - corners[0];
    const Vec2 e2 = corners[2] - corners[0];
    if ((e1.y == 0 && e2.x == 0) || (e1.x == 0 && e2.y == 0)) {
        return 1; // axis-aligned: drawn as a copy, not as triangles
    }
    const double trianglePixels = std::fabs(double(e1.x) * e2.y - double(e1.y) * e2.x) * 0.5 * scale * scale;
    double maxTexel = 1;
    for (int i = 0; i < 4; ++i) {
        maxTexel = std::max({maxTexel, double(uvs[i].x) * texture->getPixelsWide(),
                             double(uvs[i].y) * texture->getPixelsHigh()});
    }
    const double product = 8.0 * trianglePixels * maxTexel;
    const double limit = double(1u << 29);
    if (product < limit) {
        return 1;
    }
    return std::min(64, static_cast<int>(std::ceil(std::sqrt(product / limit))));
}

// What is queued for one target. Drawing into a render target gets a queue of its own, so a target
// begun in the middle of a flush (from a custom command) leaves the rest of the outer queue alone.
struct Queue {
    std::vector<QueuedVertex> vertices;
    std::vector<int> indices;
    std::vector<Command> commands;
};

} // namespace

struct Renderer::Impl {
    RendererBackend* backend = nullptr;
    std::vector<std::unique_ptr<Queue>> queues{}; // the last is being filled
    Impl() { queues.push_back(std::make_unique<Queue>()); }
    Queue& queue() { return *queues.back(); }
    std::vector<SDL_Vertex> converted;
    std::vector<int> kept; // indices of the triangles that reach the visible rectangle
    SDL_Rect visible{};    // pixels of the bound target that can change (clip or whole target)
    std::vector<TargetFrame> targets;
    ScissorState requested; // as of the latest call (what isScissorEnabled reports)
    ScissorState applied;   // as of the command being drawn
    bool culled = false;    // the applied scissor rectangle is empty
    bool flushing = false;
    uint64_t drawCalls = 0;

    // Appends vertexCount vertices to a batch of that texture; returns the index base to use.
    int beginTriangles(Texture* texture, int vertexCount, int indexCount) {
        std::vector<Command>& commands = queue().commands;
        if (commands.empty() || commands.back().kind != Command::TRIANGLES ||
            commands.back().texture != texture) {
            Command command(Command::TRIANGLES);
            command.texture = texture;
            if (texture != nullptr) {
                texture->retain();
            }
            command.firstVertex = static_cast<int>(queue().vertices.size());
            command.firstIndex = static_cast<int>(queue().indices.size());
            commands.push_back(command);
        }
        Command& batch = commands.back();
        const int base = batch.vertexCount;
        batch.vertexCount += vertexCount;
        batch.indexCount += indexCount;
        return base;
    }

    float scale() const {
        float s = Director::getInstance()->getContentScaleFactor();
        return s > 0 ? s : 1;
    }

    void applyScissor(const ScissorState& state) {
        applied = state;
        culled = false;
        if (!state.on) {
            if (backend) {
                backend->setClip(nullptr);
                visible = SDL_Rect{0, 0, backend->targetPixelsWide(), backend->targetPixelsHigh()};
            }
            return;
        }
        if (!(state.rect.size.width > 0) || !(state.rect.size.height > 0)) {
            culled = true;
            return;
        }
        if (!backend) {
            return;
        }
        const float s = scale();
        const float h = static_cast<float>(backend->targetPixelsHigh());
        const float w = static_cast<float>(backend->targetPixelsWide());
        float x0 = std::round(state.rect.getMinX() * s), x1 = std::round(state.rect.getMaxX() * s);
        float y0, y1;
        if (backend->targetFlipsY()) {
            y0 = std::round(h - state.rect.getMaxY() * s);
            y1 = std::round(h - state.rect.getMinY() * s);
        } else {
            y0 = std::round(state.rect.getMinY() * s);
            y1 = std::round(state.rect.getMaxY() * s);
        }
        x0 = std::max(x0, 0.0f);
        y0 = std::max(y0, 0.0f);
        x1 = std::min(x1, w);
        y1 = std::min(y1, h);
        if (x1 <= x0 || y1 <= y0) {
            // An empty clip rectangle means different things across SDL versions: draw nothing.
            culled = true;
            return;
        }
        SDL_Rect clip{static_cast<int>(x0), static_cast<int>(y0), static_cast<int>(x1 - x0),
                      static_cast<int>(y1 - y0)};
        backend->setClip(&clip);
        visible = clip;
    }

    void drawBatch(const Queue& q, const Command& batch) {
        if (culled || !backend || batch.indexCount == 0) {
            return;
        }
        const float s = scale();
        const bool flip = backend->targetFlipsY();
        const float h = static_cast<float>(backend->targetPixelsHigh());
        converted.resize(batch.vertexCount);
        for (int i = 0; i < batch.vertexCount; ++i) {
            const QueuedVertex& v = q.vertices[batch.firstVertex + i];
            SDL_Vertex& out = converted[i];
            // Whole pixels: the software renderer truncates, a GPU would place sub-pixel; snapped
            // corners give both the same coverage.
            out.position.x = std::round(v.position.x * s);
            out.position.y = std::round(flip ? h - v.position.y * s : v.position.y * s);
            out.color = SDL_Color{v.color.r, v.color.g, v.color.b, v.color.a};
            out.tex_coord.x = std::clamp(v.uv.x, 0.0f, 1.0f);
            out.tex_coord.y = std::clamp(v.uv.y, 0.0f, 1.0f);
        }
        // Triangles wholly outside the clip rectangle (or the target) still cost the software
        // renderer their set-up: leave them out. A pixel of margin, whatever the edge rule.
        const int* indices = &q.indices[batch.firstIndex];
        int indexCount = batch.indexCount;
        const float left = visible.x - 1.0f, top = visible.y - 1.0f;
        const float right = visible.x + visible.w + 1.0f, bottom = visible.y + visible.h + 1.0f;
        kept.clear();
        bool dropped = false;
        for (int i = 0; i + 2 < batch.indexCount; i += 3) {
            const SDL_FPoint& a = converted[indices[i]].position;
            const SDL_FPoint& b = converted[indices[i + 1]].position;
            const SDL_FPoint& c = converted[indices[i + 2]].position;
            if (std::max({a.x, b.x, c.x}) <= left || std::min({a.x, b.x, c.x}) >= right ||
                std::max({a.y, b.y, c.y}) <= top || std::min({a.y, b.y, c.y}) >= bottom) {
                dropped = true;
                continue;
            }
            kept.insert(kept.end(), {indices[i], indices[i + 1], indices[i + 2]});
        }
        if (dropped) {
            if (kept.empty()) {
                return;
            }
            indices = kept.data();
            indexCount = static_cast<int>(kept.size());
        }
        backend->drawTriangles(batch.texture, converted.data(), batch.vertexCount, indices, indexCount);
        ++drawCalls;
    }

    // Draws (draw = true) or drops the queue; custom commands and scissor changes run either way.
    void run(Queue& q, bool draw) {
        const bool outerFlushing = flushing;
        flushing = true;
        for (size_t i = 0; i < q.commands.size(); ++i) {
            Command command = q.commands[i]; // a custom command may queue more and move the vector
            switch (command.kind) {
            case Command::TRIANGLES:
                if (draw) {
                    drawBatch(q, command);
                }
                break;
            case Command::CUSTOM:
                if (command.custom != nullptr && command.custom->func) {
                    command.custom->func();
                }
                break;
            case Command::SCISSOR_ON:
                applyScissor({true, command.rect});
                break;
            case Command::SCISSOR_OFF:
                applyScissor({});
                break;
            }
        }
        for (Command& command : q.commands) {
            if (command.texture != nullptr) {
                command.texture->release();
            }
        }
        q.commands.clear();
        q.vertices.clear();
        q.indices.clear();
        flushing = outerFlushing;
    }
};

Renderer::Renderer() : impl(std::make_unique<Impl>()) {}

Renderer::~Renderer() {
    // Nothing runs at teardown: the owners of queued custom commands may already be gone.
    for (auto& queue : impl->queues) {
        for (Command& command : queue->commands) {
            if (command.texture != nullptr) {
                command.texture->release();
            }
        }
    }
    for (TargetFrame& frame : impl->targets) {
        if (frame.target != nullptr) {
            frame.target->release();
        }
    }
}

void Renderer::addCommand(CustomCommand* command) {
    Command queued(Command::CUSTOM);
    queued.custom = command;
    impl->queue().commands.push_back(queued);
}

void Renderer::enableScissor(const Rect& worldRect) {
    impl->requested = {true, worldRect};
    if (impl->flushing) {
        impl->applyScissor(impl->requested);
        return;
    }
    Command queued(Command::SCISSOR_ON);
    queued.rect = worldRect;
    impl->queue().commands.push_back(queued);
}

void Renderer::disableScissor() {
    impl->requested = {};
    if (impl->flushing) {
        impl->applyScissor(impl->requested);
        return;
    }
    impl->queue().commands.push_back(Command(Command::SCISSOR_OFF));
}

bool Renderer::isScissorEnabled() const {
    return impl->requested.on;
}

void Renderer::addQuad(Texture* texture, const Vec2 corners[4], const Vec2 uvs[4], const Color4B& color) {
    if (color.a == 0) {
        return; // blends to nothing
    }
    if (texture == nullptr) {
        addRect(corners, color);
        return;
    }
    const int n = splitsForOverflow(texture, corners, uvs, impl->scale());
    const int side = n + 1;
    const int base = impl->beginTriangles(texture, side * side, n * n * 6);
    // Bilinear over the corners; exact for the parallelograms that transformed rectangles are.
    for (int j = 0; j <= n; ++j) {
        const float ty = float(j) / n;
        for (int i = 0; i <= n; ++i) {
            const float tx = float(i) / n;
            const Vec2 bottom = corners[0] * (1 - tx) + corners[1] * tx;
            const Vec2 top = corners[2] * (1 - tx) + corners[3] * tx;
            const Vec2 uvBottom = uvs[0] * (1 - tx) + uvs[1] * tx;
            const Vec2 uvTop = uvs[2] * (1 - tx) + uvs[3] * tx;
            impl->queue().vertices.push_back(
                {bottom * (1 - ty) + top * ty, color, uvBottom * (1 - ty) + uvTop * ty});
        }
    }
    for (int j = 0; j < n; ++j) {
        for (int i = 0; i < n; ++i) {
            const int bl = base + j * side + i, br = bl + 1, tl = bl + side, tr = tl + 1;
            impl->queue().indices.insert(impl->queue().indices.end(), {bl, br, tl, tl, br, tr});
        }
    }
}

void Renderer::addTriangles(Texture* texture, const Vec2* positions, const Vec2* uvs, int count,
                            const int* indices, int indexCount, const Color4B& color) {
    if (positions == nullptr || indices == nullptr || count <= 0 || indexCount < 3 || color.a == 0) {
        return;
    }
    for (int i = 0; i < indexCount; ++i) {
        if (indices[i] < 0 || indices[i] >= count) {
            return;
        }
    }
    const int base = impl->beginTriangles(texture, count, indexCount - indexCount % 3);
    for (int i = 0; i < count; ++i) {
        impl->queue().vertices.push_back({positions[i], color, uvs != nullptr ? uvs[i] : Vec2()});
    }
    for (int i = 0; i + 2 < indexCount; i += 3) {
        impl->queue().indices.insert(impl->queue().indices.end(),
                                     {base + indices[i], base + indices[i + 1], base + indices[i + 2]});
    }
}

void Renderer::addRect(const Vec2 corners[4], const Color4B& color) {
    if (color.a == 0) {
        return;
    }
    const int base = impl->beginTriangles(nullptr, 4, 6);
    for (int i = 0; i < 4; ++i) {
        impl->queue().vertices.push_back({corners[i], color, {}});
    }
    impl->queue().indices.insert(impl->queue().indices.end(),
                                 {base, base + 1, base + 2, base + 2, base + 1, base + 3});
}

void Renderer::addPolygon(const Vec2* points, int count, const Color4B& color) {
    if (points == nullptr || count < 3 || color.a == 0) {
        return;
    }
    const int base = impl->beginTriangles(nullptr, count, (count - 2) * 3);
    for (int i = 0; i < count; ++i) {
        impl->queue().vertices.push_back({points[i], color, {}});
    }
    for (int i = 1; i + 1 < count; ++i) {
        impl->queue().indices.insert(impl->queue().indices.end(), {base, base + i, base + i + 1});
    }
}

void Renderer::addDisc(const Vec2& centre, float radiusX, float radiusY, const Color4B& color) {
    if (!(radiusX > 0) || !(radiusY > 0)) {
        return;
    }
    // About one segment per 4 pixels of rim: round at every size, few triangles for small dots.
    const float rimPixels = 2 * kPi * std::max(radiusX, radiusY) * impl->scale();
    const int segments = std::clamp(static_cast<int>(rimPixels / 4), 12, 128);
    Vec2 points[128];
    for (int i = 0; i < segments; ++i) {
        const float angle = 2 * kPi * i / segments;
        points[i] = centre + Vec2(std::cos(angle) * radiusX, std::sin(angle) * radiusY);
    }
    addPolygon(points, segments, color);
}

void Renderer::setBackend(RendererBackend* backend) {
    impl->backend = backend;
    if (backend != nullptr) {
        impl->applyScissor(impl->applied);
    }
}

RendererBackend* Renderer::getBackend() const {
    return impl->backend;
}

void Renderer::clear(const Color4B& color) {
    if (!impl->flushing && !impl->queue().commands.empty()) {
        impl->run(impl->queue(), true);
    }
    if (impl->backend) {
        impl->backend->clear(color);
        Director::getInstance()->markSceneChanged();
    }
}

void Renderer::flush() {
    if (!impl->flushing) {
        impl->run(impl->queue(), true);
        if (impl->backend) {
            impl->backend->submit();
        }
    }
}

uint64_t Renderer::getDrawCallCount() const {
    return impl->drawCalls;
}

bool Renderer::hasQueuedDrawing() const {
    return !impl->queue().commands.empty();
}

bool Renderer::beginTarget(Texture* target, const Color4B& clearColor) {
    // Mid-flush the outer queue is drawn up to here already and goes on after endTarget.
    if (!impl->flushing) {
        impl->run(impl->queue(), true);
    }
    impl->queues.push_back(std::make_unique<Queue>());
    TargetFrame frame;
    frame.previous = impl->targets.empty() ? nullptr : impl->targets.back().target;
    frame.target = target;
    frame.scissor = impl->requested;
    if (target != nullptr) {
        target->retain();
    }
    if (impl->backend != nullptr && target != nullptr) {
        frame.bound = impl->backend->bindTarget(target);
    }
    impl->targets.push_back(frame);
    impl->requested = {};
    impl->applyScissor({});
    if (frame.bound) {
        impl->backend->clear(clearColor);
    }
    return frame.bound;
}

void Renderer::endTarget() {
    if (impl->targets.empty()) {
        return;
    }
    TargetFrame frame = impl->targets.back();
    impl->targets.pop_back();
    // What could not go into the target must not land on the screen instead.
    impl->run(impl->queue(), frame.bound);
    impl->queues.pop_back();
    if (impl->backend != nullptr) {
        // Binding resets the clip: put the previous target's scissor back.
        impl->backend->bindTarget(frame.previous);
    }
    impl->requested = frame.scissor;
    impl->applyScissor(frame.scissor);
    if (frame.target != nullptr) {
        frame.target->release();
    }
}

bool Renderer::isDrawingToTarget() const {
    return !impl->targets.empty();
}

} // namespace eng
