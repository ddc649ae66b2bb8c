/*
 * Keeps the strongest slow: with 30 running, 50 takes over and restarts the time, while 20 is
 * ignored.
 */
#include "ecs/SlowComponent.h"

#include "engine/ByteStream.h"

void SlowComponent::setSlow(int v) {
    if (slow < v) {
        slow = v;
        time = 0;
    }
    if (v == 0) {
        slow = 0;
    }
}

void SlowComponent::save(eng::ByteWriter& out) const {
    out.i32(slow);
    out.f32(time);
}

void SlowComponent::restore(eng::ByteReader& in) {
    int s = in.intIn(0, 100, "slow");
    float t = in.f32();
    // Both values change or neither does.
    if (in.ok()) {
        slow = s;
        time = t;
    }
}
