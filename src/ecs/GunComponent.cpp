#include "ecs/GunComponent.h"

GunComponent::GunComponent(eng::Sprite* sprite, eng::Sprite* bullet, float speed, int tick,
                           BulletRotateState rotateState)
    : Component(TYPE), sprite(sprite), bullet(bullet), speed(speed), tick(tick), rotateState(rotateState) {
    if (bullet) {
        bullet->setVisible(false);
    }
}
