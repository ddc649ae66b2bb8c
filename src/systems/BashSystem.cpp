/*
 * Runs the towers that hit every walking creep in range with one expanding wave. Each tower cycles
 * through ready, expanding and reloading: shot opens the wave when a creep is near, shotting grows
 * it and deals the damage at its end, and update counts the reload. One wait timer serves both the
 * growth and the reload, so it is set to zero on entering either state. The creep table is opened
 * before the towers are visited and closed after the last one.
 */
#include "systems/BashSystem.h"

#include <string>

#include "ecs/BashComponent.h"
#include "ecs/Entity.h"
#include "ecs/EntityManager.h"
#include "ecs/HealthComponent.h"
#include "ecs/StunComponent.h"
#include "ecs/TowerComponent.h"
#include "ecs/UpgradeComponent.h"
#include "engine/Random.h"
#include "engine/Sprite.h"
#include "model/GameConfig.h"
#include "model/TowerKind.h"
#include "widgets/Widgets.h"

namespace {
// Struck creeps: walking ones with health; flyers are never hit.
bool isStruck(const simulation::CreepView& creep) {
    return creep.health && creep.ground;
}
} // namespace

// Points into the tower kind's own entry rather than holding a copy; update redirects it to the
// current tower's sound before each call to shot.
BashSystem::BashSystem(EntityManager* entityManager)
    : System(entityManager),
      strikeSound(&TowerKind::of(TowerKind::firstFiring(TowerFiring::BASH)).shotSound) {}

void BashSystem::update(float dt) {
    table.begin(entityManager);
    GameConfig* config = GameConfig::getInstance();
    for (Entity* entity : table.entities()) {
        if (!entity) {
            continue;
        }
        auto* bash = entity->getComponent<BashComponent>();
        auto* towerComponent = entity->getComponent<TowerComponent>();
        if (!bash || !towerComponent) {
            continue;
        }
        // Looked up again each frame, so a level gained while a wave expands already counts when
        // that wave strikes.
        Tower stats = config->getTower(towerComponent->getWeapon(), towerComponent->getLevel());
        switch (bash->getState()) {
        case BASH_READY: {
            // An upgrade keeps a ready tower from starting a wave; it interrupts nothing else.
            auto* upgrade = entity->getComponent<UpgradeComponent>();
            if (!upgrade || !upgrade->getIsUpgrade()) {
                strikeSound = &TowerKind::of(towerComponent->getWeapon()).shotSound;
                shot(bash, stats, bash->getSprite(), bash->getBullet());
            }
            break;
        }
        case BASH_EXPANDING:
            shotting(bash, stats, dt, bash->getSprite(), bash->getBullet());
            break;
        case BASH_RELOADING: {
            // The time before this frame's dt decides, so the tower is ready one frame after the delay.
            float w = bash->getTimeWait();
            // With a delay of 1 and frames of 0.5, the timer reads 0, 0.5 and 1, so the third
            // reloading frame makes the tower ready.
            if (bash->getDelay() <= w) {
                bash->setState(BASH_READY);
            }
            bash->setTimeWait(w + dt);
            break;
        }
        }
    }
    table.end();
}

void BashSystem::shot(BashComponent* bash, const Tower& stats, eng::Sprite* turret, eng::Sprite* wave) {
    eng::Vec2 turretPos = turret->getPosition();
    float range = static_cast<float>(stats.range);
    for (const simulation::CreepView& creep : table.current(entityManager)) {
        // One creep is enough to open the wave; a creep exactly at the range counts, here and at
        // the strike.
        if (isStruck(creep) && creep.sprite->getPosition().distance(turretPos) <= range) {
            bash->setTimeWait(0);
            bash->setState(BASH_EXPANDING);
            wave->setScale(0);
            wave->setVisible(true);
            widgets::playEffect(*strikeSound);
            return;
        }
    }
}

void BashSystem::shotting(BashComponent* bash, const Tower& stats, float dt, eng::Sprite* turret,
                          eng::Sprite* wave) {
    // With a shot time of 0.5 and frames of 0.25, the scale goes to 0.5, then 1, and the third
    // frame strikes. A shot time of zero strikes at once and never reaches the division.
    if (bash->getTimeWait() < bash->getTimeShot()) {
        bash->setTimeWait(bash->getTimeWait() + dt);
        wave->setScale(wave->getScale() + dt / bash->getTimeShot());
        return;
    }
    bash->setTimeWait(0);
    bash->setState(BASH_RELOADING);
    wave->setVisible(false);
    // The creeps in range now are struck, not the ones that triggered the wave.
    eng::Vec2 turretPos = turret->getPosition();
    float range = static_cast<float>(stats.range);
    for (const simulation::CreepView& creep : table.current(entityManager)) {
        if (!isStruck(creep) || creep.sprite->getPosition().distance(turretPos) > range) {
            continue;
        }
        // Each struck creep takes the full damage, however many there are. Health is not clamped
        // here, so it can drop below zero.
        creep.health->setCurrent(creep.health->getCurrent() - stats.damage);
        if (auto* stun = creep.entity->getComponent<StunComponent>()) {
            int r = eng::randomInt(0, 100);
            // A roll equal to the stun value still stuns: at 30, a roll of 30 succeeds and 31
            // fails. A failed roll leaves an existing stun in place.
            if (stats.stun >= r) {
                stun->setIsStun(true);
            }
        }
    }
}
