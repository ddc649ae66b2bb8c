#pragma once
// Owns the seven per-frame systems and steps them in their fixed order: Move, Gun, Health, Bash,
// Fly, Upgrade, Swarm. The board owns the manager and skips it while the game is paused.

#include <cstddef>
#include <memory>
#include <vector>

#include "ecs/System.h"

class EntityManager;

class SystemManager {
  public:
    // Creates the seven systems, in step order, on the same registry.
    explicit SystemManager(EntityManager* entityManager);
    // Deletes the systems in step order.
    ~SystemManager();
    SystemManager(const SystemManager&) = delete;
    SystemManager& operator=(const SystemManager&) = delete;

    // One frame: every system's update(dt), in step order, with the same dt.
    void update(float dt);
    size_t getSystemCount() const { return systems.size(); }
    // The system at step position i (below getSystemCount()).
    System* getSystem(size_t i) const { return systems[i].get(); }

  private:
    std::vector<std::unique_ptr<System>> systems;
};
