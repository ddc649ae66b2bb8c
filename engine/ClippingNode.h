#pragma once
// A node whose subtree draws only inside a rectangle of its own space (by default its content
// box). The rectangle goes to world points through the node's transform (its axis-aligned box
// when the node is turned), narrows the scissor in force for the subtree and gives the previous
// one back for what draws after it. Clips nest: an inner clip shows only what lies inside every
// clip around it. Works the same on the screen and inside a render target.

#include "engine/Node.h"

namespace eng {

class ClippingNode : public Node {
  public:
    static ClippingNode* create(); // autoreleased

    // In this node's space; from then on the content box no longer counts. An empty rectangle
    // hides the subtree.
    void setClipRect(const Rect& rect);
    // The rectangle in force: the one set, else the content box.
    Rect getClipRect() const;

    void visit(Renderer& renderer, const AffineTransform& parentTransform) override;

  protected:
    ClippingNode() = default;

  private:
    Rect clipRect;
    bool clipToContent = true; // no rectangle was set
};

} // namespace eng
