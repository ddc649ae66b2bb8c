#pragma once
// The missile tower's launcher and its missiles, with one state, reload time and target per
// missile. All sprites belong to the board; the missiles start hidden.

#include <cstddef>
#include <vector>

#include "ecs/Component.h"
#include "engine/Sprite.h"

enum SwarmState {
    SWARM_RELOADING = 0,
    SWARM_READY = 1, // loaded, or the missile is in flight
};

class SwarmComponent : public Component {
  public:
    static constexpr int TYPE = COMPONENT_SWARM;

    // Hides every missile; tick is truncated to whole reload steps.
    SwarmComponent(eng::Sprite* sprite, const std::vector<eng::Sprite*>& bullets, float speed, float tick);

    // Indexes i must be below getBulletsSize().
    SwarmState getState(size_t i) const;
    void setState(size_t i, SwarmState s);
    float getSpeed() const { return speed; }
    int getTick() const { return tick; }
    float getTimeWait(size_t i) const;
    void setTimeWait(size_t i, float t);
    eng::Sprite* getSprite() const { return sprite; }
    std::vector<eng::Sprite*> getBullets() const { return bullets; }
    // The missiles without a copy, for the per-frame step.
    const std::vector<eng::Sprite*>& bulletList() const { return bullets; }
    size_t getBulletsSize() const { return bullets.size(); }
    int getEidTarget(size_t i) const;
    void setEidTarget(size_t i, int id);
    void save(eng::ByteWriter& out) const override;
    void restore(eng::ByteReader& in) override;

  private:
    std::vector<SwarmState> states;
    float speed; // seconds per reload step
    int tick;    // reload steps per launch
    std::vector<float> timeWaits;
    eng::Sprite* sprite;               // the launcher; not owned
    std::vector<eng::Sprite*> bullets; // not owned
    std::vector<int> eidTargets;       // -1 for none
};
