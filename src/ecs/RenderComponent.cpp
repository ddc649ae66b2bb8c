/*
 * Saves the sprite's node state alone; the sprite itself comes from the constructor.
 */
#include "ecs/RenderComponent.h"

#include "ecs/NodeState.h"
#include "engine/ByteStream.h"

void RenderComponent::save(eng::ByteWriter& out) const {
    ecs::saveNode(out, sprite);
}

void RenderComponent::restore(eng::ByteReader& in) {
    ecs::restoreNode(in, sprite);
}
