#include "engine/Renderer.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "engine/Director.h"
#include "engine/ScreenDamage.h"
#include "engine/SdlRenderer.h"
#include "engine/Texture.h"

namespace eng {

namespace {

constexpr float PI = 3.14159265358979f;

struct QueuedVertex {
    Vec2 position; // world points
    Color4B color;
    Vec2 uv;
};

// A textured rectangle showing an upright rectangle of its texture: drawn as a copy where the
// backend prefers that, else as two triangles.
struct QueuedRect {
    Vec2 corners[4]; // world points: bl, br, tl, tr
    Vec2 uvs[4];
    Color4B color;
};

// A convex polygon of one colour (its points in the queue's polygon points): filled row by row
// where the backend prefers copies, else as a triangle fan.
struct QueuedPolygon {
    int firstPoint, pointCount;
    Color4B color;
};

struct Command {
    enum Kind { TRIANGLES, RECTS, POLYGONS, CUSTOM, SCISSOR_ON, SCISSOR_OFF, CLIP_PUSH, CLIP_POP, CLEAR };
    explicit Command(Kind k) : kind(k) {}
    Kind kind;
    Texture* texture = nullptr; // retained while queued
    int firstVertex = 0, vertexCount = 0;
    int firstIndex = 0, indexCount = 0;     // indices relative to firstVertex
    int firstRect = 0, rectCount = 0;       // RECTS
    int firstPolygon = 0, polygonCount = 0; // POLYGONS
    CustomCommand* custom = nullptr;
    Rect rect;
    Color4B clearColor; // CLEAR
};

struct ScissorState {
    bool on = false;
    Rect rect;
};

// The scissor a clip of rect inside current leaves: their overlap, empty when they miss.
ScissorState narrowed(const ScissorState& current, const Rect& rect) {
    if (!current.on) {
        return {true, rect};
    }
    const float x0 = std::max(current.rect.getMinX(), rect.getMinX());
    const float y0 = std::max(current.rect.getMinY(), rect.getMinY());
    const float x1 = std::min(current.rect.getMaxX(), rect.getMaxX());
    const float y1 = std::min(current.rect.getMaxY(), rect.getMaxY());
    return {true, Rect(x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0))};
}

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

// Whether a quad is a rectangle (the parallelogram of a transformed rectangle with square
// corners) whose texture coordinates run along its sides over an upright texture rectangle, as
// every sprite and label quad does unless a parent skews it.
bool isTexturedRectangle(const Vec2 corners[4], const Vec2 uvs[4]) {
    const Vec2 e1 = corners[1] - corners[0], e2 = corners[2] - corners[0];
    const Vec2 opposite = corners[3] - corners[1] - e2;
    const float l1 = e1.x * e1.x + e1.y * e1.y, l2 = e2.x * e2.x + e2.y * e2.y;
    if (!(l1 > 0) || !(l2 > 0)) {
        return false;
    }
    const float dot = e1.x * e2.x + e1.y * e2.y;
    if (dot * dot > 1e-8f * l1 * l2 ||
        opposite.x * opposite.x + opposite.y * opposite.y > 1e-6f * (l1 + l2)) {
        return false;
    }
    const Vec2 u1 = uvs[1] - uvs[0], u2 = uvs[2] - uvs[0];
    const Vec2 uOpposite = uvs[3] - uvs[1] - u2;
    const bool alongSides = (u1.y == 0 && u2.x == 0 && u1.x != 0 && u2.y != 0) ||
                            (u1.x == 0 && u2.y == 0 && u1.y != 0 && u2.x != 0);
    return alongSides && std::fabs(uOpposite.x) < 1e-6f && std::fabs(uOpposite.y) < 1e-6f;
}

uint64_t bitsOf(float value) {
    uint32_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

uint64_t packed(const SDL_Color& c) {
    return (uint64_t(c.r) << 24) | (uint64_t(c.g) << 16) | (uint64_t(c.b) << 8) | c.a;
}

uint64_t mixVertex(uint64_t signature, const SDL_FPoint& position, const SDL_FPoint& uv,
                   const SDL_Color& colour) {
    signature = ScreenDamage::mix(signature, (bitsOf(position.x) << 32) | bitsOf(position.y));
    signature = ScreenDamage::mix(signature, (bitsOf(uv.x) << 32) | bitsOf(uv.y));
    return ScreenDamage::mix(signature, packed(colour));
}

uint64_t mixClip(uint64_t signature, const SDL_Rect& clip) {
    signature = ScreenDamage::mix(signature, (uint64_t(uint32_t(clip.x)) << 32) | uint32_t(clip.y));
    return ScreenDamage::mix(signature, (uint64_t(uint32_t(clip.w)) << 32) | uint32_t(clip.h));
}

// What is queued for one target. Drawing into a render target gets a queue of its own, so a target
// begun in the middle of a flush (from a custom command) leaves the rest of the outer queue alone.
struct Queue {
    std::vector<QueuedVertex> vertices;
    std::vector<int> indices;
    std::vector<QueuedRect> rects;
    std::vector<QueuedPolygon> polygons;
    std::vector<Vec2> polygonPoints; // world points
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
    std::vector<SDL_FPoint> polygonPixels;
    std::vector<SDL_Rect> spanRects;
    SDL_Rect visible{}; // pixels of the bound target that can change (clip or whole target)
    std::vector<TargetFrame> targets;
    ScissorState requested;                   // as of the latest call (what isScissorEnabled reports)
    ScissorState applied;                     // as of the command being drawn
    bool culled = false;                      // the applied scissor rectangle is empty
    std::vector<ScissorState> appliedClips;   // what each pushClip being drawn replaced, innermost last
    std::vector<ScissorState> requestedClips; // likewise as of the latest call
    bool flushing = false;
    const Queue* running = nullptr; // the queue whose commands are being run
    // Scissor calls take effect at once when they come from a command of the queue they would go
    // into; a target begun by that command has a queue of its own, where they must wait their turn.
    bool appliesNow() const { return running == queues.back().get(); }
    uint64_t drawCalls = 0;
    // Frames of the screen drawn only where they changed (batching renderers: each pixel shaded
    // costs llvmpipe; copies on the software renderer are cheap and clip differently).
    ScreenDamage damage;
    bool frameOpen = false; // beginFrame queued a clear; the next flush ends the frame
    bool damageOn = false;  // the pass being drawn is limited to damageRect
    bool surveying = false; // scissor changes are followed without reaching the backend
    SDL_Rect damageRect{};  // pixels of the screen
    std::vector<ScreenDamage::PixelRect> damagedRects;
    uint64_t redrawnPixels = 0; // pixels of the screen the last frame drew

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

    void queueTexturedRect(Texture* texture, const Vec2 corners[4], const Vec2 uvs[4], const Color4B& color) {
        std::vector<Command>& commands = queue().commands;
        if (commands.empty() || commands.back().kind != Command::RECTS ||
            commands.back().texture != texture) {
            Command command(Command::RECTS);
            command.texture = texture;
            texture->retain();
            command.firstRect = static_cast<int>(queue().rects.size());
            commands.push_back(command);
        }
        QueuedRect rect;
        std::copy(corners, corners + 4, rect.corners);
        std::copy(uvs, uvs + 4, rect.uvs);
        rect.color = color;
        queue().rects.push_back(rect);
        ++commands.back().rectCount;
    }

    void queuePolygon(const Vec2* points, int count, const Color4B& color) {
        std::vector<Command>& commands = queue().commands;
        if (commands.empty() || commands.back().kind != Command::POLYGONS) {
            Command command(Command::POLYGONS);
            command.firstPolygon = static_cast<int>(queue().polygons.size());
            commands.push_back(command);
        }
        queue().polygons.push_back({static_cast<int>(queue().polygonPoints.size()), count, color});
        queue().polygonPoints.insert(queue().polygonPoints.end(), points, points + count);
        ++commands.back().polygonCount;
    }

    float scale() const {
        float s = Director::getInstance()->getContentScaleFactor();
        return s > 0 ? s : 1;
    }

    // The pixels of the bound target a scissor lets through (the whole target when off); false when
    // none.
    bool clipPixels(const ScissorState& state, SDL_Rect& clip) const {
        const int wide = backend->targetPixelsWide(), high = backend->targetPixelsHigh();
        if (!state.on) {
            clip = SDL_Rect{0, 0, wide, high};
            return true;
        }
        const float s = scale();
        const float h = static_cast<float>(high);
        const float w = static_cast<float>(wide);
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
            return false;
        }
        clip = SDL_Rect{static_cast<int>(x0), static_cast<int>(y0), static_cast<int>(x1 - x0),
                        static_cast<int>(y1 - y0)};
        return true;
    }

    void applyScissor(const ScissorState& state) {
        applied = state;
        culled = false;
        if (state.on && (!(state.rect.size.width > 0) || !(state.rect.size.height > 0))) {
            culled = true;
            return;
        }
        if (!backend) {
            return;
        }
        SDL_Rect clip;
        if (!clipPixels(state, clip)) {
            // An empty clip rectangle means different things across SDL versions: draw nothing.
            culled = true;
            return;
        }
        bool whole = !state.on;
        if (damageOn) {
            SDL_Rect within;
            if (!SDL_IntersectRect(&clip, &damageRect, &within)) {
                culled = true;
                return;
            }
            clip = within;
            whole = false;
        }
        if (!surveying) {
            backend->setClip(whole ? nullptr : &clip);
        }
        visible = clip;
    }

    void pushAppliedClip(const Rect& rect) {
        appliedClips.push_back(applied);
        applyScissor(narrowed(applied, rect));
    }
    void popAppliedClip() {
        if (!appliedClips.empty()) {
            applyScissor(appliedClips.back());
            appliedClips.pop_back();
        }
    }

    // World points to whole pixels of the bound target: the software renderer truncates, a GPU
    // would place sub-pixel; snapped corners give both the same coverage.
    struct PixelMapping {
        float s, h;
        bool flip;
        SDL_FPoint operator()(const Vec2& world) const {
            return SDL_FPoint{std::round(world.x * s), std::round(flip ? h - world.y * s : world.y * s)};
        }
    };
    PixelMapping pixelMapping() const {
        return {scale(), static_cast<float>(backend->targetPixelsHigh()), backend->targetFlipsY()};
    }
    bool copiesPreferred() const { return backend != nullptr && backend->prefersCopies(); }
    // Whether a batch of count primitives can show at all.
    bool drawable(int count) const { return !culled && backend != nullptr && count > 0; }

    // The extremes of a few pixel points.
    struct Bounds {
        float minX = 1e30f, maxX = -1e30f, minY = 1e30f, maxY = -1e30f;
        void add(const SDL_FPoint& p) {
            minX = std::min(minX, p.x);
            maxX = std::max(maxX, p.x);
            minY = std::min(minY, p.y);
            maxY = std::max(maxY, p.y);
        }
    };
    // Whether pixels within these bounds can reach the visible rectangle (a pixel of margin,
    // whatever the edge rule).
    bool reachesVisible(const Bounds& b) const {
        return b.maxX > visible.x - 1.0f && b.minX < visible.x + visible.w + 1.0f &&
               b.maxY > visible.y - 1.0f && b.minY < visible.y + visible.h + 1.0f;
    }

    void drawRects(const Queue& q, const Command& batch) {
        if (!drawable(batch.rectCount)) {
            return;
        }
        const PixelMapping toPixels = pixelMapping();
        if (backend->prefersCopies()) {
            for (int r = 0; r < batch.rectCount; ++r) {
                drawRectAsCopy(q.rects[batch.firstRect + r], batch.texture, toPixels);
            }
            return;
        }
        // Two triangles a rectangle, the whole batch in one call.
        converted.clear();
        kept.clear();
        for (int r = 0; r < batch.rectCount; ++r) {
            const QueuedRect& rect = q.rects[batch.firstRect + r];
            SDL_FPoint p[4];
            Bounds bounds;
            if (!cornersInPixels(rect, toPixels, p, bounds)) {
                continue;
            }
            const int base = static_cast<int>(converted.size());
            const SDL_Color colour{rect.color.r, rect.color.g, rect.color.b, rect.color.a};
            for (int i = 0; i < 4; ++i) {
                converted.push_back(SDL_Vertex{p[i], colour,
                                               SDL_FPoint{std::clamp(rect.uvs[i].x, 0.0f, 1.0f),
                                                          std::clamp(rect.uvs[i].y, 0.0f, 1.0f)}});
            }
            kept.insert(kept.end(), {base, base + 1, base + 2, base + 2, base + 1, base + 3});
        }
        drawConverted(batch.texture);
    }

    // Draws the triangles gathered in converted and kept, if any, in one call.
    void drawConverted(Texture* texture) {
        if (!kept.empty()) {
            backend->drawTriangles(texture, converted.data(), static_cast<int>(converted.size()), kept.data(),
                                   static_cast<int>(kept.size()));
            ++drawCalls;
        }
    }

    void drawPolygons(const Queue& q, const Command& batch) {
        if (!drawable(batch.polygonCount)) {
            return;
        }
        const PixelMapping toPixels = pixelMapping();
        const bool spans = backend->prefersCopies();
        converted.clear();
        kept.clear();
        for (int n = 0; n < batch.polygonCount; ++n) {
            const QueuedPolygon& polygon = q.polygons[batch.firstPolygon + n];
            polygonPixels.resize(polygon.pointCount);
            Bounds bounds;
            for (int i = 0; i < polygon.pointCount; ++i) {
                polygonPixels[i] = toPixels(q.polygonPoints[polygon.firstPoint + i]);
                bounds.add(polygonPixels[i]);
            }
            if (!reachesVisible(bounds)) {
                continue;
            }
            const SDL_Color colour{polygon.color.r, polygon.color.g, polygon.color.b, polygon.color.a};
            if (spans) {
                fillSpans(colour, bounds.minY, bounds.maxY);
                continue;
            }
            const int base = static_cast<int>(converted.size());
            for (const SDL_FPoint& p : polygonPixels) {
                converted.push_back(SDL_Vertex{p, colour, SDL_FPoint{0, 0}});
            }
            for (int i = 1; i + 1 < polygon.pointCount; ++i) {
                kept.insert(kept.end(), {base, base + i, base + i + 1});
            }
        }
        drawConverted(nullptr);
    }

    // The convex polygon in polygonPixels as one rectangle per pixel row: the pixels whose centres
    // it covers, as a GPU fills it. SDL's software renderer fills a translucent triangle through a
    // temporary surface of its own; a row of pixels it fills directly.
    void fillSpans(const SDL_Color& colour, float minY, float maxY) {
        const int count = static_cast<int>(polygonPixels.size());
        const int firstRow = std::max(static_cast<int>(std::ceil(minY - 0.5f)), visible.y);
        const int lastRow = std::min(static_cast<int>(std::ceil(maxY - 0.5f)), visible.y + visible.h);
        spanRects.clear();
        for (int row = firstRow; row < lastRow; ++row) {
            const float y = row + 0.5f;
            float left = 1e30f, right = -1e30f;
            for (int i = 0; i < count; ++i) {
                const SDL_FPoint& a = polygonPixels[i];
                const SDL_FPoint& b = polygonPixels[(i + 1) % count];
                if ((a.y <= y && y < b.y) || (b.y <= y && y < a.y)) {
                    const float x = a.x + (y - a.y) * (b.x - a.x) / (b.y - a.y);
                    left = std::min(left, x);
                    right = std::max(right, x);
                }
            }
            const int x0 = static_cast<int>(std::ceil(left - 0.5f)),
                      x1 = static_cast<int>(std::ceil(right - 0.5f));
            if (x1 > x0) {
                spanRects.push_back(SDL_Rect{x0, row, x1 - x0, 1});
            }
        }
        if (!spanRects.empty()) {
            backend->fillRects(spanRects.data(), static_cast<int>(spanRects.size()), colour);
            ++drawCalls;
        }
    }

    // A rectangle's corners in pixels and their bounds; false when it cannot show.
    bool cornersInPixels(const QueuedRect& rect, const PixelMapping& toPixels, SDL_FPoint p[4],
                         Bounds& bounds) const {
        for (int i = 0; i < 4; ++i) {
            p[i] = toPixels(rect.corners[i]);
            bounds.add(p[i]);
        }
        return reachesVisible(bounds);
    }

    void drawRectAsCopy(const QueuedRect& rect, Texture* texture, const PixelMapping& toPixels) {
        SDL_FPoint p[4];
        Bounds bounds;
        if (!cornersInPixels(rect, toPixels, p, bounds)) {
            return;
        }
        const float minX = bounds.minX, maxX = bounds.maxX, minY = bounds.minY, maxY = bounds.maxY;
        // The corners showing the texture rectangle's top-left, top-right and bottom-left texels.
        float u0 = rect.uvs[0].x, u1 = u0, v0 = rect.uvs[0].y, v1 = v0;
        for (const Vec2& uv : rect.uvs) {
            u0 = std::min(u0, uv.x);
            u1 = std::max(u1, uv.x);
            v0 = std::min(v0, uv.y);
            v1 = std::max(v1, uv.y);
        }
        int topLeft = 0, topRight = 0, bottomLeft = 0;
        for (int i = 0; i < 4; ++i) {
            const bool left = rect.uvs[i].x == u0, top = rect.uvs[i].y == v0;
            topLeft = left && top ? i : topLeft;
            topRight = !left && top ? i : topRight;
            bottomLeft = left && !top ? i : bottomLeft;
        }
        const float tw = static_cast<float>(texture->getPixelsWide()),
                    th = static_cast<float>(texture->getPixelsHigh());
        const int sx0 = static_cast<int>(std::lround(std::clamp(u0, 0.0f, 1.0f) * tw));
        const int sx1 = static_cast<int>(std::lround(std::clamp(u1, 0.0f, 1.0f) * tw));
        const int sy0 = static_cast<int>(std::lround(std::clamp(v0, 0.0f, 1.0f) * th));
        const int sy1 = static_cast<int>(std::lround(std::clamp(v1, 0.0f, 1.0f) * th));
        const SDL_Rect source{sx0, sy0, sx1 - sx0, sy1 - sy0};
        const SDL_Color colour{rect.color.r, rect.color.g, rect.color.b, rect.color.a};

        const float ax = p[topRight].x - p[topLeft].x, ay = p[topRight].y - p[topLeft].y;
        const float bx = p[bottomLeft].x - p[topLeft].x, by = p[bottomLeft].y - p[topLeft].y;
        const bool mirrored = ax * by - ay * bx < 0;
        if (!mirrored && ay == 0 && bx == 0 && ax > 0 && by > 0) {
            // Upright: exactly the pixels two triangles over the snapped corners cover.
            backend->drawCopy(texture, source, SDL_FRect{minX, minY, maxX - minX, maxY - minY}, 0, false,
                              colour);
            ++drawCalls;
            return;
        }
        // Turned or mirrored: SDL mirrors the picture left to right, then turns it clockwise about
        // the centre; the top edge then runs along (ax, ay).
        double angle = std::atan2(mirrored ? -ay : ay, mirrored ? -ax : ax) * (180.0 / PI);
        const double quarter = std::round(angle / 90.0) * 90.0;
        if (std::fabs(angle - quarter) < 1e-3) {
            angle = quarter; // SDL turns exact quarters without resampling
        }
        const float w = std::round(std::sqrt(ax * ax + ay * ay)),
                    hgt = std::round(std::sqrt(bx * bx + by * by));
        const float cx = (minX + maxX) / 2, cy = (minY + maxY) / 2;
        // SDL truncates the destination to whole pixels: give it whole pixels. A centre between two
        // pixels goes up and left, which offsets the way SDL places the turned picture (measured
        // against OpenGL ES: the fewest pixels that differ).
        const SDL_FRect destination{std::floor(cx - w / 2), std::floor(cy - hgt / 2), w, hgt};
        backend->drawCopy(texture, source, destination, angle, mirrored, colour);
        ++drawCalls;
    }

    void drawBatch(const Queue& q, const Command& batch) {
        if (!drawable(batch.indexCount)) {
            return;
        }
        const PixelMapping toPixels = pixelMapping();
        converted.resize(batch.vertexCount);
        for (int i = 0; i < batch.vertexCount; ++i) {
            const QueuedVertex& v = q.vertices[batch.firstVertex + i];
            SDL_Vertex& out = converted[i];
            out.position = toPixels(v.position);
            out.color = SDL_Color{v.color.r, v.color.g, v.color.b, v.color.a};
            out.tex_coord.x = std::clamp(v.uv.x, 0.0f, 1.0f);
            out.tex_coord.y = std::clamp(v.uv.y, 0.0f, 1.0f);
        }
        // Triangles wholly outside the clip rectangle (or the target) still cost the software
        // renderer their set-up: leave them out.
        const int* indices = &q.indices[batch.firstIndex];
        int indexCount = batch.indexCount;
        kept.clear();
        bool dropped = false;
        for (int i = 0; i + 2 < batch.indexCount; i += 3) {
            const SDL_FPoint& a = converted[indices[i]].position;
            const SDL_FPoint& b = converted[indices[i + 1]].position;
            const SDL_FPoint& c = converted[indices[i + 2]].position;
            Bounds bounds;
            for (const SDL_FPoint* corner : {&a, &b, &c}) {
                bounds.add(*corner);
            }
            if (!reachesVisible(bounds)) {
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

    void applyScissorCommand(const Command& command) {
        switch (command.kind) {
        case Command::SCISSOR_ON:
            applyScissor({true, command.rect});
            break;
        case Command::SCISSOR_OFF:
            applyScissor({});
            break;
        case Command::CLIP_PUSH:
            pushAppliedClip(command.rect);
            break;
        case Command::CLIP_POP:
            popAppliedClip();
            break;
        default:
            break;
        }
    }

    // Runs the queue's commands in order: drawing when draw is true, custom commands and scissor
    // changes either way.
    void runCommands(Queue& q, bool draw) {
        for (size_t i = 0; i < q.commands.size(); ++i) {
            Command command = q.commands[i]; // a custom command may queue more and move the vector
            switch (command.kind) {
            case Command::TRIANGLES:
                if (draw) {
                    drawBatch(q, command);
                }
                break;
            case Command::RECTS:
                if (draw) {
                    drawRects(q, command);
                }
                break;
            case Command::POLYGONS:
                if (draw) {
                    drawPolygons(q, command);
                }
                break;
            case Command::CUSTOM:
                if (command.custom != nullptr && command.custom->func) {
                    command.custom->func();
                }
                break;
            default:
                applyScissorCommand(command); // the scissor and clip commands
                break;
            case Command::CLEAR:
                if (draw && backend != nullptr) {
                    const Color4B& c = command.clearColor;
                    if (damageOn) {
                        backend->fillRectReplacing(damageRect, SDL_Color{c.r, c.g, c.b, c.a});
                    } else {
                        backend->clear(c);
                    }
                }
                break;
            }
        }
    }

    void emptyQueue(Queue& q) {
        for (Command& command : q.commands) {
            if (command.texture != nullptr) {
                command.texture->release();
            }
        }
        q.commands.clear();
        q.vertices.clear();
        q.indices.clear();
        q.rects.clear();
        q.polygons.clear();
        q.polygonPoints.clear();
    }

    // Draws (draw = true) or drops the queue; custom commands and scissor changes run either way.
    // surveyed: the damage signatures already describe what the queue draws on the screen.
    void run(Queue& q, bool draw, bool surveyed = false) {
        const bool outerFlushing = flushing;
        const Queue* outerRunning = running;
        flushing = true;
        running = &q;
        if (draw && !surveyed && backend != nullptr && targets.empty() && &q == queues.front().get() &&
            !q.commands.empty()) {
            damage.invalidate(); // the screen changes outside a surveyed frame
        }
        runCommands(q, draw);
        emptyQueue(q);
        flushing = outerFlushing;
        running = outerRunning;
    }

    // Whether the frame being flushed can be drawn only where it changed.
    bool framesTracked() const {
        return backend != nullptr && !backend->prefersCopies() && targets.empty() && queues.size() == 1;
    }

    // Folds every primitive of the screen's queue into the damage signatures, following the scissor
    // as drawing will; false (nothing known) when a custom command could draw anything.
    bool survey(const Queue& q) {
        damage.begin(backend->targetPixelsWide(), backend->targetPixelsHigh());
        const PixelMapping toPixels = pixelMapping();
        // The scissor is followed as drawing will follow it, without touching the backend's clip.
        const ScissorState startState = applied;
        const std::vector<ScissorState> startClips = appliedClips;
        const bool startCulled = culled;
        const SDL_Rect startVisible = visible;
        surveying = true;
        bool known = true;
        for (size_t i = 0; i < q.commands.size() && known; ++i) {
            const Command& command = q.commands[i];
            switch (command.kind) {
            case Command::CUSTOM:
                known = false;
                break;
            default:
                applyScissorCommand(command); // the scissor and clip commands
                break;
            case Command::CLEAR: {
                const Color4B& c = command.clearColor;
                damage.addEverywhere(
                    ScreenDamage::mix(Command::CLEAR, packed(SDL_Color{c.r, c.g, c.b, c.a})));
                break;
            }
            case Command::TRIANGLES:
                if (!culled) {
                    surveyTriangles(q, command, toPixels, visible);
                }
                break;
            case Command::RECTS:
                if (!culled) {
                    surveyRects(q, command, toPixels, visible);
                }
                break;
            case Command::POLYGONS:
                if (!culled) {
                    surveyPolygons(q, command, toPixels, visible);
                }
                break;
            }
        }
        surveying = false;
        applied = startState;
        appliedClips = startClips;
        culled = startCulled;
        visible = startVisible;
        return known;
    }

    static uint64_t textureSignature(int kind, const Texture* texture, const SDL_Rect& clip) {
        const uint64_t serial = texture != nullptr ? texture->getContentSerial() : 0;
        return mixClip(ScreenDamage::mix(uint64_t(kind), serial), clip);
    }

    void surveyTriangles(const Queue& q, const Command& batch, const PixelMapping& toPixels,
                         const SDL_Rect& clip) {
        const uint64_t base = textureSignature(Command::TRIANGLES, batch.texture, clip);
        for (int i = 0; i + 2 < batch.indexCount; i += 3) {
            uint64_t signature = base;
            Bounds bounds;
            for (int k = 0; k < 3; ++k) {
                const QueuedVertex& v = q.vertices[batch.firstVertex + q.indices[batch.firstIndex + i + k]];
                const SDL_FPoint p = toPixels(v.position);
                bounds.add(p);
                signature = mixVertex(signature, p, SDL_FPoint{v.uv.x, v.uv.y},
                                      SDL_Color{v.color.r, v.color.g, v.color.b, v.color.a});
            }
            damage.add(signature, bounds.minX, bounds.minY, bounds.maxX, bounds.maxY,
                       {clip.x, clip.y, clip.w, clip.h});
        }
    }

    void surveyRects(const Queue& q, const Command& batch, const PixelMapping& toPixels,
                     const SDL_Rect& clip) {
        const uint64_t base = textureSignature(Command::RECTS, batch.texture, clip);
        for (int r = 0; r < batch.rectCount; ++r) {
            const QueuedRect& rect = q.rects[batch.firstRect + r];
            uint64_t signature = base;
            Bounds bounds;
            for (int i = 0; i < 4; ++i) {
                const SDL_FPoint p = toPixels(rect.corners[i]);
                bounds.add(p);
                signature = mixVertex(signature, p, SDL_FPoint{rect.uvs[i].x, rect.uvs[i].y},
                                      SDL_Color{rect.color.r, rect.color.g, rect.color.b, rect.color.a});
            }
            damage.add(signature, bounds.minX, bounds.minY, bounds.maxX, bounds.maxY,
                       {clip.x, clip.y, clip.w, clip.h});
        }
    }

    void surveyPolygons(const Queue& q, const Command& batch, const PixelMapping& toPixels,
                        const SDL_Rect& clip) {
        const uint64_t base = textureSignature(Command::POLYGONS, nullptr, clip);
        for (int n = 0; n < batch.polygonCount; ++n) {
            const QueuedPolygon& polygon = q.polygons[batch.firstPolygon + n];
            const SDL_Color colour{polygon.color.r, polygon.color.g, polygon.color.b, polygon.color.a};
            uint64_t signature = base;
            Bounds bounds;
            for (int i = 0; i < polygon.pointCount; ++i) {
                const SDL_FPoint p = toPixels(q.polygonPoints[polygon.firstPoint + i]);
                bounds.add(p);
                signature = mixVertex(signature, p, SDL_FPoint{0, 0}, colour);
            }
            damage.add(signature, bounds.minX, bounds.minY, bounds.maxX, bounds.maxY,
                       {clip.x, clip.y, clip.w, clip.h});
        }
    }

    // Draws the frame in the screen's queue: only the rectangles whose tiles changed since the
    // frame before, each in a pass over the whole queue in painter's order under a scissor, so
    // every pixel drawn comes out as a whole redraw would make it.
    void runFrame(Queue& q) {
        const int wide = backend->targetPixelsWide(), high = backend->targetPixelsHigh();
        const bool surveyed = survey(q);
        const bool partial = surveyed && damage.finish(damagedRects);
        if (!partial) {
            run(q, true, surveyed);
            redrawnPixels = uint64_t(wide) * high;
            return;
        }
        redrawnPixels = 0;
        if (damagedRects.empty()) {
            run(q, false); // the same picture as the last frame: only the scissor follows the queue
            return;
        }
        const bool outerFlushing = flushing;
        const Queue* outerRunning = running;
        flushing = true;
        running = &q;
        const ScissorState startState = applied;
        const std::vector<ScissorState> startClips = appliedClips;
        for (const ScreenDamage::PixelRect& rect : damagedRects) {
            applied = startState;
            appliedClips = startClips;
            damageOn = true;
            damageRect = SDL_Rect{rect.x, rect.y, rect.w, rect.h};
            applyScissor(applied);
            runCommands(q, true);
            redrawnPixels += uint64_t(rect.w) * rect.h;
        }
        damageOn = false;
        applyScissor(applied);
        emptyQueue(q);
        flushing = outerFlushing;
        running = outerRunning;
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
    if (impl->appliesNow()) {
        impl->applyScissor(impl->requested);
        return;
    }
    Command queued(Command::SCISSOR_ON);
    queued.rect = worldRect;
    impl->queue().commands.push_back(queued);
}

void Renderer::disableScissor() {
    impl->requested = {};
    if (impl->appliesNow()) {
        impl->applyScissor(impl->requested);
        return;
    }
    impl->queue().commands.push_back(Command(Command::SCISSOR_OFF));
}

void Renderer::pushClip(const Rect& worldRect) {
    impl->requestedClips.push_back(impl->requested);
    if (impl->appliesNow()) {
        impl->pushAppliedClip(worldRect);
        impl->requested = impl->applied;
        return;
    }
    impl->requested = narrowed(impl->requested, worldRect);
    Command queued(Command::CLIP_PUSH);
    queued.rect = worldRect;
    impl->queue().commands.push_back(queued);
}

void Renderer::popClip() {
    if (impl->requestedClips.empty()) {
        return;
    }
    impl->requested = impl->requestedClips.back();
    impl->requestedClips.pop_back();
    if (impl->appliesNow()) {
        impl->popAppliedClip();
        return;
    }
    impl->queue().commands.push_back(Command(Command::CLIP_POP));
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
    // Only SDL's software renderer gains from drawing rectangles and polygons apart; a batching
    // renderer gets them with the triangles of the same texture, in one call.
    if (impl->copiesPreferred() && isTexturedRectangle(corners, uvs)) {
        impl->queueTexturedRect(texture, corners, uvs, color);
        return;
    }
    const int n = splitsForOverflow(texture, corners, uvs, impl->scale());
    if (n == 1) {
        // A fan around the centre: two triangles over an upright rectangle would be taken by SDL's
        // software renderer for a plain copy of the texture coordinates' bounding box.
        const Vec2 positions[5] = {corners[0], corners[1], corners[3], corners[2],
                                   (corners[0] + corners[3]) / 2};
        const Vec2 fanUvs[5] = {uvs[0], uvs[1], uvs[3], uvs[2], (uvs[0] + uvs[3]) / 2};
        const int fan[12] = {4, 0, 1, 4, 1, 2, 4, 2, 3, 4, 3, 0};
        addTriangles(texture, positions, fanUvs, 5, fan, 12, color);
        return;
    }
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
    if (impl->copiesPreferred()) {
        impl->queuePolygon(points, count, color);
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
    const float rimPixels = 2 * PI * std::max(radiusX, radiusY) * impl->scale();
    const int segments = std::clamp(static_cast<int>(rimPixels / 4), 12, 128);
    Vec2 points[128];
    for (int i = 0; i < segments; ++i) {
        const float angle = 2 * PI * i / segments;
        points[i] = centre + Vec2(std::cos(angle) * radiusX, std::sin(angle) * radiusY);
    }
    addPolygon(points, segments, color);
}

void Renderer::setBackend(RendererBackend* backend) {
    if (backend != impl->backend) {
        impl->damage.invalidate();
    }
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
        if (impl->targets.empty()) {
            impl->damage.invalidate();
        }
        impl->backend->clear(color);
        Director::getInstance()->markSceneChanged();
    }
}

void Renderer::beginFrame(const Color4B& clearColor) {
    Command queued(Command::CLEAR);
    queued.clearColor = clearColor;
    impl->queue().commands.push_back(queued);
    impl->frameOpen = !impl->flushing && impl->queues.size() == 1;
}

void Renderer::flush() {
    if (!impl->flushing) {
        const bool frame = impl->frameOpen;
        impl->frameOpen = false;
        if (frame && impl->framesTracked()) {
            impl->runFrame(impl->queue());
        } else {
            if (frame && impl->backend != nullptr) {
                impl->redrawnPixels =
                    uint64_t(impl->backend->targetPixelsWide()) * uint64_t(impl->backend->targetPixelsHigh());
            }
            impl->run(impl->queue(), true);
        }
        if (impl->backend) {
            impl->backend->submit();
        }
    }
}

void Renderer::invalidateScreen() {
    impl->damage.invalidate();
}

uint64_t Renderer::getRedrawnPixelCount() const {
    return impl->redrawnPixels;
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
        impl->frameOpen = false; // the frame's clear (if queued) was drawn outside the frame's flush
    }
    impl->queues.push_back(std::make_unique<Queue>());
    TargetFrame frame;
    frame.previous = impl->targets.empty() ? nullptr : impl->targets.back().target;
    frame.target = target;
    // The scissor in force where the target begins in drawing order: mid-flush the latest call may
    // lie further on (a clip queued after the command that begins the target).
    frame.scissor = impl->applied;
    if (target != nullptr) {
        target->retain();
    }
    if (impl->backend != nullptr && target != nullptr) {
        frame.bound = impl->backend->bindTarget(target);
        if (frame.bound) {
            target->markContentChanged(); // what samples it now shows something else
        }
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
