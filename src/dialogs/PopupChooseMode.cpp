/*
 * Builds the frame with three mode buttons, their texts and the best scores, then reports one
 * choice. Each mode button goes through choose with its number, and the close button through
 * menuCloseCallback; both play the click and hand over to dialogs::finish, which calls the owner
 * back and removes the dialog. Whether a close button exists depends on the back callback alone,
 * so create settles it.
 */
#include "dialogs/PopupChooseMode.h"

#include "engine/Create.h"
#include "engine/Label.h"
#include "engine/Node.h"
#include "engine/Sprite.h"

#include "dialogs/DialogParts.h"
#include "dialogs/ModeBestScores.h"
#include "widgets/Widgets.h"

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

    widgets::addLabel(background, "Choose Difficulty Level", widgets::BOLD_FONT, 60, dialogs::TITLE_POSITION);
    const char* normal = "popup/button_mode_normal.png";
    const char* pressed = "popup/button_mode_active.png";
    // Each point serves both a button and its caption, so the two move together; the captions are
    // added after the menu and so lie over the buttons.
    const eng::Vec2 easy{308, 745}, medium{308, 538}, hard{308, 322};
    dialogs::addButtonMenu(background,
                           {dialogs::makeButton(
                                normal, pressed, "", [this](eng::Ref* s) { menuEasyCallback(s); }, easy),
                            dialogs::makeButton(
                                normal, pressed, "", [this](eng::Ref* s) { menuMediumCallback(s); }, medium),
                            dialogs::makeButton(
                                normal, pressed, "", [this](eng::Ref* s) { menuHardCallback(s); }, hard)});
    widgets::addLabel(background, "Easy", widgets::BOLD_FONT, 60, easy);
    widgets::addLabel(background, "Medium", widgets::BOLD_FONT, 60, medium);
    widgets::addLabel(background, "Hard", widgets::BOLD_FONT, 60, hard);

    const eng::Color4B black = dialogs::BLACK_TEXT;
    // The two description lines of a mode sit around the height of its button: for Easy, 771.5 and
    // 721.5 around 745.
    widgets::addLabel(background, "Easy Mode.", widgets::BOLD_FONT, 34, {659.5f, 771.5f}, black);
    widgets::addLabel(background, "One line of creeps, lots of money.", widgets::BOLD_FONT, 34,
                      {821.5f, 721.5f}, black);
    widgets::addLabel(background, "Normal Mode.", widgets::BOLD_FONT, 34, {678, 564}, black);
    widgets::addLabel(background, "Two lines of creeps.", widgets::BOLD_FONT, 34, {723.5f, 514.5f}, black);
    widgets::addLabel(background, "Hard Mode.", widgets::BOLD_FONT, 34, {662.5f, 350.5f}, black);
    widgets::addLabel(background, "Two lines of creeps with +50% health.", widgets::BOLD_FONT, 34, {839, 301},
                      black);
    // The best scores and the way back sit in a layer of their own over the background, in its
    // coordinates (both start at the dialog's origin).
    extras = eng::Node::create();
    addChild(extras);
    dialogs::addModeBestScores(extras);
    // The button and canClose test the same callback, so touch and Escape agree on whether the
    // dialog can be left.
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
    // finish runs the lambda before it returns, so capturing the local by reference holds. The
    // test inside lets an empty callback pass, as calling an empty std::function would throw.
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
    // The mode is bound here because finish takes a callback without arguments: a tap on Medium
    // arrives as notify(2).
    dialogs::finish(this, [&notify, mode] {
        if (notify) {
            notify(mode);
        }
    });
}
