#pragma once
// A node holding vector shapes in its own coordinates: solid rectangles and filled discs.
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

    struct Shape {
        enum Kind { RECT, DOT } kind;
        Vec2 a;       // rect: one corner; dot: centre
        Vec2 b;       // rect: the opposite corner
        float radius; // dot only
        Color4F color;
    };
    const std::vector<Shape>& getShapes() const { return shapes; }

    void draw(Renderer& renderer, const AffineTransform& transform) override;

  private:
    std::vector<Shape> shapes;
};

} // namespace eng
