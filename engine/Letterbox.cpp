/*
 * Fits a picture of one shape into a drawable of another and converts positions between the two.
 * The constructor works out the centred rectangle once, and the mapping methods only read it, so a
 * changed window or picture size needs a new object. pictureFor and fitWindowSize keep no state
 * and choose sizes beforehand.
 */
#include "engine/Letterbox.h"

#include <algorithm>
#include <cmath>

namespace eng {

Letterbox::Letterbox(int frameW, int frameH, int outputW, int outputH, int windowW, int windowH)
    : frameWide(std::max(1, frameW)), frameHigh(std::max(1, frameH)), outputWide(std::max(1, outputW)),
      outputHigh(std::max(1, outputH)), windowWide(std::max(1, windowW)), windowHigh(std::max(1, windowH)) {
    // Whole-number arithmetic: a float scale factor puts a 1440-pixel picture into 999 of 1000.
    const long long wide = frameWide, high = frameHigh;
    // Compares the two scale factors cross-multiplied; the smaller one limits. A 1440 x 900 frame
    // in 1000 x 1000 gives 900000 <= 1440000, so w = 1000, h = 625 and y = 187.
    if (outputWide * high <= outputHigh * wide) {
        w = outputWide;
        h = static_cast<int>(high * outputWide / wide);
    } else {
        h = outputHigh;
        w = static_cast<int>(wide * outputHigh / high);
    }
    // The division can reach 0 for an extremely flat or narrow frame, and windowToFrame divides by
    // both.
    w = std::max(1, w);
    h = std::max(1, h);
    x = (outputWide - w) / 2;
    y = (outputHigh - h) / 2;
}

void Letterbox::pictureFor(int outputW, int outputH, double narrowestAspect, int maxSide, int& wide,
                           int& high) {
    wide = std::max(1, outputW);
    high = std::max(1, outputH);
    // A picture a pixel too tall for the aspect is let be: 1024 x 768 is meant as it is.
    if (narrowestAspect > 0 && high * narrowestAspect > wide + 1.0) {
        // With 0.75, a 1000 x 2000 drawable becomes 1000 x 1333.
        high = std::max(1, static_cast<int>(std::lround(wide / narrowestAspect)));
    }
    // Measured after the aspect step, so the cap applies to the shortened height.
    const int longer = std::max(wide, high);
    if (maxSide > 0 && longer > maxSide) {
        wide = std::max(1, static_cast<int>(static_cast<long long>(wide) * maxSide / longer));
        high = std::max(1, static_cast<int>(static_cast<long long>(high) * maxSide / longer));
    }
}

Vec2 Letterbox::windowToFrame(const Vec2& p) const {
    // Window coordinates to drawable pixels first: on high-DPI screens they differ by a factor.
    const float outX = p.x * outputWide / windowWide;
    const float outY = p.y * outputHigh / windowHigh;
    // Not clamped: a point in a bar comes out negative or past the frame size, which showsPicture
    // relies on.
    return Vec2((outX - x) * frameWide / w, (outY - y) * frameHigh / h);
}

Vec2 Letterbox::frameToWindow(const Vec2& f) const {
    const float outX = x + f.x * w / frameWide;
    const float outY = y + f.y * h / frameHigh;
    return Vec2(outX * windowWide / outputWide, outY * windowHigh / outputHigh);
}

bool Letterbox::showsPicture(const Vec2& windowPoint) const {
    const Vec2 f = windowToFrame(windowPoint);
    return f.x >= 0 && f.y >= 0 && f.x <= frameWide && f.y <= frameHigh;
}

void Letterbox::screenRectToOutput(const Rect& r, float contentScale, float& outX, float& outY, float& outW,
                                   float& outH) const {
    const float toOutX = contentScale * w / frameWide;
    const float toOutY = contentScale * h / frameHigh;
    outX = x + r.origin.x * toOutX;
    // The y axis flips here, so the rectangle's upper edge, getMaxY, becomes its top in output
    // pixels.
    outY = y + h - r.getMaxY() * toOutY;
    outW = r.size.width * toOutX;
    outH = r.size.height * toOutY;
}

Size fitWindowSize(int width, int height, int maxWide, int maxHigh) {
    const long long w = std::max(width, 1), h = std::max(height, 1);
    const long long wideMax = std::max(maxWide, 1), highMax = std::max(maxHigh, 1);
    long long outW = w, outH = h;
    // Only shrinks: 1600 x 900 within 1200 x 800 becomes 1200 x 675.
    if (w > wideMax || h > highMax) {
        // Whole numbers again, and whichever side limits it sets the scale.
        if (wideMax * h <= highMax * w) {
            outW = wideMax;
            outH = std::max(1LL, wideMax * h / w);
        } else {
            outH = highMax;
            outW = std::max(1LL, highMax * w / h);
        }
    }
    return Size(static_cast<float>(outW), static_cast<float>(outH));
}

} // namespace eng
