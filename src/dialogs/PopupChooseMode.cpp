#include "dialogs/PopupChooseMode.h"

#include "engine/Create.h"
#include "engine/Label.h"
#include "engine/Sprite.h"

#include "dialogs/DialogParts.h"

PopupChooseMode* PopupChooseMode::create(const ModeCallback& callback) {
    return eng::createInitialised(new PopupChooseMode(callback), &PopupChooseMode::init);
}

bool PopupChooseMode::init() {
    if (!eng::Layer::init()) {
        return false;
    }
    setName("PopupChooseMode");
    dialogs::blockTouches(this);
    background = dialogs::addBackground(this, "popup/popup_bg.dat");

    using dialogs::kBoldFont;
    dialogs::addLabel(background, "Choose Difficulty Level", kBoldFont, 60, dialogs::kTitlePosition);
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
    dialogs::addLabel(background, "Easy", kBoldFont, 60, easy);
    dialogs::addLabel(background, "Medium", kBoldFont, 60, medium);
    dialogs::addLabel(background, "Hard", kBoldFont, 60, hard);

    const eng::Color4B black = dialogs::kBlackText;
    dialogs::addLabel(background, "Easy Mode.", kBoldFont, 34, {659.5f, 771.5f}, black);
    dialogs::addLabel(background, "One line of creeps, lots of money.", kBoldFont, 34, {821.5f, 721.5f},
                      black);
    dialogs::addLabel(background, "Normal Mode.", kBoldFont, 34, {678, 564}, black);
    dialogs::addLabel(background, "Two lines of creeps.", kBoldFont, 34, {723.5f, 514.5f}, black);
    dialogs::addLabel(background, "Hard Mode.", kBoldFont, 34, {662.5f, 350.5f}, black);
    dialogs::addLabel(background, "Two lines of creeps with +50% health.", kBoldFont, 34, {839, 301}, black);
    return true;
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
