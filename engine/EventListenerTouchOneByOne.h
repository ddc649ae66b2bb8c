#pragma once
// A one-by-one touch listener: the callbacks a node registers with the EventDispatcher to hear
// of the touches it claims.

#include <cstdint>
#include <functional>

#include "engine/Ref.h"

namespace eng {

class EventDispatcher;
class Node;
class Touch;

class EventListenerTouchOneByOne : public Ref {
  public:
    static EventListenerTouchOneByOne* create();
    void setSwallowTouches(bool swallow) { swallowTouches = swallow; }
    bool isSwallowTouches() const { return swallowTouches; }
    // A disabled listener is neither asked nor told about the touches it claimed earlier.
    void setEnabled(bool e) { enabled = e; }
    bool isEnabled() const { return enabled; }

    // A listener without onTouchBegan never claims a touch.
    std::function<bool(Touch*)> onTouchBegan;
    std::function<void(Touch*)> onTouchMoved;
    std::function<void(Touch*)> onTouchEnded;
    std::function<void(Touch*)> onTouchCancelled;

    Node* getNode() const { return node; }
    bool isRegistered() const { return registered; }

  private:
    friend class EventDispatcher;
    EventListenerTouchOneByOne() = default;
    Node* node = nullptr; // not retained: the node unregisters its listeners when it goes away
    bool swallowTouches = false;
    bool enabled = true;
    bool registered = false;
    uint64_t registration = 0;
};

} // namespace eng
