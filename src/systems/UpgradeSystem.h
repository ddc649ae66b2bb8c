#pragma once
// Runs the build timer of every tower being upgraded: draws its progress bar under the turret
// and, when the time is up, raises the level, redraws the level pips and restores the plate.
// Owned by the SystemManager; sixth step of a frame.

#include <vector>

#include "ecs/System.h"

class Entity;

class UpgradeSystem : public System {
  public:
    explicit UpgradeSystem(EntityManager* entityManager);

    void update(float dt) override;

  private:
    std::vector<Entity*> snapshot; // this frame's copy of the entity table, reused
};
