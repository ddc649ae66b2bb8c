#pragma once
// Touches and one-by-one touch listeners. A listener is tied to a node (scene-graph priority):
// the node drawn topmost is asked first; a listener that claims a touch (began returns true)
// receives its moves and its end; a swallowing listener that claims a touch hides it from the
// listeners below. A listener whose node (or an ancestor) is invisible, or whose node is not in
// the running scene, gets nothing.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/EventListenerTouchOneByOne.h"
#include "engine/RefPtr.h"
#include "engine/Touch.h"
#include "engine/Types.h"

namespace eng {

class Node;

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
    using ListenerRef = RefPtr<EventListenerTouchOneByOne>;
    struct Claim {
        int id = 0;
        RefPtr<Touch> touch;
        std::vector<ListenerRef> claimers; // kept while the touch lasts, even once unregistered
    };
    enum class Phase { MOVED, ENDED, CANCELLED };
    // The listeners that may be asked about a new touch, topmost node first.
    std::vector<ListenerRef> listenersInTouchOrder() const;
    void dispatchToClaimers(int id, const Vec2& point, Phase phase);
    // Hands the claim's references back: claimers released, the touch to the autorelease pool.
    static void retire(Claim& claim);
    void unregister(EventListenerTouchOneByOne* listener);

    std::vector<ListenerRef> listeners;
    std::vector<Claim> activeTouches;
    uint64_t nextRegistration = 1;
};

} // namespace eng
