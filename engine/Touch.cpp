/*
 * Tracks a finger's start, previous and current points, shifting current into previous on each
 * later update.
 */
#include "engine/Touch.h"

namespace eng {

void Touch::setTouchInfo(int touchId, const Vec2& point) {
    id = touchId;
    if (!started) {
        started = true;
        startLocation = point;
        previousLocation = point;
    } else {
        previousLocation = location;
    }
    location = point;
}

} // namespace eng
