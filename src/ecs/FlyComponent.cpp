#include "ecs/FlyComponent.h"

#include <cmath>

#include "model/GameConfig.h"

FlyComponent::FlyComponent(eng::Vec2 spawn, PointInt pos, float speed)
    : Component(TYPE), pos(pos), speed(speed), posTarget(GameConfig::pointToPos(pos)) {
    float across = std::fabs(posTarget.x - spawn.x);
    float upDown = std::fabs(posTarget.y - spawn.y);
    dir = across > upDown ? PointInt(0, 1) : PointInt(-1, 0);
}
