/*
 * Runs each entity that has both a TowerComponent and a GunComponent through a cycle of
 * GUN_RELOADING and GUN_READY. While ready, the projectile flies towards the target, and the hit
 * puts the gun back to reloading. update chooses the step for each tower: findTarget when no
 * usable target is locked, otherwise flight and impact or a reload step. A hit keeps the target
 * id, so the tower goes on firing at the same creep until it is gone or is out of range during a
 * reload. The creep table is opened before the tower loop and closed after it, because target
 * search and splash both read it.
 */
#include "systems/GunSystem.h"

#include <string>

#include "ecs/Entity.h"
#include "ecs/EntityManager.h"
#include "ecs/GunComponent.h"
#include "ecs/HealthComponent.h"
#include "ecs/RenderComponent.h"
#include "ecs/SlowComponent.h"
#include "ecs/TowerComponent.h"
#include "ecs/UpgradeComponent.h"
#include "engine/Sprite.h"
#include "model/GameConfig.h"
#include "model/TowerKind.h"
#include "widgets/Widgets.h"

namespace {
// The projectile stays hidden inside the first cell around the turret.
constexpr float HIDDEN_FLIGHT = 45.0f;
} // namespace

GunSystem::GunSystem(EntityManager* entityManager) : System(entityManager) {}

void GunSystem::update(float dt) {
    table.begin(entityManager);
    GameConfig* config = GameConfig::getInstance();
    for (Entity* entity : table.entities()) {
        if (!entity) {
            continue;
        }
        auto* towerComponent = entity->getComponent<TowerComponent>();
        auto* gun = entity->getComponent<GunComponent>();
        if (!towerComponent || !gun) {
            continue;
        }
        // Looked up every frame so that a finished upgrade counts from the next frame on.
        Tower stats = config->getTower(towerComponent->getWeapon(), towerComponent->getLevel());
        eng::Sprite* turret = gun->getSprite();
        eng::Sprite* bullet = gun->getBullet();

        // The gun stores an id, not a pointer, and resolves it again each frame, so nothing here
        // holds on to a creep that was removed in between.
        Entity* target = entityManager->getEntity(gun->getEidTarget());
        RenderComponent* targetRender = target ? target->getComponent<RenderComponent>() : nullptr;
        if (!targetRender) {
            // A slot reused by something without a sprite is no target either.
            findTarget(entity, towerComponent, stats, gun, dt, turret, bullet);
            continue;
        }

        eng::Vec2 targetPos = targetRender->getSprite()->getPosition();
        eng::Vec2 turretPos = turret->getPosition();
        float range = static_cast<float>(stats.range);
        if (targetPos.distance(turretPos) > range && gun->getState() == GUN_RELOADING) {
            // Lost while reloading; a projectile already in flight chases its target instead.
            gun->setEidTarget(-1);
            bullet->setVisible(false);
            continue;
        }

        // The turret follows the target while reloading too, not just while a projectile is in
        // flight.
        turret->setRotation(simulation::upFacing((targetPos - turretPos).getNormalized()));
        eng::Vec2 bulletPos = bullet->getPosition();
        // The direction is taken from the target's present position each frame, so the projectile
        // homes in on a moving creep.
        eng::Vec2 v = (targetPos - bulletPos).getNormalized();
        if (gun->getState() == GUN_READY) {
            bullet->setVisible(false);
            // getSpeed() is the time the projectile needs to cover the full range, so a larger
            // value means a slower flight. With range 100, speed 0.5 and dt 0.02 the step is 100 *
            // 0.02 / 0.5 = 4, which covers the range in 25 such frames.
            float step = range * dt / gun->getSpeed();
            eng::Vec2 next = bulletPos + v * step;
            float remaining = targetPos.distance(bulletPos);
            if (turretPos.distance(bulletPos) >= HIDDEN_FLIGHT) {
                bullet->setVisible(true);
            }
            // A step that would reach or pass the target counts as the hit, so the projectile
            // never overshoots; next is then unused.
            if (step >= remaining) {
                bulletHitTarget(target, targetRender, gun, turret, bullet, stats);
            } else {
                bulletUpdate(gun, bullet, next, v);
            }
        } else if (reload(gun, dt)) {
            // The shot sound marks the moment the tower fires at its locked target.
            playSound(towerComponent);
        }
    }
    table.end();
}

// Both callers come here only while the gun is not ready, so true is returned once per reload.
// Time beyond the tick is not carried over, since the next hit sets the wait back to 0.
bool GunSystem::reload(GunComponent* gun, float dt) {
    float w = gun->getTimeWait() + dt;
    bool ready = simulation::reloadSteps(w, gun->getSpeed()) >= gun->getTick();
    if (ready) {
        gun->setState(GUN_READY);
    }
    gun->setTimeWait(w);
    return ready;
}

bool GunSystem::findTarget(Entity* tower, TowerComponent* towerComponent, const Tower& stats,
                           GunComponent* gun, float dt, eng::Sprite* turret, eng::Sprite* bullet) {
    // A projectile whose target vanished in flight returns to the turret, but the gun stays ready,
    // so the next lock launches it without another reload.
    bullet->setPosition(turret->getPosition());
    bullet->setVisible(false);
    gun->setEidTarget(-1);
    // Reloading goes on with nothing in range, so a tower that has waited fires at once.
    if (gun->getState() == GUN_RELOADING) {
        reload(gun, dt);
    }
    auto* upgrade = tower->getComponent<UpgradeComponent>();
    // The reload has already advanced above, so an upgrading tower can still become ready but
    // locks nothing new.
    if (upgrade && upgrade->getIsUpgrade()) {
        return false;
    }
    eng::Vec2 turretPos = turret->getPosition();
    float range = static_cast<float>(stats.range);
    // The whole table is scanned, so the last match (the highest id) wins.
    for (const simulation::CreepView& creep : table.current(entityManager)) {
        if (simulation::isEligible(creep, stats.target) &&
            creep.sprite->getPosition().distance(turretPos) <= range) {
            gun->setEidTarget(creep.entity->getID());
        }
    }
    // A ready gun launches as soon as it locks, so the sound belongs here, even if the reload
    // ended in this same call. A gun still reloading gets its sound from update.
    if (gun->getEidTarget() != -1 && gun->getState() == GUN_READY) {
        playSound(towerComponent);
    }
    return true;
}

void GunSystem::bulletHitTarget(Entity* target, RenderComponent* targetRender, GunComponent* gun,
                                eng::Sprite* turret, eng::Sprite* bullet, const Tower& stats) {
    gun->setState(GUN_RELOADING);
    gun->setTimeWait(0);
    bullet->setPosition(turret->getPosition());
    bullet->setVisible(false);

    if (stats.splash < 1) {
        if (auto* health = target->getComponent<HealthComponent>()) {
            // Damage only lowers the number, possibly below zero. Removing the creep is left to
            // the health step, so the entities stay valid for the rest of this loop.
            health->setCurrent(health->getCurrent() - stats.damage);
        }
        auto* slow = target->getComponent<SlowComponent>();
        if (slow && stats.slow >= 1) {
            slow->setSlow(stats.slow);
        }
        return;
    }
    // Splash: every eligible creep strictly inside the radius around the creep hit, itself included.
    eng::Vec2 centre = targetRender->getSprite()->getPosition();
    float radius = static_cast<float>(stats.splash);
    for (const simulation::CreepView& creep : table.current(entityManager)) {
        // The creep that was hit lies at distance 0 and the radius is at least 1 here, so it
        // passes the radius test and needs no damage of its own.
        if (!creep.health || !simulation::isEligible(creep, stats.target) ||
            !(creep.sprite->getPosition().distance(centre) < radius)) {
            continue;
        }
        creep.health->setCurrent(creep.health->getCurrent() - stats.damage);
        auto* slow = creep.entity->getComponent<SlowComponent>();
        if (slow && stats.slow > 0) {
            slow->setSlow(stats.slow);
        }
    }
}

void GunSystem::bulletUpdate(GunComponent* gun, eng::Sprite* bullet, eng::Vec2 position,
                             eng::Vec2 direction) {
    bullet->setPosition(position);
    switch (gun->getRotateState()) {
    case BULLET_ROTATE_SPIN: {
        // The spin is per frame, not per second.
        float rotation = bullet->getRotation() + 10.0f;
        // The angle restarts at 0 instead of keeping the excess: 355 + 10 gives 0, not 5.
        bullet->setRotation(rotation >= 360.0f ? 0.0f : rotation);
        break;
    }
    case BULLET_ROTATE_FACE:
        bullet->setRotation(simulation::upFacing(direction));
        break;
    case BULLET_ROTATE_NONE:
        break;
    }
}

void GunSystem::playSound(TowerComponent* towerComponent) {
    int weapon = towerComponent->getWeapon();
    // The weapon is checked before the lookup, so a value that is no tower type just stays silent.
    if (TowerKind::isType(weapon)) {
        widgets::playEffect(TowerKind::of(weapon).shotSound);
    }
}
