#pragma once
// The result dialog at the end of a game: announces the win or loss, shows the final score and
// the best score of the mode, and offers Replay, New Game and close. Creating it books the result
// once: the analytics event, the stored best score of the mode and the leaderboard submission,
// for lost games as well as won ones, whatever button is pressed later.

#include <functional>
#include <string>

#include "engine/Scene.h"

#include "dialogs/Dialog.h"

namespace eng {
class Label;
class Sprite;
} // namespace eng

class PopupWinLose : public DialogLayer<eng::Layer> {
  public:
    using Callback = std::function<void()>;

    // None when set-up fails (the analytics event has been sent by then).
    static PopupWinLose* createWin(int score, int mode, const Callback& replay, const Callback& newGame,
                                   const Callback& close);
    static PopupWinLose* createLose(int score, int mode, const Callback& replay, const Callback& newGame,
                                    const Callback& close);

    // The leaderboard of mode: the Easy, Medium or Hard one; the Easy one for any other number.
    static std::string leaderboardId(int mode);

    void menuReplayCallback(eng::Ref* sender);
    void menuNewGameCallback(eng::Ref* sender);
    void menuCloseCallback(eng::Ref* sender);

    bool isWin() const { return resultKind == 1; }
    int getScore() const { return score; }
    int getMode() const { return mode; }
    eng::Sprite* getBackground() const override { return background; }
    bool canClose() const override;
    void close() override { menuCloseCallback(nullptr); }
    eng::Label* getScoreLabel() const { return scoreValue; }
    eng::Label* getBestLabel() const { return bestValue; }

  private:
    PopupWinLose(int resultKind, int score, int mode, const Callback& replay, const Callback& newGame,
                 const Callback& close);
    static PopupWinLose* create(int resultKind, int score, int mode, const Callback& replay,
                                const Callback& newGame, const Callback& close);
    bool init() override;
    // Reads the mode's best and books the score when it beats it (never lowering a best another
    // copy of the game stored meanwhile); returns the best to show.
    int bookBestScore() const;
    void leave(const Callback& callback);

    int resultKind = 1; // 1 win, 2 loss
    int score = 0;
    int mode = 0;
    Callback replayCallback, newGameCallback, closeCallback;
    // Owned by the scene graph; a label is none when its font is missing.
    eng::Sprite* background = nullptr;
    eng::Label* scoreValue = nullptr;
    eng::Label* bestValue = nullptr;
};
