#pragma once
// One finger of the touch input, as the EventDispatcher hands it to listeners.

#include "engine/Ref.h"
#include "engine/Types.h"

namespace eng {

// One finger. The dispatcher hands the same object to every event of a touch, from began to
// ended or cancelled, and keeps it alive until the end of the frame after that, so a listener may
// keep the pointer between events (e.g. to redraw something on the next frame).
class Touch : public Ref {
  public:
    Touch() = default;
    int getId() const { return id; }
    // In screen points, origin bottom-left.
    Vec2 getLocation() const { return location; }
    Vec2 getPreviousLocation() const { return previousLocation; }
    Vec2 getStartLocation() const { return startLocation; }
    // The first call also sets the start and previous locations; later ones move the previous one.
    void setTouchInfo(int touchId, const Vec2& point);

  private:
    int id = 0;
    Vec2 location, previousLocation, startLocation;
    bool started = false;
};

} // namespace eng
