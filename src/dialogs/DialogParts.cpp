/*
 * Building blocks shared by the dialogs: a touch barrier, the background, sprites, buttons, the
 * menu that holds them, and the closing step. The sprite helpers build on frameSprite, which
 * replaces a missing frame with an empty sprite. Buttons made by makeButton belong to no parent
 * until they are passed to addButtonMenu.
 */
#include "dialogs/DialogParts.h"

#include "engine/AudioEngine.h"
#include "engine/Director.h"
#include "engine/Label.h"
#include "engine/RefPtr.h"
#include "engine/Sprite.h"
#include "engine/SpriteFrame.h"
#include "engine/EventDispatcher.h"
#include "engine/EventListenerTouchOneByOne.h"

#include "widgets/Sounds.h"
#include "widgets/Widgets.h"
#include "model/GameConfig.h"

namespace dialogs {

void blockTouches(eng::Node* dialog) {
    eng::EventListenerTouchOneByOne* listener = eng::EventListenerTouchOneByOne::create();
    listener->setSwallowTouches(true);
    // Returning true claims every touch that gets here, wherever it lands; swallowing acts only on
    // claimed touches, so both settings are needed to shield what lies below.
    listener->onTouchBegan = [](eng::Touch*) { return true; };
    listener->onTouchMoved = [](eng::Touch*) {};
    listener->onTouchEnded = [](eng::Touch*) {};
    eng::Director::getInstance()->getEventDispatcher().addEventListenerWithSceneGraphPriority(listener,
                                                                                              dialog);
}

eng::Sprite* addBackground(eng::Node* dialog, const std::string& textureName) {
    eng::Sprite* background =
        eng::Sprite::createWithTexture(GameConfig::getInstance()->getTexture(textureName));
    background->setAnchorPoint({0, 0});
    background->setPosition(0, 0);
    dialog->addChild(background);
    return background;
}

eng::Sprite* frameSprite(const std::string& frameName) {
    eng::Sprite* sprite = eng::Sprite::createWithSpriteFrameName(frameName);
    // The fallback lets callers use the result without a check, as addFrameSprite does when it
    // sets the position at once.
    return sprite != nullptr ? sprite : eng::Sprite::create();
}

eng::Sprite* addFrameSprite(eng::Node* parent, const std::string& frameName, eng::Vec2 position) {
    eng::Sprite* sprite = frameSprite(frameName);
    sprite->setPosition(position);
    parent->addChild(sprite);
    return sprite;
}

eng::MenuItemSprite* makeButton(const std::string& normalFrame, const std::string& pressedFrame,
                                const std::string& disabledFrame, const eng::MenuItem::Callback& callback,
                                eng::Vec2 position) {
    // An empty name means the button has no disabled picture, which differs from a missing frame:
    // that one yields an empty sprite.
    eng::Sprite* disabled = disabledFrame.empty() ? nullptr : frameSprite(disabledFrame);
    eng::MenuItemSprite* button =
        eng::MenuItemSprite::create(frameSprite(normalFrame), frameSprite(pressedFrame), disabled, callback);
    if (button != nullptr) {
        button->setPosition(position);
    }
    return button;
}

eng::Menu* addButtonMenu(eng::Node* parent, const std::vector<eng::MenuItem*>& items) {
    eng::Menu* menu = eng::Menu::create();
    if (menu == nullptr) {
        return nullptr;
    }
    for (eng::MenuItem* item : items) {
        // Skipping null lets callers pass on items whose creation failed without testing each one.
        if (item != nullptr) {
            menu->addChild(item);
        }
    }
    // With anchor and position at zero the menu's origin falls on the parent's, so item positions
    // read as parent coordinates.
    menu->setAnchorPoint({0, 0});
    menu->setPosition(0, 0);
    parent->addChild(menu);
    return menu;
}

void finish(eng::Node* dialog, const std::function<void()>& notify) {
    const eng::RefPtr<eng::Node> keepAlive(dialog); // the notified party may remove it first
    if (notify) {
        notify();
    }
    // Runs after the notification, so the owner is told while the dialog still exists; keepAlive
    // keeps this call valid if the owner has already removed it.
    dialog->removeFromParent();
}

void playClick() {
    widgets::playEffect(sounds::CLICK);
}

} // namespace dialogs
