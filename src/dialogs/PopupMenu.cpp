/*
 * Builds the menu from a settings panel and its buttons, and runs it until the player leaves. With
 * a game in progress, Resume and close both start the countdown; update then steps it and, when it
 * ends, finishes the dialog and calls resumeCallback. New Game skips the countdown, and the form
 * without a game closes at once. The two boxes write each change to the running configuration and
 * to the stored settings. Help and quit open further dialogs while this one stays attached.
 */
#include "dialogs/PopupMenu.h"

#include "engine/Create.h"
#include "engine/Label.h"
#include "engine/Sprite.h"
#include "engine/UserDefault.h"

#include "dialogs/CheckBox.h"
#include "dialogs/DialogParts.h"
#include "dialogs/PopupHelp.h"
#include "dialogs/PopupQuit.h"
#include "model/GameConfig.h"
#include "platform/GameServicesHelper.h"
#include "platform/GoogleAnalyticsHelper.h"
#include "platform/UtilityHelper.h"
#include "widgets/Widgets.h"

namespace {

// The engine's predefined grey, which greys out the achievements icon.
constexpr eng::Color3B GREY{166, 166, 166};

// Category, action and value are fixed, so only the label tells the taps apart.
void sendMenuTap(const char* label) {
    GoogleAnalyticsHelper::getInstance()->sendEvent("main menu", "tap", label, 1);
}

} // namespace

PopupMenu* PopupMenu::create(const ResumeCallback& resume, const NewGameCallback& newGame) {
    return eng::createInitialised(new PopupMenu(resume, newGame, false), &PopupMenu::init);
}

// The null resume callback is matched by noResume, which keeps Resume and close from starting a
// countdown.
PopupMenu* PopupMenu::create(const NewGameCallback& newGame) {
    return eng::createInitialised(new PopupMenu(nullptr, newGame, true), &PopupMenu::init);
}

PopupMenu::PopupMenu(const ResumeCallback& resume, const NewGameCallback& newGame, bool withoutGame)
    : resumeCallback(resume), newGameCallback(newGame), noResume(withoutGame) {}

bool PopupMenu::init() {
    if (!eng::Layer::init()) {
        return false;
    }
    setName("PopupMenu");
    dialogs::blockTouches(this);
    // Without this the engine would not call update, and a started countdown would never end.
    scheduleUpdate();
    countdown.attach(this);
    background = dialogs::addBackground(this, "popup/popup_bg.dat");
    widgets::addLabel(background, "Menu", widgets::BOLD_FONT, 60, dialogs::TITLE_POSITION);
    // Both helpers add to background, so it must exist first; the two captions follow the buttons
    // so that they lie over them.
    addSettings();
    addButtons();
    widgets::addLabel(background, "Resume Game", widgets::BOLD_FONT, 44, {366, 765});
    widgets::addLabel(background, "New Game", widgets::BOLD_FONT, 44, {800, 765});
    return true;
}

void PopupMenu::addSettings() {
    eng::Sprite* panel = dialogs::addFrameSprite(background, "popup/config_area.png", {587, 472});
    // The boxes start from the running configuration, not from the stored values, and are placed
    // in the panel's coordinates.
    GameConfig* config = GameConfig::getInstance();
    soundBox =
        CheckBox::create("Enable sound", config->isSound(), [this](bool on) { soundCheckCallback(on); });
    if (soundBox != nullptr) {
        soundBox->setPosition(80, 167);
        panel->addChild(soundBox);
    }
    healthBox = CheckBox::create("Show enemies life bars", config->isHealth(),
                                 [this](bool on) { healthCheckCallback(on); });
    if (healthBox != nullptr) {
        healthBox->setPosition(80, 75);
        panel->addChild(healthBox);
    }
}

void PopupMenu::addButtons() {
    using dialogs::makeButton;
    resumeButton = makeButton("popup/button_orange_normal.png", "popup/button_orange_active.png",
                              "popup/button_weapon_disable.png",
                              [this](eng::Ref* s) { menuResumeCallback(s); }, {366, 765});
    if (resumeButton != nullptr && noResume) {
        resumeButton->setEnabled(false);
    }
    eng::MenuItemSprite* newGame =
        makeButton("popup/button_green_normal.png", "popup/button_green_active.png", "",
                   [this](eng::Ref* s) { menuNewGameCallback(s); }, {800, 765});
    eng::MenuItemSprite* close = makeButton(
        "popup/icon_x.png", "popup/icon_x.png", "", [this](eng::Ref* s) { menuCloseCallback(s); },
        dialogs::CLOSE_POSITION);
    // Six icons at equal steps of 168.8 on y = 150, from x = 164 to x = 1008.
    eng::MenuItemSprite* rate = makeButton("popup/icon_rate_normal.png", "popup/icon_rate_active.png", "",
                                           [this](eng::Ref* s) { menuRateCallback(s); }, {164, 150});
    // There is no achievements screen: the icon stays greyed out and never reacts.
    achievementsButton = makeButton("popup/icon_archivement_normal.png", "popup/icon_archivement_active.png",
                                    "popup/icon_archivement_normal.png", nullptr, {332.8f, 150});
    if (achievementsButton != nullptr) {
        // The third frame is the normal picture again, so the tint on the disabled image is what
        // sets it apart.
        achievementsButton->getDisabledImage()->setColor(GREY);
        achievementsButton->setEnabled(false);
    }
    eng::MenuItemSprite* leaderboard =
        makeButton("popup/icon_leaderboard_normal.png", "popup/icon_leaderboard_active.png", "",
                   [this](eng::Ref* s) { menuLeaderboardCallback(s); }, {501.6f, 150});
    eng::MenuItemSprite* feedback =
        makeButton("popup/icon_feedback_normal.png", "popup/icon_feedback_active.png", "",
                   [this](eng::Ref* s) { menuFeedbackCallback(s); }, {670.4f, 150});
    eng::MenuItemSprite* help = makeButton("popup/icon_help_normal.png", "popup/icon_help_active.png", "",
                                           [this](eng::Ref* s) { menuHelpCallback(s); }, {839.2f, 150});
    eng::MenuItemSprite* exit = makeButton("popup/icon_exit_normal.png", "popup/icon_exit_active.png", "",
                                           [this](eng::Ref* s) { menuExitCallback(s); }, {1008, 150});
    dialogs::addButtonMenu(background, {resumeButton, newGame, close, rate, achievementsButton, leaderboard,
                                        feedback, help, exit});
}

void PopupMenu::menuResumeCallback(eng::Ref* /*sender*/) {
    dialogs::playClick();
    if (noResume) {
        return; // the button is disabled in this form; nothing to resume
    }
    // The dialog stays attached while the countdown runs, so its touch block still holds until
    // update finishes it.
    countdown.start(background);
}

void PopupMenu::menuNewGameCallback(eng::Ref* /*sender*/) {
    dialogs::playClick();
    NewGameCallback notify = newGameCallback;
    // The owner is called while the menu is still attached; the removal comes after.
    dialogs::finish(this, notify);
}

void PopupMenu::menuCloseCallback(eng::Ref* /*sender*/) {
    dialogs::playClick();
    // There is no play to return to here, so the menu goes without calling anyone; with a game,
    // closing means resuming.
    if (noResume) {
        dialogs::finish(this, nullptr);
        return;
    }
    countdown.start(background);
}

void PopupMenu::menuRateCallback(eng::Ref* /*sender*/) {
    dialogs::playClick();
    sendMenuTap("Rate");
    UtilityHelper::getInstance()->rateUs();
}

void PopupMenu::menuLeaderboardCallback(eng::Ref* /*sender*/) {
    dialogs::playClick();
    sendMenuTap("Leaderboard");
    GameServicesHelper::getInstance()->showLeaderboards();
}

void PopupMenu::menuFeedbackCallback(eng::Ref* /*sender*/) {
    dialogs::playClick();
    sendMenuTap("Feedback");
    UtilityHelper::getInstance()->sendFeedback(VELTRANE_FEEDBACK_MAIL, "[Veltrane] - Feedback");
}

void PopupMenu::menuHelpCallback(eng::Ref* /*sender*/) {
    dialogs::playClick();
    // Help becomes a sibling added after this menu, so it is drawn over it and its own touch block
    // covers the buttons here.
    if (getParent() != nullptr) {
        if (PopupHelp* help = PopupHelp::create()) {
            help->setPosition(dialogs::DIALOG_POSITION);
            getParent()->addChild(help);
        }
    }
    sendMenuTap("Help");
}

void PopupMenu::menuExitCallback(eng::Ref* /*sender*/) {
    dialogs::playClick();
    sendMenuTap("Exit");
    eng::Node* gameLayer = getParent();
    // The quit dialog goes one level higher than this menu, onto the parent of the game layer.
    // Without both levels nothing opens, though the tap has been reported by then.
    eng::Node* screen = gameLayer != nullptr ? gameLayer->getParent() : nullptr;
    if (screen == nullptr) {
        return;
    }
    // Quit lives outside the game layer's coordinates, so it is given the middle of this frame as
    // a world point.
    const eng::Size size = background->getContentSize();
    const eng::Vec2 centre = background->convertToWorldSpace({size.width / 2, size.height / 2});
    if (PopupQuit* quit = PopupQuit::create(centre)) {
        screen->addChild(quit);
    }
}

void PopupMenu::soundCheckCallback(bool on) {
    // The new value must be in place before playClick below, or switching off would still click
    // and switching on would not.
    GameConfig::getInstance()->setSound(on);
    eng::UserDefault::getInstance().setBoolForKey("sound", on);
    dialogs::playClick(); // switching sound on clicks; switching it off is silent
    sendMenuTap("Sound Toggle");
}

void PopupMenu::healthCheckCallback(bool on) {
    // The configuration is what addSettings reads when the menu is opened again; the stored key
    // keeps the choice beyond this run.
    GameConfig::getInstance()->setHealth(on);
    eng::UserDefault::getInstance().setBoolForKey("health", on);
    dialogs::playClick();
    sendMenuTap("Health Toggle");
}

void PopupMenu::update(float dt) {
    // A true result is taken as the end of the countdown; in other frames the menu is left as it
    // is.
    if (!countdown.step(dt)) {
        return;
    }
    ResumeCallback notify = resumeCallback;
    // The lambda supplies the fixed argument false, since finish calls without arguments, and
    // skips an empty callback.
    dialogs::finish(this, [&notify] {
        if (notify) {
            notify(false);
        }
    });
}

// The answer is false while the countdown runs, so a caller that asks first does not start it
// again.
bool PopupMenu::canClose() const {
    // The countdown hides the frame, close button and all.
    return widgets::isShown(background);
}
