#pragma once
// The pieces every dialog is built from, beside the shared widgets (fonts, labels, sound): the
// modal touch block, the framed background, image buttons at the fixed points and the click. Missing
// fonts and frames are the engine's concern (it logs them): a label that cannot be made is left
// out (null), a button whose frame is missing draws nothing, and no dialog breaks over either.

#include <functional>
#include <string>
#include <vector>

#include "engine/Menu.h"
#include "engine/MenuItemSprite.h"
#include "engine/Types.h"

namespace eng {
class Label;
class Sprite;
} // namespace eng

namespace dialogs {

// Where the game layer puts every dialog, in its own coordinates.
inline constexpr eng::Vec2 DIALOG_POSITION{90, 90};

// Fixed points of the large framed dialogs, in background coordinates.
inline constexpr eng::Vec2 TITLE_POSITION{587, 946};
inline constexpr eng::Vec2 CLOSE_POSITION{1115, 946};
inline constexpr eng::Vec2 LEFT_BUTTON_POSITION{255, 124};
inline constexpr eng::Vec2 RIGHT_BUTTON_POSITION{915, 124};
inline constexpr eng::Vec2 BACK_ARROW_POSITION{112, 124};
inline constexpr eng::Vec2 NEXT_ARROW_POSITION{1054, 124};
inline constexpr eng::Vec2 BACK_CAPTION_POSITION{278, 124};
inline constexpr eng::Vec2 NEXT_CAPTION_POSITION{880, 124};
inline constexpr eng::Vec2 COUNTDOWN_POSITION{587, 496};

inline constexpr eng::Color4B BLACK_TEXT{0, 0, 0, 255};
inline constexpr eng::Color4B RED_TEXT{255, 0, 0, 255};

// Makes dialog modal: a swallowing one-by-one listener at scene-graph priority that claims every
// touch, so only what is drawn above the dialog (its own buttons) sees touches.
void blockTouches(eng::Node* dialog);

// The sprite of the texture registered under textureName (one of the scrambled backgrounds),
// added to dialog and anchored bottom-left at (0, 0). Without the texture the sprite draws nothing.
eng::Sprite* addBackground(eng::Node* dialog, const std::string& textureName);

// A sprite of the sheet frame; an empty sprite (drawing nothing) when the frame is missing.
eng::Sprite* frameSprite(const std::string& frameName);
eng::Sprite* addFrameSprite(eng::Node* parent, const std::string& frameName, eng::Vec2 position);

// An image button from sheet frames (disabledFrame may be empty: none), placed at position.
eng::MenuItemSprite* makeButton(const std::string& normalFrame, const std::string& pressedFrame,
                                const std::string& disabledFrame, const eng::MenuItem::Callback& callback,
                                eng::Vec2 position);
// One menu for all buttons of a dialog, anchored bottom-left at (0, 0) on parent; null items are
// skipped.
eng::Menu* addButtonMenu(eng::Node* parent, const std::vector<eng::MenuItem*>& items);

// Self-removal: runs notify (the owner's callback), then removes dialog from its parent. The
// dialog is kept alive through both, so an owner that removes it itself does no harm.
void finish(eng::Node* dialog, const std::function<void()>& notify);

// Every dialog button starts with this.
void playClick();

} // namespace dialogs
