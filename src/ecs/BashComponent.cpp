/*
 * Saves a strike cycle and reads it back in the same order: phase, elapsed time, the two fixed
 * timings, then the two sprites.
 */
#include "ecs/BashComponent.h"

#include "ecs/NodeState.h"
#include "engine/ByteStream.h"

BashComponent::BashComponent(eng::Sprite* sprite, eng::Sprite* bullet, float timeShot, float delay)
    : Component(TYPE), sprite(sprite), bullet(bullet), timeShot(timeShot), delay(delay) {
    if (bullet) {
        bullet->setVisible(false);
    }
}

void BashComponent::save(eng::ByteWriter& out) const {
    out.u8(static_cast<uint8_t>(state));
    out.f32(timeWait);
    out.f32(timeShot);
    out.f32(delay);
    ecs::saveNode(out, sprite);
    ecs::saveNode(out, bullet);
}

void BashComponent::restore(eng::ByteReader& in) {
    uint8_t s = in.u8();
    in.expect(s <= BASH_EXPANDING, "bash state unknown");
    float wait = in.f32();
    // The strike timings are the factory's; another value is not a tower this game builds.
    in.expect(in.f32() == timeShot, "bash strike time differs from the tower's");
    in.expect(in.f32() == delay, "bash reload differs from the tower's");
    ecs::restoreNode(in, sprite);
    ecs::restoreNode(in, bullet);
    // Phase and elapsed time are taken over only after the whole record has read well. The sprites
    // come earlier in the record, so after a failure they may already be changed.
    if (in.ok()) {
        state = static_cast<BashState>(s);
        timeWait = wait;
    }
}
