#pragma once
// The colour of each entry line, shared by everything that tells the two lines apart on the
// board: the gate markers in the wall openings and the drawn routes. Line 0 crosses left to
// right, line 1 top to bottom. Opaque, and far from the wall's pale yellow, the white and red
// placement bars, the orange frame and the yellow range disc.

#include "engine/Types.h"

namespace board {

inline constexpr eng::Color4F LINE_COLORS[2] = {
    {0.25f, 0.85f, 1.0f, 1.0f}, // line 0: sky blue
    {1.0f, 0.4f, 0.8f, 1.0f},   // line 1: pink
};

// Dark edge drawn under a line colour, so it reads on the dark board and on the light range disc.
inline constexpr eng::Color4F LINE_EDGE{0.05f, 0.08f, 0.12f, 1.0f};

} // namespace board
