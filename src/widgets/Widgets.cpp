/*
 * Label, visibility and sound helpers in which the null that addLabel returns for a failed font
 * can be passed on to the text and visibility calls, so callers need no checks.
 */
#include "widgets/Widgets.h"

#include "engine/AudioEngine.h"
#include "engine/Label.h"

#include "model/GameConfig.h"

namespace widgets {

eng::Label* addLabel(eng::Node* parent, const std::string& text, const char* font, float size,
                     eng::Vec2 position, eng::Color4B color) {
    eng::Label* label = eng::Label::createWithTTF(text, font, size);
    if (label == nullptr) {
        return nullptr;
    }
    label->setTextColor(color);
    label->setPosition(position);
    parent->addChild(label);
    return label;
}

void setText(eng::Label* label, const std::string& text) {
    if (label != nullptr) {
        label->setString(text);
    }
}

std::string textOf(const eng::Label* label) {
    return label != nullptr ? label->getString() : std::string();
}

void setShown(eng::Node* node, bool shown) {
    if (node != nullptr) {
        node->setVisible(shown);
    }
}

bool isShown(const eng::Node* node) {
    // Without this check a null node would skip the loop below and count as shown.
    if (node == nullptr) {
        return false;
    }
    // Only visible flags are tested up to the root, so a node attached to no scene can still count
    // as shown.
    for (; node != nullptr; node = node->getParent()) {
        if (!node->isVisible()) {
            return false;
        }
    }
    return true;
}

void playEffect(const std::string& name) {
    // Read on each call, so a changed setting applies from the next effect on.
    if (GameConfig::getInstance()->isSound()) {
        eng::AudioEngine::getInstance().playEffect(name, false, 1.0f, 0.0f, 1.0f);
    }
}

} // namespace widgets
