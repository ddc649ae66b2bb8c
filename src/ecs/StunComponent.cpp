/*
 * Carries the stun flag and its elapsed time through a saved game; a failed read changes neither.
 */
#include "ecs/StunComponent.h"

#include "engine/ByteStream.h"

void StunComponent::save(eng::ByteWriter& out) const {
    out.boolean(isStun);
    out.f32(time);
}

void StunComponent::restore(eng::ByteReader& in) {
    bool stunned = in.boolean();
    float t = in.f32();
    if (in.ok()) {
        isStun = stunned;
        time = t;
    }
}
