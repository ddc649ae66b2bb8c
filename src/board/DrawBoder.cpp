#include "board/DrawBoder.h"

#include "engine/DrawNode.h"

namespace cdt {

eng::DrawNode* DrawBoder(eng::Vec2 p1, eng::Vec2 p2, float width, eng::Color4F color) {
    eng::DrawNode* node = eng::DrawNode::create();
    DrawBoder(node, p1, p2, width, color);
    return node;
}

void DrawBoder(eng::DrawNode* node, eng::Vec2 p1, eng::Vec2 p2, float width, eng::Color4F color) {
    if (node == nullptr) {
        return;
    }
    const float h = width / 2;
    // Top and bottom run the full length; the sides fill in between, so no pixel is covered twice
    // (a translucent frame would show darker corners otherwise).
    node->drawSolidRect({p1.x - h, p2.y - h}, {p2.x + h, p2.y + h}, color);
    node->drawSolidRect({p1.x - h, p1.y - h}, {p2.x + h, p1.y + h}, color);
    node->drawSolidRect({p1.x - h, p1.y + h}, {p1.x + h, p2.y - h}, color);
    node->drawSolidRect({p2.x - h, p1.y + h}, {p2.x + h, p2.y - h}, color);
}

} // namespace cdt
