/*
 * Creates and restyles the sprites and labels of the panels, attaching each new one to its parent,
 * and plays sounds subject to the player's setting.
 */
#include "panels/PanelWidgets.h"

#include "engine/AudioEngine.h"
#include "engine/Label.h"
#include "engine/Node.h"
#include "engine/Sprite.h"
#include "engine/SpriteFrame.h"
#include "model/GameConfig.h"

namespace panels {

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
    // Success is judged by the name the sprite ends up with, so asking for the frame it already
    // shows also gives true.
    return icon->getSpriteFrameName() == frame;
}

eng::Label* addLabel(eng::Node* parent, const std::string& text, const char* font, float size) {
    eng::Label* label = eng::Label::createWithTTF(text, font, size);
    if (label != nullptr) {
        parent->addChild(label);
    }
    return label;
}

eng::Label* addValueLabel(eng::Node* parent, const std::string& text, float size, int outlineWidth) {
    eng::Label* label = addLabel(parent, text, FONT_BOLD, size);
    if (label != nullptr) {
        // Anchoring at the left edge makes a longer number grow to the right, away from its icon.
        label->setAnchorPoint({0, 0.5f});
        label->enableOutline(OUTLINE_BLACK, outlineWidth);
    }
    return label;
}

void playEffect(const char* name) {
    if (GameConfig::getInstance()->isSound()) {
        eng::AudioEngine::getInstance().playEffect(name, false, 1.0f, 0.0f, 1.0f);
    }
}

} // namespace panels
