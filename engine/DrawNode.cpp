/*
 * Keeps a list of shapes in the node's own coordinates and turns them into renderer calls whenever
 * the node is drawn. The drawing methods only record: each appends a shape and reports the change.
 * Polygon corners live in one shared array that shapes index into, so both containers are emptied
 * together. Position, tint and opacity are applied afresh in draw, so they can change without
 * rebuilding the shapes.
 */
#include "engine/DrawNode.h"

#include <algorithm>
#include <cmath>

#include "engine/Create.h"
#include "engine/Director.h"
#include "engine/Renderer.h"

namespace eng {

namespace {

constexpr float PI = 3.14159265358979f;

uint8_t channel(float value) {
    // Clamping first keeps the product within a byte; 0.5 gives 127.5, which rounds to 128.
    return static_cast<uint8_t>(std::lround(std::clamp(value, 0.0f, 1.0f) * 255));
}

} // namespace

DrawNode* DrawNode::create() {
    return createInitialised(new DrawNode(), &DrawNode::init);
}

void DrawNode::clear() {
    // Clearing an already empty node reports no change, so it does not cause a redraw.
    if (!shapes.empty()) {
        shapes.clear();
        polyPoints.clear();
        markChanged();
    }
}

void DrawNode::drawSolidRect(const Vec2& origin, const Vec2& destination, const Color4F& color) {
    shapes.push_back({Shape::RECT, origin, destination, 0, color});
    markChanged();
}

void DrawNode::drawDot(const Vec2& centre, float radius, const Color4F& color) {
    shapes.push_back({Shape::DOT, centre, {}, radius, color});
    markChanged();
}

void DrawNode::drawSolidPoly(const Vec2* points, int count, const Color4F& color) {
    // The upper limit matches the fixed array in draw, which a longer polygon would overrun.
    if (points == nullptr || count < 3 || count > MAX_POLY_POINTS) {
        return;
    }
    // Must come before the insert: the array's size is then the index of this polygon's first
    // point. With 4 points stored, a triangle gets first 4 and count 3.
    shapes.push_back({Shape::POLY, points[0], {}, 0, color, static_cast<int>(polyPoints.size()), count});
    polyPoints.insert(polyPoints.end(), points, points + count);
    markChanged();
}

void DrawNode::draw(Renderer& renderer, const AffineTransform& transform) {
    const Color3B& tint = getColor();
    const float opacity = getOpacity() / 255.0f;
    // How many pixels a unit of this node spans on screen, for the number of rim segments.
    const float unitPixels = std::sqrt(std::fabs(transform.a * transform.d - transform.b * transform.c)) *
                             std::max(Director::getInstance()->getContentScaleFactor(), 1.0f);
    for (const Shape& shape : shapes) {
        const Color4B color(channel(shape.color.r * tint.r / 255.0f),
                            channel(shape.color.g * tint.g / 255.0f),
                            channel(shape.color.b * tint.b / 255.0f), channel(shape.color.a * opacity));
        // Alpha that rounds to zero would leave nothing visible, so the geometry is skipped.
        if (color.a == 0) {
            continue;
        }
        if (shape.kind == Shape::RECT) {
            const float x0 = std::min(shape.a.x, shape.b.x), x1 = std::max(shape.a.x, shape.b.x);
            const float y0 = std::min(shape.a.y, shape.b.y), y1 = std::max(shape.a.y, shape.b.y);
            // The corners may come in any order, but a rectangle without width or height is
            // dropped.
            if (x1 <= x0 || y1 <= y0) {
                continue;
            }
            // Corners go row by row, not around the rim as polygon points do.
            const Vec2 corners[4] = {transform.apply({x0, y0}), transform.apply({x1, y0}),
                                     transform.apply({x0, y1}), transform.apply({x1, y1})};
            renderer.addRect(corners, color);
        } else if (shape.kind == Shape::POLY) {
            Vec2 points[MAX_POLY_POINTS];
            for (int i = 0; i < shape.count; ++i) {
                points[i] = transform.apply(polyPoints[static_cast<size_t>(shape.first + i)]);
            }
            renderer.addPolygon(points, shape.count, color);
        } else {
            // Written as a negation so that a NaN radius is skipped too.
            if (!(shape.radius > 0)) {
                continue;
            }
            // About one segment per 4 pixels of rim.
            const int segments =
                std::clamp(static_cast<int>(2 * PI * shape.radius * unitPixels / 4), 12, 128);
            // Sized for the upper clamp on segments; raise both together. Radius 10 at 2 pixels
            // per unit gives 31 segments, while radius 2 at 1 pixel is lifted to 12.
            Vec2 points[128];
            for (int i = 0; i < segments; ++i) {
                const float angle = 2 * PI * i / segments;
                points[i] = transform.apply(shape.a + Vec2(std::cos(angle), std::sin(angle)) * shape.radius);
            }
            renderer.addPolygon(points, segments, color);
        }
    }
}

} // namespace eng
