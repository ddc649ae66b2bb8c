#pragma once
// Small building blocks of the information panels' own style: sheet icons that survive a missing
// frame, value labels and the text colours (fonts, labels and sound are the shared widgets').

#include <string>

#include "engine/Types.h"

namespace eng {
class Label;
class Node;
class Sprite;
} // namespace eng

namespace panels {

inline constexpr eng::Color4B TEXT_WHITE{255, 255, 255, 255};
inline constexpr eng::Color4B TEXT_GREEN{0, 255, 0, 255};
inline constexpr eng::Color4B TEXT_GREY{102, 102, 102, 255};
inline constexpr eng::Color4B TEXT_RED{255, 0, 0, 255};
inline constexpr eng::Color4B OUTLINE_BLACK{0, 0, 0, 255};

// A sprite of the sheet frame added to parent at pos. A frame the sheet lacks gives an empty
// sprite (the engine logs the name once), so a damaged sheet costs a picture, not the panel.
eng::Sprite* addIcon(eng::Node* parent, const std::string& frame, eng::Vec2 pos);
// A sheet frame change; false, leaving the sprite as it is, when the sheet lacks the frame.
bool setIconFrame(eng::Sprite* icon, const std::string& frame);
// A number label: starts at its position (anchored middle-left), black outline of outlineWidth.
eng::Label* addValueLabel(eng::Node* parent, const std::string& text, float size, int outlineWidth);

} // namespace panels
