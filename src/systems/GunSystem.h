#pragma once
// Runs the towers that fire one projectile at a time (Pellet, Squirt, Dart, Frost): locks a
// target, turns the turret, reloads, flies the projectile and applies damage, splash and slow.
// Owned by the SystemManager; second step of a frame, so hits see this frame's creep positions.

#include <vector>

#include "ecs/System.h"
#include "engine/Types.h"
#include "model/Tower.h"
#include "systems/SystemHelpers.h"

class Entity;
class GunComponent;
class RenderComponent;
class TowerComponent;

namespace eng {
class Sprite;
}

class GunSystem : public System {
  public:
    explicit GunSystem(EntityManager* entityManager);

    void update(float dt) override;
    // For a tower without a target: parks the projectile, goes on reloading and locks the
    // eligible creep in range with the highest id. False (no search) while the tower upgrades.
    bool findTarget(Entity* tower, TowerComponent* towerComponent, const Tower& stats, GunComponent* gun,
                    float dt, eng::Sprite* turret, eng::Sprite* bullet);
    // Applies the impact on the target (and the splash around it) and starts the next reload.
    void bulletHitTarget(Entity* target, RenderComponent* targetRender, GunComponent* gun,
                         eng::Sprite* turret, eng::Sprite* bullet, const Tower& stats);
    // Moves the projectile to position and turns it by the gun's rotate rule.
    void bulletUpdate(GunComponent* gun, eng::Sprite* bullet, eng::Vec2 position, eng::Vec2 direction);
    // The shot sound of the tower's type, while the sound setting is on.
    void playSound(TowerComponent* towerComponent);

  private:
    // Advances the reload by dt; the gun becomes ready once the whole steps reach its tick.
    // True when it became ready in this call.
    static bool reload(GunComponent* gun, float dt);

    simulation::CreepTable table; // this frame's entities and creeps, reused
};
