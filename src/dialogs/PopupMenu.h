#pragma once
// The game's menu: the two persistent settings (sound effects, enemy life bars), the way back into
// a paused game through the countdown, a new game, and icons for rating, leaderboards, feedback,
// help and quit. In the form without a game (after a finished game) Resume is disabled and the
// close button just closes the menu.

#include <functional>

#include "engine/Scene.h"

#include "dialogs/Dialog.h"

#include "dialogs/ResumeCountdown.h"

namespace eng {
class MenuItemSprite;
class Sprite;
} // namespace eng

class CheckBox;

class PopupMenu : public DialogLayer<eng::Layer> {
  public:
    // Always called with false: resume the play (the game layer decides whether it can).
    using ResumeCallback = std::function<void(bool stayPaused)>;
    using NewGameCallback = std::function<void()>;

    // The in-game form. None when set-up fails.
    static PopupMenu* create(const ResumeCallback& resume, const NewGameCallback& newGame);
    // The form without a game to resume. None when set-up fails.
    static PopupMenu* create(const NewGameCallback& newGame);

    void menuResumeCallback(eng::Ref* sender);
    void menuNewGameCallback(eng::Ref* sender);
    void menuCloseCallback(eng::Ref* sender);
    void menuRateCallback(eng::Ref* sender);
    void menuLeaderboardCallback(eng::Ref* sender);
    void menuFeedbackCallback(eng::Ref* sender);
    void menuHelpCallback(eng::Ref* sender);
    void menuExitCallback(eng::Ref* sender);
    void soundCheckCallback(bool on);
    void healthCheckCallback(bool on);
    void update(float dt) override;

    bool isNoResume() const { return noResume; }
    const ResumeCountdown& getCountdown() const { return countdown; }
    eng::Sprite* getBackground() const override { return background; }
    bool canClose() const override;
    void close() override { menuCloseCallback(nullptr); }
    eng::MenuItemSprite* getResumeButton() const { return resumeButton; }
    eng::MenuItemSprite* getAchievementsButton() const { return achievementsButton; }
    CheckBox* getSoundBox() const { return soundBox; }
    CheckBox* getHealthBox() const { return healthBox; }

  private:
    PopupMenu(const ResumeCallback& resume, const NewGameCallback& newGame, bool noResume);
    bool init() override;
    void addSettings();
    void addButtons();

    ResumeCallback resumeCallback; // empty in the form without a game
    NewGameCallback newGameCallback;
    bool noResume = false;
    ResumeCountdown countdown;
    // Owned by the scene graph.
    eng::Sprite* background = nullptr;
    eng::MenuItemSprite* resumeButton = nullptr;
    eng::MenuItemSprite* achievementsButton = nullptr;
    CheckBox* soundBox = nullptr;
    CheckBox* healthBox = nullptr;
};
