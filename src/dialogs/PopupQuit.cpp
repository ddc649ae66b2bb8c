/*
 * Asks a yes/no question over a dimmed screen and acts on the button pressed. init builds the
 * veil, the frame and the two buttons, and each button leads to one callback. Yes ends the
 * director, while No removes the layer without notifying anyone.
 */
#include "dialogs/PopupQuit.h"

#include "engine/Create.h"
#include "engine/Director.h"
#include "engine/Label.h"
#include "engine/Sprite.h"

#include "dialogs/DialogParts.h"
#include "model/GameConfig.h"
#include "widgets/Widgets.h"

PopupQuit* PopupQuit::create(const eng::Vec2& position) {
    return eng::createInitialised(new PopupQuit(position), &PopupQuit::init);
}

bool PopupQuit::init() {
    // An alpha of 180 out of 255 covers about 71 percent, so the scene below stays faintly
    // visible.
    if (!eng::LayerColor::initWithColor(eng::Color4B(0, 0, 0, 180))) {
        return false;
    }
    setName("PopupQuit");
    dialogs::blockTouches(this);

    GameConfig* config = GameConfig::getInstance();
    background = eng::Sprite::createWithTexture(config->getTexture("popup/popup_small_bg.dat"));
    // The scale applies to the children too, so the positions further down are in the background's
    // own unscaled coordinates, unlike centre.
    background->setScale(config->getFactor());
    // The veil is added at the scene's origin, so world and local coordinates agree.
    background->setPosition(centre);
    addChild(background);

    if (eng::Label* question = widgets::addLabel(background, "Are you sure you want to quit the game?",
                                                 widgets::BOLD_FONT, 48, {500, 360}, dialogs::BLACK_TEXT)) {
        question->setAlignment(eng::TextHAlignment::CENTER);
    }
    // Each position serves both a button and its caption, which are separate nodes and must move
    // together.
    const eng::Vec2 yes{270, 122}, no{710, 122};
    dialogs::addButtonMenu(background,
                           {dialogs::makeButton(
                                "popup/button_orange_normal.png", "popup/button_orange_active.png", "",
                                [this](eng::Ref* s) { menuYesCallback(s); }, yes),
                            dialogs::makeButton(
                                "popup/button_green_normal.png", "popup/button_green_active.png", "",
                                [this](eng::Ref* s) { menuNoCallback(s); }, no)});
    widgets::addLabel(background, "Yes", widgets::BOLD_FONT, 48, yes);
    widgets::addLabel(background, "No", widgets::BOLD_FONT, 48, no);
    return true;
}

void PopupQuit::menuYesCallback(eng::Ref* /*sender*/) {
    dialogs::playClick();
    eng::Director::getInstance()->end();
}

void PopupQuit::menuNoCallback(eng::Ref* /*sender*/) {
    dialogs::playClick();
    // A null callback: the caller hears nothing when the dialog goes.
    dialogs::finish(this, nullptr);
}
