#pragma once
// What a lost life looks like: the lives figure of the top bar flashes red and the exit gates of
// the lines in play pulse, three beats in under a second, then the cue hides and stops changing.
// A node of the game layer in layer coordinates, drawn over the top bar and the board's walls.

#include "engine/Node.h"

namespace eng {
class DrawNode;
}

class LifeLossCue : public eng::Node {
  public:
    static constexpr float DURATION = 0.9f; // seconds of the whole cue
    static constexpr int BEATS = 3;

    static LifeLossCue* create();
    // A life was just lost in mode (1 one line, 2 and 3 two): starts the cue, or starts it again.
    void play(int mode);
    void update(float dt) override;

    bool isPlaying() const { return isVisible(); }
    const eng::DrawNode* getFigureFlash() const { return figure; }
    const eng::DrawNode* getGates() const { return gates; }

  private:
    LifeLossCue() = default;
    bool initCue();
    void setStrength(float strength);

    eng::DrawNode* figure = nullptr; // over the heart and the lives number
    eng::DrawNode* gates = nullptr;  // over the exit openings
    int gatesFor = -1;               // the mode the gates were drawn for
    float age = 0;
};
