#include "systems/UpgradeSystem.h"

#include "ecs/Entity.h"
#include "ecs/EntityManager.h"
#include "ecs/RenderComponent.h"
#include "ecs/TowerComponent.h"
#include "ecs/UpgradeComponent.h"
#include "engine/DrawNode.h"
#include "engine/Sprite.h"

namespace {
// The bar lies along the plate's lower edge, in the plate's own coordinates.
const eng::Vec2 kBarOrigin(10.0f, 5.0f);
constexpr float kBarWidth = 70.0f;
constexpr float kBarTop = 10.0f;
constexpr eng::Color4F kBarEmpty(0, 0, 0, 1);
constexpr eng::Color4F kBarFilled(0, 0.6f, 0, 1);
} // namespace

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
        if (upgrade->getDelay() > t) {
            upgrade->setTime(t);
            // Redrawn from scratch every frame rather than resized.
            if (eng::DrawNode* bar = upgrade->getDraw()) {
                bar->clear();
                bar->drawSolidRect(kBarOrigin, eng::Vec2(kBarOrigin.x + kBarWidth, kBarTop), kBarEmpty);
                bar->drawSolidRect(kBarOrigin,
                                   eng::Vec2(kBarOrigin.x + t * kBarWidth / upgrade->getDelay(), kBarTop),
                                   kBarFilled);
            }
            continue;
        }
        // Stats of the new level apply from the next system that reads the tower.
        tower->upgrade();
        upgrade->setTime(0);
        upgrade->calculateDelay(tower->getLevel());
        upgrade->setIsUpgrade(false);
        upgrade->drawLevel(tower->getLevel());
        if (auto* render = entity->getComponent<RenderComponent>()) {
            render->getSprite()->setSpriteFrame("weapon_bg.png");
        }
    }
}
