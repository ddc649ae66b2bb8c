/*
 * Records a finished game while building the dialog that announces it. Both public factories go
 * through create, which sends the analytics event before init lays out the nodes, books the best
 * score and submits the result. The buttons only choose which stored callback runs, and all of
 * them go through leave. The best score has to be booked before its label is made, because the
 * label shows the outcome of the booking.
 */
#include "dialogs/PopupWinLose.h"

#include <cstdint>

#include "engine/Create.h"
#include "engine/Label.h"
#include "engine/Sprite.h"
#include "engine/StringUtils.h"
#include "engine/UserDefault.h"

#include "dialogs/DialogParts.h"
#include "dialogs/WinLoseInfo.h"
#include "platform/GameServicesHelper.h"
#include "platform/GoogleAnalyticsHelper.h"
#include "widgets/Widgets.h"
#include "widgets/Sounds.h"

std::string PopupWinLose::leaderboardId(int mode) {
    switch (mode) {
    case 2:
        return VELTRANE_LEADERBOARD_MEDIUM;
    case 3:
        return VELTRANE_LEADERBOARD_HARD;
    default:
        return VELTRANE_LEADERBOARD_EASY;
    }
}

PopupWinLose* PopupWinLose::createWin(int score, int mode, const Callback& replay, const Callback& newGame,
                                      const Callback& close) {
    // The result kind 1 marks a win and 2 a loss; isWin and the analytics label both test for 1.
    return create(1, score, mode, replay, newGame, close);
}

PopupWinLose* PopupWinLose::createLose(int score, int mode, const Callback& replay, const Callback& newGame,
                                       const Callback& close) {
    return create(2, score, mode, replay, newGame, close);
}

PopupWinLose* PopupWinLose::create(int resultKind, int score, int mode, const Callback& replay,
                                   const Callback& newGame, const Callback& close) {
    // A win in mode 2 with 1500 points is sent as "Game Type 2", "Finish Game", "Win", 1500.
    GoogleAnalyticsHelper::getInstance()->sendEvent(eng::format("Game Type %d", mode), "Finish Game",
                                                    resultKind == 1 ? "Win" : "Lose", score);
    return eng::createInitialised(new PopupWinLose(resultKind, score, mode, replay, newGame, close),
                                  &PopupWinLose::init);
}

// The callbacks are stored by value, so the caller's own function objects need not outlive this
// call.
PopupWinLose::PopupWinLose(int kind, int finalScore, int gameMode, const Callback& replay,
                           const Callback& newGame, const Callback& close)
    : resultKind(kind), score(finalScore), mode(gameMode), replayCallback(replay), newGameCallback(newGame),
      closeCallback(close) {}

bool PopupWinLose::init() {
    // Failing here leaves the best score and the leaderboard untouched, as both are handled
    // further down.
    if (!eng::Layer::init()) {
        return false;
    }
    setName("PopupWinLose");
    dialogs::blockTouches(this);
    background = dialogs::addBackground(this, "popup/popup_bg.dat");

    dialogs::addButtonMenu(
        background, {dialogs::makeButton(
                         "popup/button_orange_normal.png", "popup/button_orange_active.png", "",
                         [this](eng::Ref* s) { menuReplayCallback(s); }, dialogs::LEFT_BUTTON_POSITION),
                     dialogs::makeButton(
                         "popup/button_green_normal.png", "popup/button_green_active.png", "",
                         [this](eng::Ref* s) { menuNewGameCallback(s); }, dialogs::RIGHT_BUTTON_POSITION),
                     dialogs::makeButton(
                         "popup/icon_x.png", "popup/icon_x.png", "",
                         [this](eng::Ref* s) { menuCloseCallback(s); }, dialogs::CLOSE_POSITION)});

    // The captions reuse the button positions, so a moved button takes its caption along. The
    // close button has an icon and gets no caption.
    widgets::addLabel(background, "Replay", widgets::BOLD_FONT, 42, dialogs::LEFT_BUTTON_POSITION);
    widgets::addLabel(background, "New Game", widgets::BOLD_FONT, 42, dialogs::RIGHT_BUTTON_POSITION);
    const bool win = isWin();
    widgets::addLabel(background, win ? "You Win!" : "Level Failed!", widgets::BOLD_FONT, 60,
                      dialogs::TITLE_POSITION);
    widgets::addLabel(background, win ? "Congratulations!" : "Don't give up. Try again!", widgets::BOLD_FONT,
                      60, {587, 714}, dialogs::BLACK_TEXT);
    // The sound starts while the dialog is being built, before the caller has received it.
    widgets::playEffect(win ? sounds::WIN : sounds::LOSE);

    // Anchors the text at its left edge, so captions start at x 335 and values at x 670 however
    // many digits a score has. Returns null when the label could not be made.
    auto leftLabel = [this](const std::string& text, const char* font, eng::Vec2 position,
                            eng::Color4B color) {
        eng::Label* label = widgets::addLabel(background, text, font, 60, position, color);
        if (label != nullptr) {
            label->setAnchorPoint({0, 0.5f});
        }
        return label;
    };
    leftLabel("Total Score:", widgets::REGULAR_FONT, {335, 565}, dialogs::BLACK_TEXT);
    scoreValue =
        leftLabel(WinLoseInfo::formatScore(score), widgets::BOLD_FONT, {670, 565}, dialogs::BLACK_TEXT);
    leftLabel("Best Score:", widgets::REGULAR_FONT, {335, 460}, dialogs::BLACK_TEXT);
    // Booking comes before the label: if 1500 beats a stored 1200, both rows read "1,500".
    const int best = bookBestScore();
    bestValue = leftLabel(WinLoseInfo::formatScore(best), widgets::BOLD_FONT, {670, 460}, dialogs::RED_TEXT);

    // Submits the score of this game, not the best one just worked out, so a weaker result is sent
    // as well.
    GameServicesHelper::getInstance()->submitHighScore(
        leaderboardId(mode), static_cast<std::uint64_t>(static_cast<std::int64_t>(score)));
    return true;
}

// Compares first and writes only for a real improvement. With 1200 stored, a score of 900 or 1200
// returns 1200 without a write, while 1500 goes on to raiseIntegerForKey. If 1700 was stored in
// between, that value is kept and returned. WinLoseInfo::bestScore reads the same "bestscore_%d"
// key, so the two formats must stay equal.
int PopupWinLose::bookBestScore() const {
    const std::string key = eng::format("bestscore_%d", mode);
    eng::UserDefault& store = eng::UserDefault::getInstance();
    const int stored = store.getIntegerForKey(key, 0);
    if (score <= stored) {
        return stored;
    }
    // Booked under the store's lock: another copy of the game may have stored a higher score since.
    return store.raiseIntegerForKey(key, score);
}

void PopupWinLose::menuReplayCallback(eng::Ref* /*sender*/) {
    leave(replayCallback);
}

void PopupWinLose::menuNewGameCallback(eng::Ref* /*sender*/) {
    leave(newGameCallback);
}

void PopupWinLose::menuCloseCallback(eng::Ref* /*sender*/) {
    leave(closeCallback);
}

// The shared exit of all three buttons. The parameter refers to a member of this dialog, so it
// must not be used once finish has run.
void PopupWinLose::leave(const Callback& callback) {
    dialogs::playClick();
    Callback notify = callback; // a copy: the dialog and its members go away below
    dialogs::finish(this, notify);
}

bool PopupWinLose::canClose() const {
    // The countdown hides the frame, close button and all.
    return widgets::isShown(background);
}
