#include "engine/ClippingNode.h"

#include <algorithm>

#include "engine/Create.h"
#include "engine/Renderer.h"

namespace eng {

namespace {

// The world box of a rectangle of node space; empty for a rectangle without area (turning a
// negative size around would otherwise make a box of it).
Rect worldBox(const AffineTransform& world, const Rect& rect) {
    if (!(rect.size.width > 0) || !(rect.size.height > 0)) {
        return Rect(world.apply(rect.origin), Size(0, 0));
    }
    return world.applyBounds(rect);
}

} // namespace

ClippingNode* ClippingNode::create() {
    return createInitialised(new ClippingNode(), &ClippingNode::init);
}

void ClippingNode::setClipRect(const Rect& rect) {
    clipRect = rect;
    clipToContent = false;
    markChanged();
}

Rect ClippingNode::getClipRect() const {
    return clipToContent ? Rect(Vec2(), getContentSize()) : clipRect;
}

void ClippingNode::visit(Renderer& renderer, const AffineTransform& parentTransform) {
    if (!isVisible()) {
        return;
    }
    // The rectangle travels with the queued drawing, so a node drawn twice in one frame (on the
    // screen and into a target) clips each picture with its own transform. An empty one still
    // visits the subtree, which keeps the transforms drawWithLastTransform uses up to date.
    renderer.pushClip(worldBox(parentTransform * getNodeToParentTransform(), getClipRect()));
    Node::visit(renderer, parentTransform);
    renderer.popClip();
}

} // namespace eng
