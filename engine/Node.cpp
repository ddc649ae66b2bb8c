/*
 * Keeps a tree of reference-counted nodes and takes it through entering, drawing and leaving.
 * addChild takes one reference to a child, and detachChild or the destructor gives it back. The
 * running and transitionFinished flags decide which lifecycle events a child added late still has
 * to receive. Changes that affect the picture end in markChanged, while reordering only sets
 * childrenDirty, which the next visit acts on. visit then multiplies transforms down the tree and
 * draws each node between its negative and its other children.
 */
#include "engine/Node.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/Create.h"
#include "engine/Director.h"
#include "engine/Log.h"
#include "engine/RefPtr.h"
#include "engine/Scheduler.h"
#include "engine/EventDispatcher.h"

namespace eng {

namespace {

// Shared by addChild and setLocalZOrder, so no two stamps are equal and siblings at one z-order
// still have a definite order.
uint64_t nextArrival = 1;

// Exact values at multiples of 90 degrees keep axis-aligned art on whole pixels.
void sinCosDegrees(float degrees, float& s, float& c) {
    float turns = degrees / 90.0f;
    // The size limit keeps the cast to int in range; larger angles take the trigonometric path.
    if (turns == std::floor(turns) && std::fabs(turns) < 1.0e6f) {
        static constexpr float SINES[4] = {0, 1, 0, -1};
        int quarter = static_cast<int>(turns) % 4;
        // The remainder of a negative number is negative in C++: -90 degrees gives -1, which
        // becomes 3, so s = -1 and c = 0.
        if (quarter < 0) {
            quarter += 4;
        }
        s = SINES[quarter];
        // Cosine is sine a quarter turn ahead: 180 degrees gives quarter 2, so s = 0 and c =
        // SINES[3] = -1.
        c = SINES[(quarter + 1) % 4];
        return;
    }
    double radians = static_cast<double>(degrees) * std::numbers::pi / 180.0;
    s = static_cast<float>(std::sin(radians));
    c = static_cast<float>(std::cos(radians));
}

// The children are visited while callbacks may add, remove or release nodes: work on a retained copy
// and skip the ones that left in the meantime.
template <typename Fn> void forEachChildSafely(const std::vector<Node*>& children, Fn fn) {
    // The copy may hold nodes that have since left, so every callback passed in has to check the
    // child's parent again.
    const std::vector<RefPtr<Node>> snapshot(children.begin(), children.end());
    for (const RefPtr<Node>& child : snapshot) {
        fn(child.get());
    }
}

} // namespace

Node* Node::create() {
    return createInitialised(new Node(), &Node::init);
}

Node::Node() = default;

Node::~Node() {
    if (touchListeners > 0) {
        Director::getInstance()->getEventDispatcher().removeEventListenersForTarget(this);
    }
    if (updateScheduled) {
        Director::getInstance()->getScheduler().unscheduleUpdate(this);
    }
    // The list is emptied before any release, so code run by a child's destructor finds no
    // half-released children here. Clearing parent matters for a child that somebody else still
    // retains: it would otherwise point at a destroyed node. No onExit is sent from here.
    std::vector<Node*> owned;
    owned.swap(children);
    for (Node* child : owned) {
        child->parent = nullptr;
        child->release();
    }
}

bool Node::init() {
    return true;
}

void Node::addChild(Node* child) {
    if (child == nullptr) {
        log("Node::addChild: refused a null child");
        return;
    }
    // Passes the child's present z-order and name, so both survive a move from one parent to
    // another.
    addChild(child, child->localZOrder, child->name);
}

void Node::addChild(Node* child, int z) {
    if (child == nullptr) {
        log("Node::addChild: refused a null child");
        return;
    }
    addChild(child, z, child->name);
}

void Node::addChild(Node* child, int z, const std::string& childName) {
    if (child == nullptr) {
        log("Node::addChild: refused a null child");
        return;
    }
    if (child->parent != nullptr) {
        log("Node::addChild: refused a child that already has a parent");
        return;
    }
    // Starting at this also catches a node added to itself. A cycle would make visit recurse, and
    // getNodeToWorldTransform loop, without end.
    for (const Node* n = this; n != nullptr; n = n->parent) {
        if (n == child) {
            log("Node::addChild: refused a node as a child of itself or of its own descendant");
            return;
        }
    }
    child->retain();
    child->parent = this;
    child->localZOrder = z;
    child->orderOfArrival = nextArrival++;
    // The shorter overloads pass the child's own name by reference, which needs no copy.
    if (&childName != &child->name) {
        child->name = childName;
    }
    children.push_back(child);
    childrenDirty = true;
    markChanged();
    if (running) {
        child->onEnter();
        // A child added while this node is still entering receives the event with its siblings.
        if (transitionFinished && child->parent == this && child->running) {
            child->onEnterTransitionDidFinish();
        }
    }
}

void Node::removeFromParent() {
    if (parent != nullptr) {
        parent->removeChild(this);
    }
}

void Node::removeChild(Node* child) {
    if (child == nullptr || child->parent != this) {
        return;
    }
    detachChild(child, true);
}

// Runs onExit while the child is still linked, so an override can still reach its parent. Only
// then is the child unlinked and the parent's reference dropped.
void Node::detachChild(Node* child, bool exitChild) {
    const RefPtr<Node> keep(
        child); // onExit overrides may remove further nodes; keep this one until we are done
    if (exitChild && child->running) {
        child->onExit();
    }
    // Looked up only after onExit, which may have changed the list. If the child was already
    // removed there, nothing is found and it is not released twice. Erasing keeps the order of the
    // rest, so no new sort is needed.
    auto it = std::find(children.begin(), children.end(), child);
    if (it != children.end()) {
        children.erase(it);
        child->parent = nullptr;
        child->release(); // the parent's reference
        markChanged();
    }
}

void Node::removeAllChildren() {
    // Reads the list afresh each round because onExit may add or remove siblings; a child added
    // meanwhile is removed too. Taking the last one avoids shifting the others.
    while (!children.empty()) {
        detachChild(children.back(), true);
    }
}

Node* Node::getChildByName(const std::string& childName) const {
    // Names need not be unique, and the list order can change with sorting, so which of two equal
    // names is found may change as well.
    for (Node* child : children) {
        if (child->name == childName) {
            return child;
        }
    }
    return nullptr;
}

void Node::setLocalZOrder(int z) {
    // Setting the same value must not renew the arrival stamp, or the node would jump above its
    // equals.
    if (z == localZOrder) {
        return;
    }
    localZOrder = z;
    orderOfArrival = nextArrival++;
    if (parent != nullptr) {
        // Only flags the parent; several changes before the next visit cost one sort, and
        // getChildren shows the old order until then.
        parent->childrenDirty = true;
    }
    markChanged();
}

void Node::sortChildrenIfNeeded() {
    if (!childrenDirty) {
        return;
    }
    // std::sort is not stable, so the arrival stamp has to settle ties. Pairs of z-order and
    // arrival (0, 5), (0, 3), (-1, 9) end up as (-1, 9), (0, 3), (0, 5).
    std::sort(children.begin(), children.end(), [](const Node* l, const Node* r) {
        if (l->localZOrder != r->localZOrder) {
            return l->localZOrder < r->localZOrder;
        }
        return l->orderOfArrival < r->orderOfArrival;
    });
    childrenDirty = false;
}

void Node::markChanged() {
    Director::getInstance()->markSceneChanged();
}

namespace {
// Setters run every frame with the value the node already has (a panel refreshing itself); only
// a real change may cost a drawn frame.
template <typename T> void assignChanged(T& field, const T& value, void (*changed)()) {
    if (!(field == value)) {
        field = value;
        changed();
    }
}
} // namespace

void Node::setPosition(const Vec2& p) {
    assignChanged(position, p, markChanged);
}
void Node::setAnchorPoint(const Vec2& a) {
    assignChanged(anchorPoint, a, markChanged);
}
void Node::setContentSize(const Size& s) {
    assignChanged(contentSize, s, markChanged);
}
void Node::setScale(float s) {
    // The axes are compared separately: setScale(2) on scales 2 and 1 writes only scaleY and
    // reports one change.
    assignChanged(scaleX, s, markChanged);
    assignChanged(scaleY, s, markChanged);
}
void Node::setScaleX(float s) {
    assignChanged(scaleX, s, markChanged);
}
void Node::setScaleY(float s) {
    assignChanged(scaleY, s, markChanged);
}
void Node::setRotation(float degrees) {
    assignChanged(rotation, degrees, markChanged);
}
void Node::setGlobalZOrder(float z) {
    assignChanged(globalZOrder, z, markChanged);
}
void Node::setVisible(bool v) {
    assignChanged(visible, v, markChanged);
}
void Node::setColor(const Color3B& c) {
    assignChanged(color, c, markChanged);
}
void Node::setOpacity(uint8_t o) {
    assignChanged(opacity, o, markChanged);
}

AffineTransform Node::getNodeToParentTransform() const {
    float s = 0, c = 1;
    if (rotation != 0) {
        sinCosDegrees(rotation, s, c);
    }
    // Clockwise in a y-up space: +x turns towards -y.
    AffineTransform t;
    // With 90 degrees and scale 1, s = 1 and c = 0, so a = 0 and b = -1: the point (1, 0) turns to
    // (0, -1).
    t.a = c * scaleX;
    t.b = -s * scaleX;
    t.c = s * scaleY;
    t.d = c * scaleY;
    float ax = anchorPoint.x * contentSize.width;
    float ay = anchorPoint.y * contentSize.height;
    // Subtracting the rotated and scaled anchor puts the anchor exactly on position. Unrotated,
    // with size 100 x 40, anchor (0.5, 0.5), scale 2 and position (200, 100), the origin lands at
    // (100, 60).
    t.tx = position.x - (t.a * ax + t.c * ay);
    t.ty = position.y - (t.b * ax + t.d * ay);
    return t;
}

AffineTransform Node::getNodeToWorldTransform() const {
    AffineTransform t = getNodeToParentTransform();
    for (const Node* p = parent; p != nullptr; p = p->parent) {
        // The parent goes on the left so that the child's own transform applies first. This uses
        // current values, unlike lastWorldTransform, which dates from the last visit.
        t = p->getNodeToParentTransform() * t;
    }
    return t;
}

AffineTransform Node::getWorldToNodeTransform() const {
    return getNodeToWorldTransform().inverse();
}

Vec2 Node::convertToWorldSpace(const Vec2& nodePoint) const {
    return getNodeToWorldTransform().apply(nodePoint);
}

Vec2 Node::convertToNodeSpace(const Vec2& worldPoint) const {
    return getWorldToNodeTransform().apply(worldPoint);
}

Rect Node::getBoundingBox() const {
    return getNodeToParentTransform().applyBounds(Rect(0, 0, contentSize.width, contentSize.height));
}

void Node::scheduleUpdate() {
    Director::getInstance()->getScheduler().scheduleUpdate(this);
}

void Node::unscheduleUpdate() {
    if (updateScheduled) {
        Director::getInstance()->getScheduler().unscheduleUpdate(this);
    }
}

void Node::update(float /*dt*/) {}

void Node::onEnter() {
    // Set before the children are entered, so a node added by one of their callbacks is entered by
    // addChild at once. With transitionFinished false, its second event waits for the pass over
    // all children.
    running = true;
    transitionFinished = false;
    forEachChildSafely(children, [this](Node* child) {
        if (child->parent == this && !child->running) {
            child->onEnter();
        }
    });
}

void Node::onEnterTransitionDidFinish() {
    // Set first, so that addChild delivers this event itself to children added during the pass.
    transitionFinished = true;
    forEachChildSafely(children, [this](Node* child) {
        // A child added during this pass has had the event from addChild already.
        if (child->parent == this && child->running && !child->transitionFinished) {
            child->onEnterTransitionDidFinish();
        }
    });
}

void Node::onExit() {
    // Cleared first, so a child added by an onExit override is not entered into a subtree that is
    // leaving.
    running = false;
    transitionFinished = false;
    forEachChildSafely(children, [this](Node* child) {
        if (child->parent == this && child->running) {
            child->onExit();
        }
    });
}

void Node::visit(Renderer& renderer, const AffineTransform& parentTransform) {
    if (!visible) {
        return;
    }
    AffineTransform world = parentTransform * getNodeToParentTransform();
    // Stored for drawWithLastTransform, before any drawing happens.
    lastWorldTransform = world;
    sortChildrenIfNeeded();
    // One index serves both loops, which relies on the sort above: with z-orders -2, -1, 0, 3 the
    // first loop stops at index 2, the node draws, and the second loop continues from there.
    size_t i = 0;
    for (; i < children.size() && children[i]->localZOrder < 0; ++i) {
        children[i]->visit(renderer, world);
    }
    draw(renderer, world);
    for (; i < children.size(); ++i) {
        children[i]->visit(renderer, world);
    }
}

void Node::draw(Renderer& /*renderer*/, const AffineTransform& /*transform*/) {}

void Node::drawWithLastTransform(Renderer& renderer) {
    // Does not look at visible, and movement since the last visit has no effect here.
    draw(renderer, lastWorldTransform);
}

} // namespace eng
