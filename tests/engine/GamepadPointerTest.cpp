// The gamepad's pointer: where it starts, how far the stick and the d-pad move it in a given
// time, the dead zone, and the picture's edges it never leaves.

#include <cmath>
#include <limits>

#include <gtest/gtest.h>

#include "engine/GamepadPointer.h"

using eng::GamepadPointer;
using eng::Rect;
using eng::Vec2;

namespace {
// A 1440 x 960 picture with a bar of 100 on its left.
const Rect AREA(100, 0, 1440, 960);
// How far a full deflection goes in 0.1 s over that picture.
const float FULL_STEP = 960 * GamepadPointer::HEIGHTS_PER_SECOND * 0.1f;
} // namespace

TEST(GamepadPointer, StartsInTheMiddleOfThePictureAndStaysInside) {
    GamepadPointer pointer;
    EXPECT_FALSE(pointer.advance(0.1)) << "nowhere to move before it has an area";
    pointer.setArea(AREA);
    EXPECT_EQ(pointer.getPosition(), Vec2(820, 480));
    pointer.setStick(-1, -1);
    for (int i = 0; i < 100; ++i) {
        pointer.advance(0.1);
    }
    EXPECT_EQ(pointer.getPosition(), Vec2(100, 0)) << "held at the picture's top-left corner, not in the bar";
    EXPECT_FALSE(pointer.advance(0.1)) << "against the corner it no longer moves";
    // A smaller window pulls it inside; a second area does not move it back to the middle.
    pointer.setArea(Rect(200, 50, 600, 400));
    EXPECT_EQ(pointer.getPosition(), Vec2(200, 50));
}

TEST(GamepadPointer, TheStickMovesPastItsDeadZoneAlongACurveAndTheDpadAtFullSpeed) {
    struct Case {
        const char* what;
        float stickX, stickY;
        bool right, up;
        double dt;
        float dx, dy;
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const Case cases[] = {
        {"resting noise inside the dead zone", 0.15f, -0.19f, false, false, 0.1, 0, 0},
        {"full right", 1, 0, false, false, 0.1, FULL_STEP, 0},
        {"full down", 0, 1, false, false, 0.1, 0, FULL_STEP},
        {"halfway past the dead zone: a quarter of the speed", 0.6f, 0, false, false, 0.1, FULL_STEP / 4, 0},
        {"beyond full (a driver's overshoot) counts as full", 0, -3, false, false, 0.1, 0, -FULL_STEP},
        {"not a number is no deflection", nan, nan, false, false, 0.1, 0, 0},
        {"the d-pad at full speed", 0, 0, true, true, 0.1, FULL_STEP, -FULL_STEP},
        {"the d-pad wins over the stick on its axis", -1, 0.5f, true, false, 0.1, FULL_STEP,
         FULL_STEP * 0.375f * 0.375f},
        {"a stall moves it as far as 0.1 s would", 1, 0, false, false, 5.0, FULL_STEP, 0},
        {"no time, no movement", 1, 1, false, false, 0.0, 0, 0},
    };
    for (const Case& c : cases) {
        GamepadPointer pointer;
        pointer.setArea(AREA);
        const Vec2 start = pointer.getPosition();
        pointer.setStick(c.stickX, c.stickY);
        pointer.setDirection(GamepadPointer::Direction::RIGHT, c.right);
        pointer.setDirection(GamepadPointer::Direction::UP, c.up);
        const bool moved = pointer.advance(c.dt);
        EXPECT_NEAR(pointer.getPosition().x - start.x, c.dx, 0.01f) << c.what;
        EXPECT_NEAR(pointer.getPosition().y - start.y, c.dy, 0.01f) << c.what;
        EXPECT_EQ(moved, c.dx != 0 || c.dy != 0) << c.what;
    }
}

TEST(GamepadPointer, SteeringIsWhatMovesItNotAStickAtRest) {
    GamepadPointer pointer;
    pointer.setArea(AREA);
    pointer.setStick(0.1f, 0.1f);
    EXPECT_FALSE(pointer.isSteered());
    pointer.setStick(0.5f, 0);
    EXPECT_TRUE(pointer.isSteered());
    pointer.setStick(0, 0);
    pointer.setDirection(GamepadPointer::Direction::LEFT, true);
    EXPECT_TRUE(pointer.isSteered());
    pointer.setDirection(GamepadPointer::Direction::LEFT, false);
    EXPECT_FALSE(pointer.isSteered());
}
