#pragma once
// A node holding vector shapes in its own coordinates: solid rectangles, filled discs and filled
// convex polygons (arrows, thick slanted lines).
// Colours are RGBA floats from 0 to 1.

#include <vector>

#include "engine/Node.h"

namespace eng {

class DrawNode : public Node {
  public:
    static DrawNode* create();
    void clear();
    // Axis-aligned rectangle between two opposite corners.
    void drawSolidRect(const Vec2& origin, const Vec2& destination, const Color4F& color);
    void drawDot(const Vec2& centre, float radius, const Color4F& color);
    // A filled convex polygon of 3 to MAX_POLY_POINTS points, in order around it; other counts
    // draw nothing.
    void drawSolidPoly(const Vec2* points, int count, const Color4F& color);
    static constexpr int MAX_POLY_POINTS = 8;

    struct Shape {
        enum Kind { RECT, DOT, POLY } kind;
        Vec2 a;       // rect: one corner; dot: centre
        Vec2 b;       // rect: the opposite corner
        float radius; // dot only
        Color4F color;
        int first = 0; // poly: its first point in getPolyPoints()
        int count = 0; // poly: how many points
    };
    const std::vector<Shape>& getShapes() const { return shapes; }
    const std::vector<Vec2>& getPolyPoints() const { return polyPoints; }

    void draw(Renderer& renderer, const AffineTransform& transform) override;

  private:
    std::vector<Shape> shapes;
    std::vector<Vec2> polyPoints; // the points of every POLY shape, one after another
};

} // namespace eng
