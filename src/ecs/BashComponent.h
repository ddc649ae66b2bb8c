#pragma once
// The strike cycle of a Bash tower: its top sprite and the shock-wave sprite (hidden until a
// strike starts). Both sprites belong to the board.

#include "ecs/Component.h"
#include "engine/Sprite.h"

enum BashState {
    BASH_RELOADING = 0,
    BASH_READY = 1,
    BASH_EXPANDING = 2, // the shock wave is growing
};

class BashComponent : public Component {
  public:
    static constexpr int TYPE = COMPONENT_BASH;

    // Hides the shock-wave sprite.
    BashComponent(eng::Sprite* sprite, eng::Sprite* bullet, float timeShot, float delay);

    eng::Sprite* getSprite() const { return sprite; }
    eng::Sprite* getBullet() const { return bullet; }
    BashState getState() const { return state; }
    void setState(BashState s) { state = s; }
    float getTimeWait() const { return timeWait; }
    void setTimeWait(float t) { timeWait = t; }
    float getTimeShot() const { return timeShot; }
    float getDelay() const { return delay; }
    void save(eng::ByteWriter& out) const override;
    void restore(eng::ByteReader& in) override;

  private:
    eng::Sprite* sprite; // the top sprite; not owned
    eng::Sprite* bullet; // the shock wave; not owned
    BashState state = BASH_RELOADING;
    float timeWait = 0; // seconds into the current phase
    float timeShot;     // seconds one shock wave takes to expand
    float delay;        // seconds of reload between strikes
};
