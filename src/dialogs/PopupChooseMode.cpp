#include "dialogs/PopupChooseMode.h"

#include "engine/Create.h"
#include "engine/Label.h"
#include "engine/Node.h"
#include "engine/Sprite.h"

#include "dialogs/DialogParts.h"
#include "dialogs/ModeBestScores.h"

PopupChooseMode* PopupChooseMode::create(const ModeCallback& callback, const BackCallback& back) {
    return eng::createInitialised(new PopupChooseMode(callback, back), &PopupChooseMode::init);
}

bool PopupChooseMode::init() {
    if (!eng::Layer::init()) {
        return false;
    }
    setName("PopupChooseMode");
    dialogs::blockTouches(this);
    background = dialogs::addBackground(this, "popup/popup_bg.dat");

    using dialogs::BOLD_FONT;
    dialogs::addLabel(background, "Choose Difficulty Level", BOLD_FONT, 60, dialogs::TITLE_POSITION);
    const char* normal = "popup/button_mode_normal.png";
    const char* pressed = "popup/button_mode_active.png";
    const eng::Vec2 easy{308, 745}, medium{308, 538}, hard{308, 322};
    dialogs::addButtonMenu(background,
                           {dialogs::makeButton(
                                normal, pressed, "", [this](eng::Ref* s) { menuEasyCallback(s); }, easy),
                            dialogs::makeButton(
                                normal, pressed, "", [this](eng::Ref* s) { menuMediumCallback(s); }, medium),
                            dialogs::makeButton(
                                normal, pressed, "", [this](eng::Ref* s) { menuHardCallback(s); }, hard)});
    dialogs::addLabel(background, "Easy", BOLD_FONT, 60, easy);
    dialogs::addLabel(background, "Medium", BOLD_FONT, 60, medium);
    dialogs::addLabel(background, "Hard", BOLD_FONT, 60, hard);

    const eng::Color4B black = dialogs::BLACK_TEXT;
    dialogs::addLabel(background, "Easy Mode.", BOLD_FONT, 34, {659.5f, 771.5f}, black);
    dialogs::addLabel(background, "One line of creeps, lots of money.", BOLD_FONT, 34, {821.5f, 721.5f},
                      black);
    dialogs::addLabel(background, "Normal Mode.", BOLD_FONT, 34, {678, 564}, black);
    dialogs::addLabel(background, "Two lines of creeps.", BOLD_FONT, 34, {723.5f, 514.5f}, black);
    dialogs::addLabel(background, "Hard Mode.", BOLD_FONT, 34, {662.5f, 350.5f}, black);
    dialogs::addLabel(background, "Two lines of creeps with +50% health.", BOLD_FONT, 34, {839, 301}, black);
    // The best scores and the way back sit in a layer of their own over the background, in its
    // coordinates (both start at the dialog's origin).
    extras = eng::Node::create();
    addChild(extras);
    dialogs::addModeBestScores(extras);
    if (backCallback) {
        dialogs::addButtonMenu(extras,
                               {dialogs::makeButton(
                                   "popup/icon_x.png", "popup/icon_x.png", "",
                                   [this](eng::Ref* s) { menuCloseCallback(s); }, dialogs::CLOSE_POSITION)});
    }
    return true;
}

void PopupChooseMode::menuCloseCallback(eng::Ref* /*sender*/) {
    dialogs::playClick();
    BackCallback notify = backCallback;
    dialogs::finish(this, [&notify] {
        if (notify) {
            notify();
        }
    });
}

void PopupChooseMode::menuEasyCallback(eng::Ref* /*sender*/) {
    choose(1);
}

void PopupChooseMode::menuMediumCallback(eng::Ref* /*sender*/) {
    choose(2);
}

void PopupChooseMode::menuHardCallback(eng::Ref* /*sender*/) {
    choose(3);
}

void PopupChooseMode::choose(int mode) {
    dialogs::playClick();
    ModeCallback notify = modeCallback;
    dialogs::finish(this, [&notify, mode] {
        if (notify) {
            notify(mode);
        }
    });
}
