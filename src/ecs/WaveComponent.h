#pragma once
// The creep's own copy of the wave record it was spawned from.

#include "ecs/Component.h"
#include "model/Wave.h"

class WaveComponent : public Component {
  public:
    static constexpr int TYPE = COMPONENT_WAVE;

    explicit WaveComponent(const Wave& wave) : Component(TYPE), wave(wave) {}

    Wave getWave() const { return wave; }
    // The creep will not split when it dies.
    void removeSpawn() { wave.spawn = 1; }

  private:
    Wave wave;
};
