#pragma once
// The small building blocks every screen part shares, so each has one home: the two fonts, text
// labels that survive a missing font, showing and hiding, and the one effect player that honours
// the sound setting. The panels, the dialogs and the game screen build on them; the systems play
// their sounds through them.

#include <string>

#include "engine/Types.h"

namespace eng {
class Label;
class Node;
} // namespace eng

namespace widgets {

inline constexpr const char* BOLD_FONT = "fonts/Roboto-Bold.ttf";
inline constexpr const char* REGULAR_FONT = "fonts/Roboto-Regular.ttf";

// A label added to parent at position, centred there, in color; none, and nothing added, when the
// font cannot be opened.
eng::Label* addLabel(eng::Node* parent, const std::string& text, const char* font, float size,
                     eng::Vec2 position = {}, eng::Color4B color = {});
// setString that tolerates a label left out (none).
void setText(eng::Label* label, const std::string& text);
// The label's text, empty for none.
std::string textOf(const eng::Label* label);
// setVisible that tolerates none.
void setShown(eng::Node* node, bool shown);
// The node and every parent above it are visible (false for none).
bool isShown(const eng::Node* node);

// Plays the effect once (no loop, pitch 1, pan 0, gain 1), only while sound is on.
void playEffect(const std::string& name);

} // namespace widgets
