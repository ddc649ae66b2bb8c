/*
 * Creates and adjusts the icons and value labels that panels are built from, adding each new node
 * to the parent it is given.
 */
#include "panels/PanelWidgets.h"

#include "engine/Label.h"
#include "engine/Node.h"
#include "engine/Sprite.h"
#include "engine/SpriteFrame.h"
#include "widgets/Widgets.h"

namespace panels {

// The result is used unchecked by callers, hence the empty sprite as a fallback.
eng::Sprite* addIcon(eng::Node* parent, const std::string& frame, eng::Vec2 pos) {
    eng::Sprite* icon = eng::Sprite::createWithSpriteFrameName(frame);
    if (icon == nullptr) {
        icon = eng::Sprite::create();
    }
    icon->setPosition(pos);
    parent->addChild(icon);
    return icon;
}

bool setIconFrame(eng::Sprite* icon, const std::string& frame) {
    if (icon == nullptr) {
        return false;
    }
    icon->setSpriteFrame(frame); // logs a missing frame
    // Success is judged by reading the frame name back from the sprite.
    return icon->getSpriteFrameName() == frame;
}

eng::Label* addValueLabel(eng::Node* parent, const std::string& text, float size, int outlineWidth) {
    eng::Label* label = widgets::addLabel(parent, text, widgets::BOLD_FONT, size);
    if (label != nullptr) {
        // With the left edge fixed, a longer number grows rightwards, away from its icon.
        label->setAnchorPoint({0, 0.5f});
        label->enableOutline(OUTLINE_BLACK, outlineWidth);
    }
    return label;
}

} // namespace panels
