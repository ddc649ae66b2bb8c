/*
 * Saves only the escape flag, as both callbacks are handed in again through the constructor.
 */
#include "ecs/EventComponent.h"

#include "engine/ByteStream.h"

void EventComponent::save(eng::ByteWriter& out) const {
    out.boolean(isCall);
}

void EventComponent::restore(eng::ByteReader& in) {
    bool called = in.boolean();
    if (in.ok()) {
        isCall = called;
    }
}
