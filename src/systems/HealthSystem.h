#pragma once
// Turns health changes into consequences: keeps life bars on their creeps and redraws changed
// ones, and ends every creep whose health reached zero (cell released, targets cleared, Spawn
// creeps split, gold paid unless it escaped, entity removed). Owned by the SystemManager; third
// step of a frame, so projectile kills go in the same frame, bash and missile kills in the next.

#include <vector>

#include "ecs/System.h"

class Entity;
class MoveComponent;
class WaveComponent;

class HealthSystem : public System {
  public:
    explicit HealthSystem(EntityManager* entityManager);

    // dt is not used: nothing here is timed.
    void update(float dt) override;
    // Every gun and missile aiming at the creep forgets it; called before the creep's id is freed
    // so that no tower follows a later creep that reuses the id.
    void resetTargetTower(Entity* creep);
    // Splits a dying Spawn creep into its pieces on random neighbouring cells that still reach an
    // exit (its own cell when none does), then re-routes the entry cells; nothing for a creep
    // whose wave does not split.
    void createMiniSpawn(Entity* creep, WaveComponent* wave, MoveComponent* move);

  private:
    void drawBar(Entity* creep);
    void die(Entity* creep);

    std::vector<Entity*> snapshot; // this frame's copy of the entity table, reused
    std::vector<Entity*> towers;   // the live table while targets are cleared, reused
    std::vector<int> candidates;   // neighbour offsets a piece may start on, reused
};
