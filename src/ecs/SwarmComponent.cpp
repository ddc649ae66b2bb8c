#include "ecs/SwarmComponent.h"

#include <cassert>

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
