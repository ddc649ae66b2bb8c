#include "systems/MoveSystem.h"

#include <cmath>
#include <string>

#include "ecs/Entity.h"
#include "ecs/EntityManager.h"
#include "ecs/EventComponent.h"
#include "ecs/HealthComponent.h"
#include "ecs/MoveComponent.h"
#include "ecs/RenderComponent.h"
#include "ecs/SlowComponent.h"
#include "ecs/StunComponent.h"
#include "ecs/WaveComponent.h"
#include "model/GameConfig.h"
#include "model/GridMap.h"
#include "systems/SystemHelpers.h"
#include "widgets/Sounds.h"
#include "widgets/Widgets.h"

namespace {} // namespace

MoveSystem::MoveSystem(EntityManager* entityManager) : System(entityManager) {}

void MoveSystem::update(float dt) {
    entityManager->getAllEntity(snapshot);
    for (Entity* entity : snapshot) {
        if (!entity) {
            continue;
        }
        auto* render = entity->getComponent<RenderComponent>();
        auto* move = entity->getComponent<MoveComponent>();
        if (!render || !move) {
            continue;
        }
        // Both timers run every frame, moving or not; the stun is looked at first.
        bool stunned = stunMove(entity, dt);
        float factor = slowMove(entity, dt);
        if (moveUpdate(render, move, dt, stunned, factor)) {
            nextCell(entity, move);
        }
    }
}

bool MoveSystem::stunMove(Entity* entity, float dt) {
    auto* stun = entity->getComponent<StunComponent>();
    if (!stun || !stun->getIsStun()) {
        return false;
    }
    if (stun->getTime() > 1.0f) {
        stun->setIsStun(false);
        stun->setTime(0);
        return false;
    }
    stun->setTime(stun->getTime() + dt);
    return true;
}

float MoveSystem::slowMove(Entity* entity, float dt) {
    return simulation::slowFactor(entity, dt);
}

bool MoveSystem::moveUpdate(RenderComponent* render, MoveComponent* move, float dt, bool stunned,
                            float factor) {
    eng::Sprite* sprite = render->getSprite();
    eng::Vec2 p = sprite->getPosition();
    eng::Vec2 t = move->getPosTarget();
    eng::Vec2 u = (t - p).getNormalized();
    // The arrival test uses the unslowed step, so slow and stun never make a creep miss its cell.
    float step = move->getSpeed() * dt;
    eng::Vec2 newPos = p;
    if (!stunned) {
        // Left to right, unit step first and the factor last: replays agree to the last bit.
        newPos = p + u * step * factor;
    }
    float dist = t.distance(p);
    // No snapping: the sprite may overshoot by less than a step and turn from where it stands.
    sprite->setPosition(newPos);
    sprite->setRotation(simulation::creepFacing(u));
    return step >= dist;
}

bool MoveSystem::nextCell(Entity* entity, MoveComponent* move) {
    if (move->getState() == MOVE_LEAVING) {
        auto* health = entity->getComponent<HealthComponent>();
        if (!health) {
            entityManager->removeEntity(entity);
            return false;
        }
        if (health->getCurrent() <= 0) {
            // Already killed (a bash strike of the last frame): the health step later this frame
            // pays for it; escaping now would cost a life for a creep the player has killed.
            return false;
        }
        // Health 0 hands the creep to the health system, which removes it later this frame.
        health->setCurrent(0);
        if (auto* wave = entity->getComponent<WaveComponent>()) {
            wave->removeSpawn();
        }
        if (auto* event = entity->getComponent<EventComponent>()) {
            event->callEscape();
            // Marks the death as an escape so that no gold is paid for it.
            event->setIsCall(true);
            widgets::playEffect(sounds::CREEP_ESCAPED);
        }
        return false;
    }

    MapCell** map = move->getMap();
    PointInt pos = move->getPos();
    PointInt dir = map[pos.row][pos.col].dir;
    if (dir == PointInt(0, 0)) {
        // An exit cell: walk one cell width out of the grid. The creep stays counted in the exit
        // cell until it is removed.
        eng::Vec2 beyond = pos.col == GridMap::RIGHT_EXIT_COL ? eng::Vec2(GridMap::CELL_SIZE, 0)
                                                              : eng::Vec2(0, -GridMap::CELL_SIZE);
        move->setPosTarget(move->getPosTarget() + beyond);
        move->setState(MOVE_LEAVING);
        return true;
    }
    map[pos.row][pos.col].count -= 1;
    pos = pos + dir;
    map[pos.row][pos.col].count += 1;
    move->setPos(pos);
    move->setPosTarget(GameConfig::pointToPos(pos));
    return true;
}
