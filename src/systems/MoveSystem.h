#pragma once
// Walks every ground creep from cell centre to cell centre along the directions the path search
// wrote into its map, applies stun and slow, and reports creeps that leave through an exit.
// Owned by the SystemManager; first of the seven steps of a frame.

#include <vector>

#include "ecs/System.h"

class Entity;
class MoveComponent;
class RenderComponent;

class MoveSystem : public System {
  public:
    explicit MoveSystem(EntityManager* entityManager);

    void update(float dt) override;
    // True while the creep is stunned this frame; a stun ends once more than 1 s has accumulated.
    bool stunMove(Entity* entity, float dt);
    // The speed factor of this frame: 1 when not slowed; a slow ends once more than 1 s has accumulated.
    float slowMove(Entity* entity, float dt);
    // Steps the sprite towards its target; true when the unslowed step reaches the target, so a
    // stunned or slowed creep close enough still counts as arrived.
    bool moveUpdate(RenderComponent* render, MoveComponent* move, float dt, bool stunned, float factor);
    // Picks the next target cell, turns towards the exit, or makes the creep escape. The result
    // (false after an escape) is informative only.
    bool nextCell(Entity* entity, MoveComponent* move);

  private:
    std::vector<Entity*> snapshot; // this frame's copy of the entity table, reused
};
