#include "engine/EventDispatcher.h"

#include <algorithm>
#include <iterator>
#include <tuple>

#include "engine/Director.h"
#include "engine/Log.h"
#include "engine/Node.h"
#include "engine/Scene.h"

namespace eng {

EventDispatcher::~EventDispatcher() {
    removeAllEventListeners();
}

void EventDispatcher::addEventListenerWithSceneGraphPriority(EventListenerTouchOneByOne* listener,
                                                             Node* node) {
    if (listener == nullptr || node == nullptr) {
        log("EventDispatcher: refused a listener without a node");
        return;
    }
    if (listener->registered) {
        log("EventDispatcher: refused a listener that is registered already");
        return;
    }
    listener->node = node;
    listener->registered = true;
    listener->registration = nextRegistration++;
    ++node->touchListeners;
    listeners.emplace_back(listener);
}

void EventDispatcher::unregister(EventListenerTouchOneByOne* listener) {
    if (listener->node != nullptr) {
        --listener->node->touchListeners;
    }
    listener->node = nullptr;
    listener->registered = false;
}

void EventDispatcher::removeEventListener(EventListenerTouchOneByOne* listener) {
    auto it = std::find(listeners.begin(), listeners.end(), listener);
    if (it == listeners.end()) {
        return;
    }
    // A touch in progress still holds its own reference; the registered flag keeps it silent.
    ListenerRef removed = std::move(*it);
    listeners.erase(it);
    unregister(listener);
}

void EventDispatcher::removeEventListenersForTarget(Node* node) {
    if (node == nullptr) {
        return;
    }
    auto gone = std::stable_partition(listeners.begin(), listeners.end(),
                                      [node](const ListenerRef& l) { return l->node != node; });
    std::vector<ListenerRef> removed(std::make_move_iterator(gone), std::make_move_iterator(listeners.end()));
    listeners.erase(gone, listeners.end());
    for (const ListenerRef& l : removed) {
        unregister(l.get());
    }
}

void EventDispatcher::removeAllEventListeners() {
    // Teardown: the touches are released outright, nobody may hold one past this.
    std::vector<Claim> touches;
    touches.swap(activeTouches);
    touches.clear();
    std::vector<ListenerRef> all;
    all.swap(listeners);
    for (const ListenerRef& l : all) {
        unregister(l.get());
    }
}

void EventDispatcher::retire(Claim& claim) {
    claim.claimers.clear();
    claim.touch.autorelease(); // a listener may still read it until the frame ends
}

namespace {

// One step of a node's path from the root: children with z < 0 draw before their parent, the parent
// itself (the marker below), then the rest, each group in (z-order, arrival) order.
using DrawStep = std::tuple<int, int, uint64_t>;
constexpr DrawStep SELF_STEP{0, 0, 0};

// Lexicographic order of these keys is the order in which visit draws the nodes.
std::vector<DrawStep> drawOrderKey(const Node* node) {
    std::vector<DrawStep> key;
    key.push_back(SELF_STEP);
    for (const Node* n = node; n->getParent() != nullptr; n = n->getParent()) {
        key.emplace_back(n->getLocalZOrder(), 1, n->getOrderOfArrival());
    }
    std::reverse(key.begin(), key.end());
    return key;
}

// Visible all the way up to the running scene, and running.
bool isReachable(const Node* node, const Scene* runningScene) {
    if (node == nullptr || runningScene == nullptr || !node->isRunning()) {
        return false;
    }
    const Node* n = node;
    for (; n->getParent() != nullptr; n = n->getParent()) {
        if (!n->isVisible()) {
            return false;
        }
    }
    return n == runningScene && n->isVisible();
}

} // namespace

std::vector<EventDispatcher::ListenerRef> EventDispatcher::listenersInTouchOrder() const {
    const Scene* scene = Director::getInstance()->getRunningScene();
    struct Candidate {
        EventListenerTouchOneByOne* listener;
        std::vector<DrawStep> key;
    };
    std::vector<Candidate> candidates;
    for (const ListenerRef& l : listeners) {
        if (l->enabled && isReachable(l->node, scene)) {
            candidates.push_back({l.get(), drawOrderKey(l->node)});
        }
    }
    std::sort(candidates.begin(), candidates.end(), [](const Candidate& x, const Candidate& y) {
        if (x.key != y.key) {
            return x.key > y.key; // drawn last = topmost = asked first
        }
        return x.listener->registration < y.listener->registration;
    });
    std::vector<ListenerRef> ordered;
    ordered.reserve(candidates.size());
    for (const Candidate& c : candidates) {
        ordered.emplace_back(c.listener);
    }
    return ordered;
}

void EventDispatcher::dispatchTouchBegan(int id, const Vec2& point) {
    auto old =
        std::find_if(activeTouches.begin(), activeTouches.end(), [id](const Claim& c) { return c.id == id; });
    if (old != activeTouches.end()) {
        // Its up was lost: the claimers hear of the old touch being cancelled where it last was.
        dispatchToClaimers(id, old->touch->getLocation(), Phase::CANCELLED);
    }

    Claim claim;
    claim.id = id;
    claim.touch = RefPtr<Touch>::adopt(new Touch());
    claim.touch->setTouchInfo(id, point);
    // Callbacks may remove or destroy any listener and node: every candidate is held until the end.
    const std::vector<ListenerRef> ordered = listenersInTouchOrder();
    for (const ListenerRef& l : ordered) {
        if (!l->registered || !l->enabled || !l->onTouchBegan) {
            continue;
        }
        std::function<bool(Touch*)> began = l->onTouchBegan; // may replace itself while it runs
        if (!began(claim.touch.get())) {
            continue;
        }
        claim.claimers.push_back(l);
        if (l->swallowTouches) {
            break;
        }
    }
    if (claim.claimers.empty()) {
        retire(claim);
    } else {
        activeTouches.push_back(std::move(claim));
    }
}

void EventDispatcher::dispatchTouchMoved(int id, const Vec2& point) {
    dispatchToClaimers(id, point, Phase::MOVED);
}

void EventDispatcher::dispatchTouchEnded(int id, const Vec2& point) {
    dispatchToClaimers(id, point, Phase::ENDED);
}

void EventDispatcher::dispatchTouchCancelled(int id, const Vec2& point) {
    dispatchToClaimers(id, point, Phase::CANCELLED);
}

void EventDispatcher::dispatchToClaimers(int id, const Vec2& point, Phase phase) {
    auto it =
        std::find_if(activeTouches.begin(), activeTouches.end(), [id](const Claim& c) { return c.id == id; });
    if (it == activeTouches.end()) {
        return;
    }
    // Our own references for the calls: a callback may end this touch or start others, which
    // changes activeTouches under us.
    Claim call;
    call.id = id;
    if (phase == Phase::MOVED) {
        call.touch = it->touch;
        call.claimers = it->claimers;
    } else {
        call = std::move(*it);
        activeTouches.erase(it);
    }
    call.touch->setTouchInfo(id, point);
    for (const ListenerRef& l : call.claimers) {
        if (!l->registered || !l->enabled) {
            continue;
        }
        // A copy: the handler may replace itself while it runs.
        std::function<void(Touch*)> handler = phase == Phase::MOVED   ? l->onTouchMoved
                                              : phase == Phase::ENDED ? l->onTouchEnded
                                                                      : l->onTouchCancelled;
        if (handler) {
            handler(call.touch.get());
        }
    }
    retire(call);
}

} // namespace eng
