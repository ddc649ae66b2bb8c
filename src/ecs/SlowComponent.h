#pragma once
// How much a creep is slowed and for how long the slow has lasted.

#include "ecs/Component.h"

class SlowComponent : public Component {
  public:
    static constexpr int TYPE = COMPONENT_SLOW;

    SlowComponent() : Component(TYPE) {}

    int getSlow() const { return slow; }
    // A stronger slow replaces the running one and restarts its time; a weaker or equal one
    // changes nothing. 0 always clears it (time is kept).
    void setSlow(int v);
    float getTime() const { return time; }
    void setTime(float t) { time = t; }
    void save(eng::ByteWriter& out) const override;
    void restore(eng::ByteReader& in) override;

  private:
    int slow = 0;   // percent of speed removed
    float time = 0; // seconds the current slow has lasted
};
