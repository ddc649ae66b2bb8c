#pragma once
// A rectangular frame of a given line width drawn as four solid rectangles, used for the board's
// snapshot and the game layer's selection frames. p1 is the lower-left and p2 the upper-right
// corner of the frame's centre line; the frame reaches width / 2 beyond it on both sides.

#include "engine/Types.h"

namespace eng {
class DrawNode;
}

namespace cdt {

// A new autoreleased drawing node holding the frame; the caller adds it to the scene.
eng::DrawNode* DrawBoder(eng::Vec2 p1, eng::Vec2 p2, float width, eng::Color4F color);
// Draws the frame into node (added to what it already holds); none does nothing.
void DrawBoder(eng::DrawNode* node, eng::Vec2 p1, eng::Vec2 p2, float width, eng::Color4F color);

} // namespace cdt
