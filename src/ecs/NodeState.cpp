/*
 * Writes and reads six values of a node in one fixed order: position x and y, rotation, the two
 * scales and visibility.
 */
#include "ecs/NodeState.h"

#include "engine/ByteStream.h"
#include "engine/Node.h"

namespace ecs {

void saveNode(eng::ByteWriter& out, const eng::Node* node) {
    eng::Vec2 p = node ? node->getPosition() : eng::Vec2();
    out.f32(p.x);
    out.f32(p.y);
    out.f32(node ? node->getRotation() : 0.0f);
    out.f32(node ? node->getScaleX() : 1.0f);
    out.f32(node ? node->getScaleY() : 1.0f);
    out.boolean(node ? node->isVisible() : true);
}

void restoreNode(eng::ByteReader& in, eng::Node* node) {
    float x = in.f32();
    float y = in.f32();
    float rotation = in.f32();
    float scaleX = in.f32();
    float scaleY = in.f32();
    bool visible = in.boolean();
    // Tested only after all six reads, so a null node still moves the reader on to the next
    // record, and a failed read leaves the node untouched.
    if (!node || !in.ok()) {
        return;
    }
    node->setPosition(eng::Vec2(x, y));
    node->setRotation(rotation);
    node->setScaleX(scaleX);
    node->setScaleY(scaleY);
    node->setVisible(visible);
}

} // namespace ecs
