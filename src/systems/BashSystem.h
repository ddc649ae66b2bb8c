#pragma once
// Runs the Bash towers (and their last level, the Quake): with a ground creep in range the tower
// releases a shock wave that grows for a moment, then damages every ground creep in range and
// may stun each. Owned by the SystemManager; fourth step of a frame.

#include <string>
#include <vector>

#include "ecs/System.h"
#include "model/Tower.h"
#include "systems/SystemHelpers.h"

class BashComponent;
class Entity;

namespace eng {
class Sprite;
}

class BashSystem : public System {
  public:
    explicit BashSystem(EntityManager* entityManager);

    void update(float dt) override;
    // Starts a shock wave when any ground creep is within range; otherwise the tower stays ready.
    void shot(BashComponent* bash, const Tower& stats, eng::Sprite* turret, eng::Sprite* wave);
    // Grows the wave; once it is complete, strikes every ground creep in range at that moment,
    // each with its own stun draw.
    void shotting(BashComponent* bash, const Tower& stats, float dt, eng::Sprite* turret, eng::Sprite* wave);

  private:
    simulation::CreepTable table;   // this frame's entities and creeps, reused
    const std::string* strikeSound; // the strike's sound: the striking tower's, set per tower
};
