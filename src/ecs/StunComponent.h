#pragma once
// Whether a creep is stunned and for how long the stun has lasted.

#include "ecs/Component.h"

class StunComponent : public Component {
  public:
    static constexpr int TYPE = COMPONENT_STUN;

    StunComponent() : Component(TYPE) {}

    bool getIsStun() const { return isStun; }
    // Stunning (again) restarts the stun time; clearing keeps it.
    void setIsStun(bool b) {
        isStun = b;
        if (b) {
            time = 0;
        }
    }
    float getTime() const { return time; }
    void setTime(float t) { time = t; }
    void save(eng::ByteWriter& out) const override;
    void restore(eng::ByteReader& in) override;

  private:
    bool isStun = false;
    float time = 0; // seconds the current stun has lasted
};
