/*
 * Advances the timer of each tower under upgrade and, at its end, applies the new level and
 * readies the component for the next upgrade.
 */
#include "systems/UpgradeSystem.h"

#include "ecs/Entity.h"
#include "ecs/EntityManager.h"
#include "ecs/RenderComponent.h"
#include "ecs/TowerComponent.h"
#include "ecs/UpgradeComponent.h"
#include "engine/DrawNode.h"
#include "engine/Sprite.h"

UpgradeSystem::UpgradeSystem(EntityManager* entityManager) : System(entityManager) {}

void UpgradeSystem::update(float dt) {
    entityManager->getAllEntity(snapshot);
    for (Entity* entity : snapshot) {
        if (!entity) {
            continue;
        }
        auto* upgrade = entity->getComponent<UpgradeComponent>();
        auto* tower = entity->getComponent<TowerComponent>();
        if (!upgrade || !tower || !upgrade->getIsUpgrade()) {
            continue;
        }
        float t = upgrade->getTime() + dt;
        // Finishes in the frame where the time reaches the delay: with delay 2 and 1.75 stored, a
        // dt of 0.25 is enough.
        if (upgrade->getDelay() > t) {
            upgrade->setTime(t);
            upgrade->drawProgress();
            continue;
        }
        // Stats of the new level apply from the next system that reads the tower.
        tower->upgrade();
        // These follow upgrade() because the delay and the pips are taken from the level just
        // reached; time beyond the delay is dropped.
        upgrade->setTime(0);
        upgrade->calculateDelay(tower->getLevel());
        upgrade->setIsUpgrade(false);
        upgrade->drawLevel(tower->getLevel());
        if (auto* render = entity->getComponent<RenderComponent>()) {
            render->getSprite()->setSpriteFrame("weapon_bg.png");
        }
    }
}
