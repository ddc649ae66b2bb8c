#pragma once
// Moves the flying creeps: straight over walls and towers, cell by cell, from the entry cell to
// the far edge and one cell beyond it, where they escape (silently). Owned by the SystemManager;
// fifth step of a frame, after every tower but the missile towers has acted.

#include <vector>

#include "ecs/System.h"

class Entity;

class FlySystem : public System {
  public:
    explicit FlySystem(EntityManager* entityManager);

    void update(float dt) override;
    // The speed factor, by the same slow rule as walking creeps (flyers are built without a slow,
    // so it is 1 unless one was given to them).
    float slowMove(Entity* entity, float dt);

  private:
    void escape(Entity* entity);

    std::vector<Entity*> snapshot; // this frame's copy of the entity table, reused
};
