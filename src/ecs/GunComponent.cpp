/*
 * Hides the projectile at construction, then saves and restores the firing state along with the
 * node state of both sprites. Restore runs on a gun already built with its tower's parameters and
 * reads the record in the order save wrote it.
 */
#include "ecs/GunComponent.h"

#include "ecs/NodeState.h"
#include "engine/ByteStream.h"

GunComponent::GunComponent(eng::Sprite* sprite, eng::Sprite* bullet, float speed, int tick,
                           BulletRotateState rotateState)
    : Component(TYPE), sprite(sprite), bullet(bullet), speed(speed), tick(tick), rotateState(rotateState) {
    if (bullet) {
        bullet->setVisible(false);
    }
}

void GunComponent::save(eng::ByteWriter& out) const {
    out.i32(eidTarget);
    out.f32(speed);
    out.i32(tick);
    out.f32(timeWait);
    out.u8(static_cast<uint8_t>(state));
    out.u8(static_cast<uint8_t>(rotateState));
    ecs::saveNode(out, sprite);
    ecs::saveNode(out, bullet);
}

void GunComponent::restore(eng::ByteReader& in) {
    // The target's id is checked against the registry once every entity is back.
    int target = in.intIn(-1, INT32_MAX, "gun target");
    // Speed, reload steps and turning come from the constructor, so the saved values are only
    // compared with them.
    in.expect(in.f32() == speed, "gun speed differs from the tower's");
    in.expect(in.i32() == tick, "gun reload steps differ from the tower's");
    float wait = in.f32();
    uint8_t s = in.u8();
    in.expect(s <= GUN_READY, "gun state unknown");
    in.expect(in.u8() == static_cast<uint8_t>(rotateState), "projectile turning differs from the tower's");
    // The sprites may already have changed when a later read fails; the fields below have not.
    ecs::restoreNode(in, sprite);
    ecs::restoreNode(in, bullet);
    if (in.ok()) {
        eidTarget = target;
        timeWait = wait;
        state = static_cast<GunState>(s);
    }
}
