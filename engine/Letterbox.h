#pragma once
// Where the game's picture sits in a window whose shape differs from it: scaled to fit, centred,
// bars on two sides. The window backend draws the picture with it and maps mouse and finger
// positions back through the same numbers, so a click lands on what it shows at any window size
// and on high-DPI screens, where the drawable (output pixels) is larger than the window.

#include "engine/Types.h"

namespace eng {

class Letterbox {
  public:
    Letterbox() = default;
    // frame: the picture in pixels; output: the drawable in pixels; window: the window in the
    // coordinates its events use. Sizes below 1 count as 1.
    Letterbox(int frameWide, int frameHigh, int outputWide, int outputHigh, int windowWide, int windowHigh);

    // The picture's size for a drawable of outputWide x outputHigh pixels: the drawable itself, but
    // never narrower than narrowestAspect (width / height; a taller drawable gets a picture of its
    // width, with bars above and below) and no side longer than maxSide (shrunk keeping its
    // shape). A limit of 0 or less is none; the result is at least 1 x 1.
    static void pictureFor(int outputWide, int outputHigh, double narrowestAspect, int maxSide, int& wide,
                           int& high);

    // The picture's rectangle in output pixels (top-left origin); at least 1 x 1.
    int getX() const { return x; }
    int getY() const { return y; }
    int getWidth() const { return w; }
    int getHeight() const { return h; }

    // A window position (top-left origin) as a frame pixel position (top-left origin); outside
    // the frame's range when the position lies in a bar.
    Vec2 windowToFrame(const Vec2& windowPoint) const;
    // A frame pixel position (top-left origin) as the window position showing it: the inverse of
    // windowToFrame.
    Vec2 frameToWindow(const Vec2& framePoint) const;
    // Whether a window position falls on the picture (the edges included), not in a bar.
    bool showsPicture(const Vec2& windowPoint) const;
    // A frame rectangle in points (origin bottom-left, contentScale pixels per point) as output
    // pixels (top-left origin): where something placed relative to the picture lands in the window.
    void screenRectToOutput(const Rect& screenRect, float contentScale, float& outX, float& outY, float& outW,
                            float& outH) const;

  private:
    int frameWide = 1, frameHigh = 1;
    int outputWide = 1, outputHigh = 1;
    int windowWide = 1, windowHigh = 1;
    int x = 0, y = 0, w = 1, h = 1;
};

// The size of a first window for a picture of width x height inside a space of maxWide x maxHigh
// (the screen's usable area less room for the window's frame): the picture's own size when it
// fits, else scaled down to fit, keeping its shape. At least 1 x 1.
Size fitWindowSize(int width, int height, int maxWide, int maxHigh);

} // namespace eng
