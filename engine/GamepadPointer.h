#pragma once
// The pointer a game controller moves over the window: the left stick (a dead zone, then a curve
// so that small deflections aim finely) or the d-pad (an even speed) moves it across the picture.
// Positions are window coordinates (top-left origin); the window backend turns presses at the
// pointer into touches and draws the pointer while a controller is in use.

#include "engine/Types.h"

namespace eng {

class GamepadPointer {
  public:
    enum class Direction { UP, DOWN, LEFT, RIGHT };

    // Where the pointer may be (the picture, in window coordinates). The first area puts it in
    // the middle; a later one keeps it inside.
    void setArea(const Rect& area);
    // The stick's deflection, each axis -1..1 (y grows downwards, as SDL reports it).
    void setStick(float x, float y);
    void setDirection(Direction direction, bool held);
    // Moves by dt seconds of deflection; true when the position changed.
    bool advance(double dt);
    // Whether the stick or the d-pad asks for movement (a deflection past the dead zone).
    bool isSteered() const;

    const Vec2& getPosition() const { return position; }
    // Shown from a controller's first use until the mouse or a finger is used again.
    bool isShown() const { return shown; }
    void setShown(bool on) { shown = on; }

    // Deflections below this are a resting stick's noise.
    static constexpr float DEAD_ZONE = 0.2f;
    // A full deflection crosses this share of the picture's height per second.
    static constexpr float HEIGHTS_PER_SECOND = 0.9f;

  private:
    Rect area;
    bool placed = false;
    Vec2 position;
    float stickX = 0, stickY = 0;
    bool held[4] = {false, false, false, false};
    bool shown = false;
};

} // namespace eng
