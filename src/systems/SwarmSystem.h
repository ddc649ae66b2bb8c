#pragma once
// Runs the missile towers (Swarm, and its last level the Storm): every missile is a small gun of
// its own with its target, reload and flight, aimed only at flying creeps. Owned by the
// SystemManager; last step of a frame, so its kills are removed in the next frame.

#include <cstddef>
#include <string>
#include <vector>

#include "ecs/System.h"
#include "model/Tower.h"
#include "systems/SystemHelpers.h"

class Entity;
class RenderComponent;
class SwarmComponent;

namespace eng {
class Sprite;
}

class SwarmSystem : public System {
  public:
    explicit SwarmSystem(EntityManager* entityManager);

    void update(float dt) override;
    // Aims missile i at one of the first n flying creeps in range (lowest ids), chosen at random;
    // leaves it without a target when none is in range.
    void findTarget(SwarmComponent* swarm, const Tower& stats, eng::Sprite* turret, size_t i, size_t n);
    // Applies missile i's impact (flying creeps only) and sends it back to reload.
    void bulletHitTarget(Entity* target, RenderComponent* targetRender, SwarmComponent* swarm,
                         const Tower& stats, eng::Sprite* turret, eng::Sprite* bullet, size_t i);

  private:
    void updateMissile(Entity* tower, SwarmComponent* swarm, const Tower& stats, size_t i, float dt);

    simulation::CreepTable table;   // this frame's entities and creeps, reused
    const std::string* volleySound; // the launch sound: the launching tower's, set per tower
    std::vector<int> inRange;       // candidate ids of one target choice, reused
};
