/*
 * Runs towers that launch several missiles, where each missile has its own target, state and
 * reload wait. update passes every missile of a tower to updateMissile, which either parks it and
 * looks for a target, reloads it, or flies it on until bulletHitTarget applies the damage. Only
 * flying creeps are chosen or splashed. Unlike a gun, a missile drops its target after each hit,
 * so the next frame starts with a fresh search while the reload goes on.
 */
#include "systems/SwarmSystem.h"

#include <string>

#include "ecs/Entity.h"
#include "ecs/EntityManager.h"
#include "ecs/HealthComponent.h"
#include "ecs/RenderComponent.h"
#include "ecs/SwarmComponent.h"
#include "ecs/TowerComponent.h"
#include "ecs/UpgradeComponent.h"
#include "engine/Random.h"
#include "engine/Sprite.h"
#include "model/GameConfig.h"
#include "model/TowerKind.h"
#include "widgets/Widgets.h"

namespace {
constexpr float HIDDEN_FLIGHT = 45.0f; // missiles stay hidden inside the first cell around the launcher
} // namespace

// Points the volley sound at a real entry from the start; update then redirects it for each tower.
SwarmSystem::SwarmSystem(EntityManager* entityManager)
    : System(entityManager),
      volleySound(&TowerKind::of(TowerKind::firstFiring(TowerFiring::SWARM)).shotSound) {}

void SwarmSystem::update(float dt) {
    table.begin(entityManager);
    GameConfig* config = GameConfig::getInstance();
    for (Entity* entity : table.entities()) {
        if (!entity) {
            continue;
        }
        auto* towerComponent = entity->getComponent<TowerComponent>();
        auto* swarm = entity->getComponent<SwarmComponent>();
        if (!towerComponent || !swarm) {
            continue;
        }
        Tower stats = config->getTower(towerComponent->getWeapon(), towerComponent->getLevel());
        // Must be set before the missile loop, because the methods that play the sound are not
        // given the tower's type.
        volleySound = &TowerKind::of(towerComponent->getWeapon()).shotSound;
        for (size_t i = 0; i < swarm->getBulletsSize(); ++i) {
            updateMissile(entity, swarm, stats, i, dt);
        }
    }
    table.end();
}

void SwarmSystem::updateMissile(Entity* tower, SwarmComponent* swarm, const Tower& stats, size_t i,
                                float dt) {
    eng::Sprite* turret = swarm->getSprite();
    eng::Sprite* missile = swarm->bulletList()[i];
    Entity* target = entityManager->getEntity(swarm->getEidTarget(i));
    RenderComponent* targetRender = target ? target->getComponent<RenderComponent>() : nullptr;
    float range = static_cast<float>(stats.range);

    // The wait is kept per missile, while speed and tick are shared by the whole tower. The result
    // matters only where a target is locked, as it triggers the sound there.
    auto reload = [&] {
        float w = swarm->getTimeWait(i) + dt;
        bool ready = simulation::reloadSteps(w, swarm->getSpeed()) >= swarm->getTick();
        if (ready) {
            swarm->setState(i, SWARM_READY);
        }
        swarm->setTimeWait(i, w);
        return ready;
    };

    // A missile that loses its target in flight is put back on the launcher. Its state stays
    // ready, so it can set off again without another reload.
    if (!targetRender) {
        missile->setPosition(turret->getPosition());
        missile->setVisible(false);
        swarm->setEidTarget(i, -1);
        if (swarm->getState(i) == SWARM_RELOADING) {
            reload();
        }
        auto* upgrade = tower->getComponent<UpgradeComponent>();
        // An upgrade blocks only the search; the reload above has already been advanced.
        if (!upgrade || !upgrade->getIsUpgrade()) {
            findTarget(swarm, stats, turret, i, swarm->getBulletsSize());
        }
        return;
    }

    eng::Vec2 targetPos = targetRender->getSprite()->getPosition();
    eng::Vec2 turretPos = turret->getPosition();
    // Only a waiting missile gives up a target that leaves the range; one in flight keeps chasing.
    // Returning here also means that this frame's dt is not added to the wait.
    if (targetPos.distance(turretPos) > range && swarm->getState(i) == SWARM_RELOADING) {
        swarm->setEidTarget(i, -1);
        missile->setVisible(false);
        return;
    }
    eng::Vec2 missilePos = missile->getPosition();
    eng::Vec2 v = (targetPos - missilePos).getNormalized();
    if (swarm->getState(i) == SWARM_READY) {
        missile->setVisible(false);
        // The speed value is the time needed to cross the range: with range 120, speed 1 and dt
        // 0.05 the missile moves 6 units.
        float step = range * dt / swarm->getSpeed();
        float remaining = targetPos.distance(missilePos);
        // Measured before this frame's move, so a missile that crosses the limit now becomes
        // visible in the next frame.
        if (turretPos.distance(missilePos) >= HIDDEN_FLIGHT) {
            missile->setVisible(true);
        }
        if (step >= remaining) {
            bulletHitTarget(target, targetRender, swarm, stats, turret, missile, i);
        } else {
            missile->setPosition(missilePos + v * step);
            missile->setRotation(simulation::upFacing(v));
        }
    } else if (reload() && i == 0) {
        // Missiles reload together, so the first one speaks for the volley.
        widgets::playEffect(*volleySound);
    }
}

void SwarmSystem::findTarget(SwarmComponent* swarm, const Tower& stats, eng::Sprite* turret, size_t i,
                             size_t n) {
    eng::Vec2 turretPos = turret->getPosition();
    float range = static_cast<float>(stats.range);
    inRange.clear();
    for (const simulation::CreepView& creep : table.current(entityManager)) {
        // The list stops at n creeps, the tower's missile count, in table order. With 4 missiles
        // and 10 flyers in range, the draw is among the first 4 found.
        if (inRange.size() >= n) {
            break;
        }
        if (creep.flying && creep.sprite->getPosition().distance(turretPos) <= range) {
            inRange.push_back(creep.entity->getID());
        }
    }
    // Must come before the draw, whose upper bound would be -1 for an empty list.
    if (inRange.empty()) {
        return;
    }
    // Each missile draws for itself, so several may pick the same creep.
    int pick = eng::randomInt(0, static_cast<int>(inRange.size()) - 1);
    swarm->setEidTarget(i, inRange[static_cast<size_t>(pick)]);
    // A ready volley sets off at once, so its sound is played on locking, and by the first missile
    // alone to avoid one sound per missile.
    if (i == 0 && swarm->getState(0) == SWARM_READY) {
        widgets::playEffect(*volleySound);
    }
}

void SwarmSystem::bulletHitTarget(Entity* target, RenderComponent* targetRender, SwarmComponent* swarm,
                                  const Tower& stats, eng::Sprite* turret, eng::Sprite* bullet, size_t i) {
    // Reloading starts from zero at the impact, not at the launch, so a longer flight also delays
    // the next shot.
    swarm->setState(i, SWARM_RELOADING);
    swarm->setTimeWait(i, 0);
    bullet->setPosition(turret->getPosition());
    bullet->setVisible(false);
    if (stats.splash < 1) {
        if (auto* health = target->getComponent<HealthComponent>()) {
            health->setCurrent(health->getCurrent() - stats.damage);
        }
    } else {
        // Splash reaches flying creeps only, strictly inside the radius, the target included.
        eng::Vec2 centre = targetRender->getSprite()->getPosition();
        float radius = static_cast<float>(stats.splash);
        for (const simulation::CreepView& creep : table.current(entityManager)) {
            if (creep.health && creep.flying && creep.sprite->getPosition().distance(centre) < radius) {
                // Several missiles landing in one frame each take their damage off, so health may
                // fall below zero; the health step treats that as dead in the next frame.
                creep.health->setCurrent(creep.health->getCurrent() - stats.damage);
            }
        }
    }
    // Every hit sends the missile to a new random choice.
    swarm->setEidTarget(i, -1);
}
