/*
 * Supplies the geometry and colour values as plain structs with public fields, which check nothing
 * on construction. Rect is built from a Vec2 and a Size, and AffineTransform maps Vec2 points and
 * turns a Rect into the upright box that bounds it. Default values are neutral: zero vectors and
 * sizes, opaque white, the identity transform. Where equality is defined it compares floats
 * exactly, so results reached by different arithmetic may compare unequal.
 */
#pragma once
// Small value types of the engine: points, sizes, rectangles, colours and the 2D affine transform.
// All coordinates are points, origin bottom-left, y up; angles are degrees, clockwise.

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace eng {

struct Vec2 {
    float x = 0;
    float y = 0;
    constexpr Vec2() = default;
    constexpr Vec2(float x_, float y_) : x(x_), y(y_) {}
    constexpr Vec2 operator+(const Vec2& o) const { return {x + o.x, y + o.y}; }
    constexpr Vec2 operator-(const Vec2& o) const { return {x - o.x, y - o.y}; }
    constexpr Vec2 operator*(float s) const { return {x * s, y * s}; }
    constexpr Vec2 operator/(float s) const { return {x / s, y / s}; }
    constexpr Vec2& operator+=(const Vec2& o) {
        x += o.x;
        y += o.y;
        return *this;
    }
    constexpr bool operator==(const Vec2& o) const { return x == o.x && y == o.y; }
    float length() const { return std::sqrt(x * x + y * y); }
    float distance(const Vec2& o) const { return (*this - o).length(); }
    // Unit vector in the same direction; the zero vector stays zero.
    Vec2 getNormalized() const {
        float l = length();
        // The test avoids dividing by zero, and a NaN length fails it too, giving the zero vector.
        return l > 0 ? Vec2(x / l, y / l) : Vec2();
    }
};

struct Size {
    float width = 0;
    float height = 0;
    constexpr Size() = default;
    constexpr Size(float w, float h) : width(w), height(h) {}
    constexpr Size operator*(float s) const { return {width * s, height * s}; }
    constexpr Size operator/(float s) const { return {width / s, height / s}; }
    constexpr bool operator==(const Size& o) const { return width == o.width && height == o.height; }
};

// The size is expected to be non-negative. Rect(10, 20, 30, 40) spans x from 10 to 40 and y from
// 20 to 60, while a negative width puts getMaxX below getMinX, so that no point is contained.
struct Rect {
    Vec2 origin;
    Size size;
    constexpr Rect() = default;
    constexpr Rect(float x, float y, float w, float h) : origin(x, y), size(w, h) {}
    constexpr Rect(Vec2 o, Size s) : origin(o), size(s) {}
    constexpr float getMinX() const { return origin.x; }
    constexpr float getMinY() const { return origin.y; }
    constexpr float getMaxX() const { return origin.x + size.width; }
    constexpr float getMaxY() const { return origin.y + size.height; }
    // Inclusive of the edges.
    constexpr bool containsPoint(const Vec2& p) const {
        // A point on the edge shared by two adjoining rectangles counts as inside both.
        return p.x >= getMinX() && p.x <= getMaxX() && p.y >= getMinY() && p.y <= getMaxY();
    }
};

struct Color3B {
    uint8_t r = 255, g = 255, b = 255;
    constexpr Color3B() = default;
    constexpr Color3B(uint8_t r_, uint8_t g_, uint8_t b_) : r(r_), g(g_), b(b_) {}
    constexpr bool operator==(const Color3B& o) const { return r == o.r && g == o.g && b == o.b; }
    static const Color3B WHITE, BLACK, RED, GREEN;
};
// Defined after the struct because the type is still incomplete inside its own body; inline lets
// many sources include the header without duplicate definitions.
inline constexpr Color3B Color3B::WHITE{255, 255, 255};
inline constexpr Color3B Color3B::BLACK{0, 0, 0};
inline constexpr Color3B Color3B::RED{255, 0, 0};
inline constexpr Color3B Color3B::GREEN{0, 255, 0};

struct Color4B {
    uint8_t r = 255, g = 255, b = 255, a = 255;
    constexpr Color4B() = default;
    constexpr Color4B(uint8_t r_, uint8_t g_, uint8_t b_, uint8_t a_) : r(r_), g(g_), b(b_), a(a_) {}
    constexpr bool operator==(const Color4B& o) const { return r == o.r && g == o.g && b == o.b && a == o.a; }
};

// Colour as floats from 0 to 1 (drawing nodes take these).
struct Color4F {
    float r = 1, g = 1, b = 1, a = 1;
    constexpr Color4F() = default;
    constexpr Color4F(float r_, float g_, float b_, float a_) : r(r_), g(g_), b(b_), a(a_) {}
    constexpr bool operator==(const Color4F& o) const { return r == o.r && g == o.g && b == o.b && a == o.a; }
};

// 2D affine transform: x' = a*x + c*y + tx, y' = b*x + d*y + ty.
struct AffineTransform {
    float a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;
    constexpr Vec2 apply(const Vec2& p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
    // this ∘ other: apply other first, then this.
    constexpr AffineTransform operator*(const AffineTransform& o) const {
        // Order matters. With this doubling and other shifting x by 5, tx is 2 * 5 = 10, so x = 0
        // lands at 10; the other way round it would land at 5.
        return {a * o.a + c * o.b, b * o.a + d * o.b,        a * o.c + c * o.d,
                b * o.c + d * o.d, a * o.tx + c * o.ty + tx, b * o.tx + d * o.ty + ty};
    }
    AffineTransform inverse() const {
        float det = a * d - b * c;
        // A transform that flattens the plane cannot be undone, so the identity comes back instead
        // of a division by zero. A caller who has to tell the two apart must check the determinant
        // first.
        if (det == 0) {
            return {};
        }
        float ia = d / det, ib = -b / det, ic = -c / det, id = a / det;
        // The shift is undone through the inverted linear part. For a scale of 2 with tx = 10, ia
        // is 0.5 and the new tx is -5, so x = 20 goes back to 5.
        return {ia, ib, ic, id, -(ia * tx + ic * ty), -(ib * tx + id * ty)};
    }
    // The upright box around r's four corners once transformed (r itself when upright).
    Rect applyBounds(const Rect& r) const {
        // After a turn or skew any corner may be the outermost, so all four are mapped. A 4 x 2
        // box at the origin under a = 0, b = 1, c = -1, d = 0 becomes Rect(-2, 0, 2, 4).
        const Vec2 corners[4] = {apply({r.getMinX(), r.getMinY()}), apply({r.getMaxX(), r.getMinY()}),
                                 apply({r.getMinX(), r.getMaxY()}), apply({r.getMaxX(), r.getMaxY()})};
        // Seeded from a real corner; starting at zero would stretch the box to the origin.
        float minX = corners[0].x, maxX = corners[0].x, minY = corners[0].y, maxY = corners[0].y;
        for (const Vec2& p : corners) {
            minX = std::min(minX, p.x);
            maxX = std::max(maxX, p.x);
            minY = std::min(minY, p.y);
            maxY = std::max(maxY, p.y);
        }
        return Rect(minX, minY, maxX - minX, maxY - minY);
    }
    static constexpr AffineTransform identity() { return {}; }
};

} // namespace eng
