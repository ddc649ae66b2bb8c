#pragma once
// The three-second countdown through which the pause menu and the tower guide hand a paused game
// back: the dialog hides its background, leaving the big digit 3 that sat under it, and shows 2
// and 1 before it resumes the play and removes itself. The dialog owns this by value and calls
// step from its per-frame update.

#include "engine/Types.h"

namespace eng {
class Node;
class Sprite;
} // namespace eng

class ResumeCountdown {
  public:
    // Adds the digit sprite ("countdown_3.png" at the fixed point) to dialog; call before the
    // background is added, so the background covers it until the countdown starts.
    void attach(eng::Node* dialog);
    // Starts counting from 3.99 s and hides background (with everything on it). A second call
    // while counting changes nothing.
    void start(eng::Node* background);
    // Advances the count by dt seconds; true exactly once, on the frame the count falls below one
    // second, when the owner resumes the game and removes itself. False while idle.
    [[nodiscard]] bool step(float dt);

    bool isCounting() const { return counting; }
    float getRemaining() const { return remaining; }
    int getLastShown() const { return lastShown; }
    eng::Sprite* getDigit() const { return digit; }

  private:
    bool counting = false;
    float remaining = 0;          // seconds
    int lastShown = 0;            // the whole second last acted on
    eng::Sprite* digit = nullptr; // owned by the scene graph
    bool finished = false;
};
