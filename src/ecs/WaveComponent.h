#pragma once
// The creep's own copy of the wave record it was spawned from, and whether the creep is a piece
// of a split one (drawn differently, so a saved game rebuilds it with the piece's factory).

#include "ecs/Component.h"
#include "model/Wave.h"

class WaveComponent : public Component {
  public:
    static constexpr int TYPE = COMPONENT_WAVE;

    explicit WaveComponent(const Wave& wave, bool piece = false)
        : Component(TYPE), wave(wave), piece(piece) {}

    Wave getWave() const { return wave; }
    // The creep will not split when it dies.
    void removeSpawn() { wave.spawn = 1; }
    bool isPiece() const { return piece; }
    void save(eng::ByteWriter& out) const override;
    void restore(eng::ByteReader& in) override;

  private:
    Wave wave;
    bool piece;
};
