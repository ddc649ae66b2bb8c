#include "systems/FlySystem.h"

#include "ecs/Entity.h"
#include "ecs/EntityManager.h"
#include "ecs/EventComponent.h"
#include "ecs/FlyComponent.h"
#include "ecs/HealthComponent.h"
#include "ecs/RenderComponent.h"
#include "model/GameConfig.h"
#include "systems/SystemHelpers.h"

FlySystem::FlySystem(EntityManager* entityManager) : System(entityManager) {}

void FlySystem::update(float dt) {
    entityManager->getAllEntity(snapshot);
    for (Entity* entity : snapshot) {
        if (!entity) {
            continue;
        }
        auto* render = entity->getComponent<RenderComponent>();
        auto* fly = entity->getComponent<FlyComponent>();
        if (!render || !fly) {
            continue;
        }
        float factor = slowMove(entity, dt);
        eng::Sprite* sprite = render->getSprite();
        eng::Vec2 p = sprite->getPosition();
        eng::Vec2 t = fly->getPosTarget();
        eng::Vec2 u = (t - p).getNormalized();
        float step = fly->getSpeed() * dt;
        float dist = t.distance(p);
        sprite->setPosition(p + u * step * factor); // same grouping as a walking creep's step
        sprite->setRotation(simulation::creepFacing(u));
        // Arrival uses the unslowed step, as for walking creeps.
        if (step < dist) {
            continue;
        }
        PointInt pos = fly->getPos();
        if (fly->getState() == FLY_LEAVING) {
            escape(entity);
        } else if (pos.row == 1) {
            // Row 1 is checked first: a downward flyer never reaches column 28, nor a rightward one row 1.
            fly->setPosTarget(fly->getPosTarget() + eng::Vec2(0, -45));
            fly->setState(FLY_LEAVING);
        } else if (pos.col == 28) {
            fly->setPosTarget(fly->getPosTarget() + eng::Vec2(45, 0));
            fly->setState(FLY_LEAVING);
        } else {
            pos = pos + fly->getDir();
            fly->setPos(pos);
            fly->setPosTarget(GameConfig::pointToPos(pos));
        }
    }
}

float FlySystem::slowMove(Entity* entity, float dt) {
    return simulation::slowFactor(entity, dt);
}

void FlySystem::escape(Entity* entity) {
    auto* health = entity->getComponent<HealthComponent>();
    if (!health) {
        entityManager->removeEntity(entity);
        return;
    }
    if (health->getCurrent() <= 0) {
        // Dead (or escaped) and waiting for the health step: it does not escape (again).
        return;
    }
    // Health 0 hands the flyer to the next frame's health step; no sound for a flyer's escape.
    health->setCurrent(0);
    if (auto* event = entity->getComponent<EventComponent>()) {
        event->callEscape();
        event->setIsCall(true);
    }
}
