/*
 * Moves a pointer inside a rectangle from stick and d-pad input. setStick and setDirection only
 * store the input; advance turns it into movement scaled by elapsed time, so it has to be called
 * repeatedly while input is held. Until setArea has run once, advance does nothing.
 */
#include "engine/GamepadPointer.h"

#include <algorithm>
#include <cmath>

namespace eng {

namespace {

// Past the dead zone, 0..1 again, squared: half a deflection moves at a quarter of the speed.
float shaped(float value) {
    const float magnitude = std::fabs(value);
    if (magnitude <= GamepadPointer::DEAD_ZONE) {
        return 0.0f;
    }
    // Measuring from the dead zone's edge lets speed start at 0 without a jump: 0.6 gives (0.6 -
    // 0.2) / 0.8 = 0.5, squared 0.25.
    const float t =
        std::min(1.0f, (magnitude - GamepadPointer::DEAD_ZONE) / (1.0f - GamepadPointer::DEAD_ZONE));
    return std::copysign(t * t, value);
}

} // namespace

void GamepadPointer::setArea(const Rect& newArea) {
    area = newArea;
    if (!placed) {
        position = Vec2(area.origin.x + area.size.width / 2, area.origin.y + area.size.height / 2);
        placed = true;
    }
    position.x = std::clamp(position.x, area.getMinX(), area.getMaxX());
    position.y = std::clamp(position.y, area.getMinY(), area.getMaxY());
}

void GamepadPointer::setStick(float x, float y) {
    // A NaN would pass through clamp and stay in position, so it counts as a centred stick.
    stickX = std::isfinite(x) ? std::clamp(x, -1.0f, 1.0f) : 0.0f;
    stickY = std::isfinite(y) ? std::clamp(y, -1.0f, 1.0f) : 0.0f;
}

void GamepadPointer::setDirection(Direction direction, bool on) {
    held[static_cast<int>(direction)] = on;
}

bool GamepadPointer::isSteered() const {
    return shaped(stickX) != 0.0f || shaped(stickY) != 0.0f || held[0] || held[1] || held[2] || held[3];
}

bool GamepadPointer::advance(double dt) {
    if (!placed || !(dt > 0)) {
        return false;
    }
    // The d-pad moves at full speed and wins over the stick on its axis.
    float dx = shaped(stickX), dy = shaped(stickY);
    // Opposite directions held together cancel to 0, which leaves the axis to the stick.
    const int padX = (held[static_cast<int>(Direction::RIGHT)] ? 1 : 0) -
                     (held[static_cast<int>(Direction::LEFT)] ? 1 : 0);
    const int padY =
        (held[static_cast<int>(Direction::DOWN)] ? 1 : 0) - (held[static_cast<int>(Direction::UP)] ? 1 : 0);
    if (padX != 0) {
        dx = static_cast<float>(padX);
    }
    if (padY != 0) {
        dy = static_cast<float>(padY);
    }
    if (dx == 0.0f && dy == 0.0f) {
        return false;
    }
    // A stall must not fling the pointer across the screen.
    const float step = area.size.height * HEIGHTS_PER_SECOND * static_cast<float>(std::min(dt, 0.1));
    const Vec2 before = position;
    // Both axes share the height-based step: height 1000 and 0.05 s give 45 at full deflection.
    position.x = std::clamp(position.x + dx * step, area.getMinX(), area.getMaxX());
    position.y = std::clamp(position.y + dy * step, area.getMinY(), area.getMaxY());
    return position.x != before.x || position.y != before.y;
}

} // namespace eng
