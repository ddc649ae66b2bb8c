#include "ecs/BashComponent.h"

BashComponent::BashComponent(eng::Sprite* sprite, eng::Sprite* bullet, float timeShot, float delay)
    : Component(TYPE), sprite(sprite), bullet(bullet), timeShot(timeShot), delay(delay) {
    if (bullet) {
        bullet->setVisible(false);
    }
}
