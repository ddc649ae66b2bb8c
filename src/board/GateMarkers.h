#pragma once
// The markers in the wall openings that tell a player where each line of creeps comes in and goes
// out: in every entry opening, arrows pointing into the board; in every exit opening, arrows
// pointing out of it against a bar; each in its line's colour. They are drawn into the board's
// wall node, so they appear wherever the walls do (the board and the snapshot).

namespace eng {
class DrawNode;
}

class GateMarkers {
  public:
    // Adds the markers of mode's openings to node: line 0 for Easy, both lines for Medium and
    // Hard, none for the closed ring of any other mode. none does nothing.
    static void draw(eng::DrawNode* node, int mode);
    // Arrows per opening.
    static constexpr int ARROWS_PER_GATE = 2;
};
