#pragma once
// Touches and one-by-one touch listeners. A listener is tied to a node (scene-graph priority):
// the node drawn topmost is asked first; a listener that claims a touch (began returns true)
// receives its moves and its end; a swallowing listener that claims a touch hides it from the
// listeners below. A listener whose node (or an ancestor) is invisible, or whose node is not in
// the running scene, gets nothing.

#include <cstdint>
#include <functional>
#include <vector>

#include "engine/Ref.h"
#include "engine/Types.h"

namespace eng {

class Node;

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

class EventDispatcher {
  public:
    // The dispatcher retains the listener until it is removed or its node is destroyed. A null
    // listener or node, or a listener registered already, is refused with a log line.
    void addEventListenerWithSceneGraphPriority(EventListenerTouchOneByOne* listener, Node* node);
    // A listener removed while it holds a touch is not called again for it.
    void removeEventListener(EventListenerTouchOneByOne* listener);
    void removeEventListenersForTarget(Node* node);
    // Forgets every listener and every touch in progress, without calling anyone (Director::reset).
    void removeAllEventListeners();
    size_t listenerCount() const { return listeners.size(); }
    // Touches down at the moment.
    size_t activeTouchCount() const { return activeTouches.size(); }

    // From the host, in screen points. Each touch id is tracked separately; a move or end of a
    // touch nobody claimed goes nowhere. A began for an id that is still down cancels the old
    // touch first (its up was lost).
    void dispatchTouchBegan(int id, const Vec2& point);
    void dispatchTouchMoved(int id, const Vec2& point);
    void dispatchTouchEnded(int id, const Vec2& point);
    void dispatchTouchCancelled(int id, const Vec2& point);

    EventDispatcher() = default;
    EventDispatcher(const EventDispatcher&) = delete;
    EventDispatcher& operator=(const EventDispatcher&) = delete;
    ~EventDispatcher();

  private:
    struct Claim {
        int id = 0;
        Touch* touch = nullptr;                            // retained
        std::vector<EventListenerTouchOneByOne*> claimers; // retained while the touch lasts
    };
    enum class Phase { MOVED, ENDED, CANCELLED };
    // The listeners that may be asked about a new touch, topmost node first.
    std::vector<EventListenerTouchOneByOne*> listenersInTouchOrder() const;
    void dispatchToClaimers(int id, const Vec2& point, Phase phase);
    // Hands the claim's references back: claimers released, the touch to the autorelease pool.
    static void retire(Claim& claim);
    void unregister(EventListenerTouchOneByOne* listener);

    std::vector<EventListenerTouchOneByOne*> listeners; // retained
    std::vector<Claim> activeTouches;
    uint64_t nextRegistration = 1;
};

} // namespace eng
