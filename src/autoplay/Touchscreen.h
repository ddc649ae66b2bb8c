#pragma once
// What the built-in player needs of whatever runs the game: frames, one finger's touches in screen
// points, and where design units lie on the screen. The desktop host is one.

#include "engine/Types.h"

class Touchscreen {
  public:
    virtual ~Touchscreen() = default;
    // One frame of dt seconds; whether it was drawn.
    virtual bool frame(float dt) = 0;
    // The frame time a run steps with.
    virtual float frameTime() const = 0;
    // A stop was asked for from outside (a signal): the player ends at the next frame.
    virtual bool stopRequested() const = 0;
    virtual void touchDown(const eng::Vec2& screenPoint) = 0;
    virtual void touchUp(const eng::Vec2& screenPoint) = 0;
    virtual eng::Vec2 designToScreen(const eng::Vec2& designPoint) const = 0;
};
