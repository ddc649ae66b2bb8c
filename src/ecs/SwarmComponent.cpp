/*
 * Keeps the state, wait and target of a tower's missiles in vectors that share one index with the
 * missile sprites. The constructor sizes them all from the bullet list and nothing here resizes
 * them, so an index below that count fits each of them. Restore works on a launcher that is
 * already built and checks the saved fixed parameters against it.
 */
#include "ecs/SwarmComponent.h"

#include <cassert>

#include "ecs/NodeState.h"
#include "engine/ByteStream.h"

// A tick of 3.7 is kept as 3, and that whole number is what save writes and restore compares.
// Missiles start out reloading, with a wait of 0 and no target.
SwarmComponent::SwarmComponent(eng::Sprite* sprite, const std::vector<eng::Sprite*>& bullets, float speed,
                               float tick)
    : Component(TYPE), states(bullets.size(), SWARM_RELOADING), speed(speed), tick(static_cast<int>(tick)),
      timeWaits(bullets.size(), 0.0f), sprite(sprite), bullets(bullets), eidTargets(bullets.size(), -1) {
    for (eng::Sprite* bullet : this->bullets) {
        if (bullet) {
            bullet->setVisible(false);
        }
    }
}

SwarmState SwarmComponent::getState(size_t i) const {
    assert(i < states.size());
    return states[i];
}

void SwarmComponent::setState(size_t i, SwarmState s) {
    assert(i < states.size());
    states[i] = s;
}

float SwarmComponent::getTimeWait(size_t i) const {
    assert(i < timeWaits.size());
    return timeWaits[i];
}

void SwarmComponent::setTimeWait(size_t i, float t) {
    assert(i < timeWaits.size());
    timeWaits[i] = t;
}

int SwarmComponent::getEidTarget(size_t i) const {
    assert(i < eidTargets.size());
    return eidTargets[i];
}

void SwarmComponent::setEidTarget(size_t i, int id) {
    assert(i < eidTargets.size());
    eidTargets[i] = id;
}

void SwarmComponent::save(eng::ByteWriter& out) const {
    out.f32(speed);
    out.i32(tick);
    out.u32(static_cast<uint32_t>(bullets.size()));
    for (size_t i = 0; i < bullets.size(); ++i) {
        out.u8(static_cast<uint8_t>(states[i]));
        out.f32(timeWaits[i]);
        out.i32(eidTargets[i]);
        ecs::saveNode(out, bullets[i]);
    }
    ecs::saveNode(out, sprite);
}

void SwarmComponent::restore(eng::ByteReader& in) {
    in.expect(in.f32() == speed, "missile reload differs from the tower's");
    in.expect(in.i32() == tick, "missile reload steps differ from the tower's");
    // With another count the reads below would fall out of step with the record, so restore stops
    // here.
    if (!in.expect(in.u32() == bullets.size(), "missile count differs from the tower's")) {
        return;
    }
    // Ends at the first failure; missiles read before it keep their restored values.
    for (size_t i = 0; i < bullets.size() && in.ok(); ++i) {
        uint8_t s = in.u8();
        in.expect(s <= SWARM_READY, "missile state unknown");
        float wait = in.f32();
        int target = in.intIn(-1, INT32_MAX, "missile target");
        ecs::restoreNode(in, bullets[i]);
        if (in.ok()) {
            states[i] = static_cast<SwarmState>(s);
            timeWaits[i] = wait;
            eidTargets[i] = target;
        }
    }
    // Read last because save writes the launcher after the missiles.
    ecs::restoreNode(in, sprite);
}
