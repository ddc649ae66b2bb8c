// The command buttons and the callbacks the panels and dialogs make into the game screen, through
// the real application: Next Level, Play, Pause, the tower guide, an upgrade bought on the panel,
// the result dialog's close, and the return from the background.

#include <ostream>

#include <gtest/gtest.h>

#include "engine/DrawNode.h"

#include "GameScreen.h"
#include "dialogs/PopupMenu.h"
#include "dialogs/PopupMore.h"
#include "dialogs/WinLoseInfo.h"
#include "game/Snapshot.h"
#include "panels/TowerInfo.h"

using gametest::DIALOG_CLOSE;
using gametest::GameScreen;
using gametest::screen;

namespace {

// Searches the layer's direct children and gives the first whose dynamic type is T, or null when
// no such dialog is open. The pointer is borrowed from the node tree, so it must not be kept once
// the dialog has closed. Dereferencing the result unchecked is sound just after an assertion that
// the dialog is open.
template <typename T> T* dialogOf(GameScreen& game) {
    for (eng::Node* child : game.layer()->getChildren()) {
        if (auto* dialog = dynamic_cast<T*>(child)) {
            return dialog;
        }
    }
    return nullptr;
}

// The middle of the information panel's footer band (the panel's "more" / "upgrade" button).
eng::Vec2 panelFooter(GameLayer* layer) {
    // The layer's first child is taken as the panel on show, so the information layer must not be
    // empty here. Adding the layer's own position turns the panel's local point into one the tap
    // helper can use.
    eng::Node* panel = layer->getInfoLayer()->getChildren().front();
    return layer->getInfoLayer()->getPosition() + eng::Vec2(panel->getContentSize().width / 2, 45);
}

// One run of the parameterised test below. The two modes differ by 150 frames and by 5 s of
// restart value (36 against 31), which fits 30 frames a second and brings both to the same time
// left, so one expected score serves both.
struct RunningNextLevelCase {
    const char* name;
    int mode;
    int frames; // running frames before the press: about 20.52 s left
    // Seconds on the countdown straight after the press. No frame runs between the press and the
    // check, so it is compared as an exact float.
    float restart;
};

// GoogleTest finds this through argument-dependent lookup, so it has to stay in the namespace of
// the struct. Without it a failing case would be printed as raw bytes.
void PrintTo(const RunningNextLevelCase& c, std::ostream* os) {
    *os << c.name;
}

// Empty on purpose: TEST_P needs a fixture class carrying the parameter type, and each test builds
// its own application and screen.
class NextLevelWhileRunning : public testing::TestWithParam<RunningNextLevelCase> {};

} // namespace

// On a game that has not started, Next Level does the work of Play: the pause flag drops and the
// buttons swap. Level 1, a single wave in the queue and a score of 0 show that no second wave was
// called and no bonus paid.
TEST(GameCommand, NextLevelOnAFreshGameStartsItWithoutQueuing) {
    VELTRANE_START_HOST(app, screen(480, 320));
    GameScreen game(app);
    ASSERT_TRUE(game.open());
    game.chooseMode(1);
    GameLayer* layer = game.layer();
    game.nextLevel();
    EXPECT_FALSE(GameConfig::getInstance()->isPause());
    EXPECT_TRUE(GameLayerParts(layer).getBtnPause()->isVisible());
    EXPECT_FALSE(layer->getBtnPlay()->isVisible());
    EXPECT_EQ(game.board()->getLevel(), 1);
    EXPECT_EQ(game.board()->getWaveQueue().size(), 1u);
    EXPECT_EQ(layer->getScore(), 0);
    // The list is compared whole, so an added button click (sound_20) would fail as surely as a
    // missing cue.
    EXPECT_EQ(game.sounds(), std::vector<std::string>{"sound/sound_12.mp3"});
}

TEST_P(NextLevelWhileRunning, QueuesTheNextWaveForTwiceTheTimeLeft) {
    VELTRANE_START_HOST(app, screen(480, 320));
    GameScreen game(app);
    ASSERT_TRUE(game.open());
    game.chooseMode(GetParam().mode);
    game.play();
    GameLayer* layer = game.layer();
    game.frames(GetParam().frames);
    // Guards the bonus worked out below. Between 20.5 and 20.6 s, twice the time left lies from
    // 41.0 to 41.2, which gives 41 points in whole numbers. If the frame step or the starting
    // countdown changes, this stops the test before a misleading score failure.
    ASSERT_GE(layer->getCountdown(), 20.5f);
    ASSERT_LT(layer->getCountdown(), 20.6f);
    int score = layer->getScore();
    // Reading the sounds also empties the record, so this discarded call drops what the run has
    // played so far and leaves the later check with the press alone.
    game.sounds();
    game.nextLevel();
    EXPECT_EQ(game.board()->getLevel(), 2);
    EXPECT_EQ(layer->getLevelText(), "2");
    EXPECT_EQ(layer->getScore(), score + 41);
    EXPECT_EQ(layer->getScoreText(), std::to_string(score + 41));
    EXPECT_FLOAT_EQ(layer->getCountdown(), GetParam().restart);
    EXPECT_FALSE(GameConfig::getInstance()->isPause());
    EXPECT_EQ(game.sounds(), std::vector<std::string>{"sound/sound_12.mp3"});
}

INSTANTIATE_TEST_SUITE_P(Modes, NextLevelWhileRunning,
                         testing::Values(RunningNextLevelCase{"Easy", 1, 464, 36},
                                         RunningNextLevelCase{"Medium", 2, 314, 31}),
                         [](const testing::TestParamInfo<RunningNextLevelCase>& info) {
                             // Becomes the last part of the test's name, as in
                             // Modes/NextLevelWhileRunning.QueuesTheNextWaveForTwiceTheTimeLeft/Easy.
                             // GoogleTest accepts letters, digits and underscores here, and the
                             // names must be unique.
                             return info.param.name;
                         });

TEST(GameCommand, NextLevelWhilePausedQueuesAndStaysPausedPastTheFirstLevel) {
    VELTRANE_START_HOST(app, screen(480, 320));
    GameScreen game(app);
    ASSERT_TRUE(game.open());
    game.chooseMode(2);
    game.play();
    game.frames(30);
    GameLayer* layer = game.layer();
    // Paused in the first level it counts as a fresh game: Next Level starts it.
    layer->menuPauseCallback(nullptr);
    layer->menuNextLvCallback(nullptr);
    EXPECT_EQ(game.board()->getLevel(), 1);
    EXPECT_FALSE(GameConfig::getInstance()->isPause());
    // The game runs now, so this press queues level 2 and restarts the countdown at Medium's 31 s.
    // No frame follows before the next press, so all 31 s are still left then and the bonus is 2 *
    // 31 = 62.
    layer->menuNextLvCallback(nullptr);
    ASSERT_EQ(game.board()->getLevel(), 2);
    layer->menuPauseCallback(nullptr);
    int score = layer->getScore();
    layer->menuNextLvCallback(nullptr);
    EXPECT_EQ(game.board()->getLevel(), 3);
    EXPECT_EQ(layer->getScore(), score + 62) << "twice the 31 s left";
    EXPECT_TRUE(GameConfig::getInstance()->isPause());
}

TEST(GameCommand, PauseOpensTheMenuAndItsResumeCountsDownBackIntoTheGame) {
    VELTRANE_START_HOST(app, screen(480, 320));
    GameScreen game(app);
    ASSERT_TRUE(game.open());
    game.chooseMode(1);
    game.play();
    // Play and Pause make the same click, so the record is emptied between them; otherwise the
    // later check could not tell which button made it.
    EXPECT_EQ(game.sounds(), std::vector<std::string>{"sound/sound_20.mp3"});
    game.frames(10);
    game.tapNode(GameLayerParts(game.layer()).getBtnPause());
    EXPECT_TRUE(GameConfig::getInstance()->isPause());
    EXPECT_TRUE(game.layer()->getBtnPlay()->isVisible());
    EXPECT_EQ(game.dialogs(), std::vector<std::string>{"PopupMenu"});
    EXPECT_EQ(game.sounds(), std::vector<std::string>{"sound/sound_20.mp3"});
    // Resume Game, at (366, 765) on the menu.
    game.tap(eng::Vec2(366 + 90, 765 + 90));
    // The two waits bracket the resume countdown: still paused after 60 frames, running by 100.
    // The exact frame is left open.
    game.frames(60);
    EXPECT_TRUE(GameConfig::getInstance()->isPause()) << "still counting down";
    game.frames(40);
    EXPECT_FALSE(GameConfig::getInstance()->isPause());
    EXPECT_TRUE(game.dialogs().empty());
}

TEST(GameCommand, PlayAfterTheResultIsClosedOpensTheMenuWithoutResume) {
    VELTRANE_START_HOST(app, screen(480, 320));
    GameScreen game(app);
    ASSERT_TRUE(game.open());
    game.chooseMode(3);
    game.play();
    GameLayer* layer = game.layer();
    // Takes the lives through the game's own callback rather than by letting creeps through. After
    // twenty calls exactly one result dialog may be open.
    for (int i = 0; i < 20; ++i) {
        layer->onRemoveLive();
    }
    ASSERT_EQ(game.dialogs(), std::vector<std::string>{"PopupWinLose"});
    game.tap(DIALOG_CLOSE);
    EXPECT_TRUE(game.dialogs().empty());
    EXPECT_TRUE(layer->getIsClosed());
    EXPECT_FALSE(layer->getBtnNextLevel()->isEnabled());
    EXPECT_FALSE(GameLayerParts(layer).getCellFrame()->isVisible());
    // With exactly one child, the front one must be the summary, and no tower panel is left
    // beneath it.
    ASSERT_EQ(layer->getInfoLayer()->getChildrenCount(), 1u);
    auto* summary = dynamic_cast<WinLoseInfo*>(layer->getInfoLayer()->getChildren().front());
    ASSERT_NE(summary, nullptr);
    EXPECT_FALSE(summary->isWin()) << "no life left";

    // The board ignores touches now.
    game.tap(GameScreen::corner(8, 8));
    // The same cell takes a tower at the end of this test, so it is the closed game that refuses
    // the touch here, not the place.
    EXPECT_EQ(game.towerCount(), 0u);
    game.sounds();
    game.play();
    EXPECT_EQ(game.sounds(), std::vector<std::string>{"sound/sound_20.mp3"});
    EXPECT_TRUE(GameConfig::getInstance()->isPause());
    ASSERT_EQ(game.dialogs(), std::vector<std::string>{"PopupMenu"});
    auto* menu = dialogOf<PopupMenu>(game);
    ASSERT_NE(menu, nullptr);
    EXPECT_FALSE(menu->getResumeButton()->isEnabled());

    // New Game from there, then a mode: a fresh game accepts touches again.
    game.tap(eng::Vec2(800 + 90, 765 + 90));
    ASSERT_EQ(game.dialogs(), std::vector<std::string>{"PopupChooseMode"});
    game.chooseMode(1);
    EXPECT_FALSE(layer->getIsClosed());
    EXPECT_TRUE(layer->getBtnNextLevel()->isEnabled());
    EXPECT_EQ(layer->getInfoLayer()->getChildren().front()->getName(), "TowerInfo");
    EXPECT_TRUE(game.build(0, 8, 8));
}

// Wins by calling the action directly, without playing a wave, so the test covers what closing the
// dialog does and not how a win is detected.
TEST(GameCommand, ClosingAWonResultShowsTheWinSummary) {
    VELTRANE_START_HOST(app, screen(480, 320));
    GameScreen game(app);
    ASSERT_TRUE(game.open());
    game.chooseMode(1);
    GameLayer* layer = game.layer();
    layer->actionWin();
    ASSERT_EQ(game.dialogs(), std::vector<std::string>{"PopupWinLose"});
    game.tap(DIALOG_CLOSE);
    auto* summary = dynamic_cast<WinLoseInfo*>(layer->getInfoLayer()->getChildren().front());
    ASSERT_NE(summary, nullptr);
    EXPECT_TRUE(summary->isWin());
    EXPECT_FALSE(GameLayerParts(layer).getRangeNode()->isVisible());
}

// The tower and the 60 frames give Replay something to undo. Gold, countdown, board and pause flag
// must all return to the start of mode 2, not just the dialog go away.
TEST(GameCommand, ReplayStartsTheSameModeAgain) {
    VELTRANE_START_HOST(app, screen(480, 320));
    GameScreen game(app);
    ASSERT_TRUE(game.open());
    game.chooseMode(2);
    game.play();
    GameLayer* layer = game.layer();
    ASSERT_TRUE(game.build(0, 8, 8));
    game.frames(60);
    layer->actionLose();
    // Replay, at (255, 124) on the dialog.
    game.tap(eng::Vec2(255 + 90, 124 + 90));
    EXPECT_TRUE(game.dialogs().empty());
    EXPECT_EQ(layer->getMode(), 2);
    EXPECT_EQ(layer->getGold(), 80);
    EXPECT_EQ(layer->getCountdownText(), "30");
    EXPECT_EQ(game.towerCount(), 0u);
    EXPECT_TRUE(GameConfig::getInstance()->isPause());
    EXPECT_FALSE(GameLayerParts(layer).isResultShown());
}

TEST(GameCommand, TheGuideFromAPausedGameLeavesItPausedAndFromARunningOneResumesIt) {
    VELTRANE_START_HOST(app, screen(480, 320));
    GameScreen game(app);
    ASSERT_TRUE(game.open());
    game.chooseMode(1);
    GameLayer* layer = game.layer();
    game.tap(panelFooter(layer)); // "more" on the palette panel
    ASSERT_EQ(game.dialogs(), std::vector<std::string>{"PopupMore"});
    // No weapon has been picked yet, so the guide opens at its first entry; after the Dart is
    // tapped below, it opens at index 2, the number the palette uses for it.
    EXPECT_EQ(dialogOf<PopupMore>(game)->getIndex(), 0);
    game.tap(DIALOG_CLOSE);
    EXPECT_TRUE(game.dialogs().empty());
    EXPECT_TRUE(GameConfig::getInstance()->isPause());
    EXPECT_TRUE(layer->getBtnPlay()->isVisible());

    game.play();
    game.frames(10);
    // The Dart's palette panel, then its "more".
    const eng::Rect& dart = layer->getWeaponRect(2);
    game.tap(dart.origin + eng::Vec2(90, 90));
    game.tap(panelFooter(layer));
    ASSERT_EQ(game.dialogs(), std::vector<std::string>{"PopupMore"});
    EXPECT_EQ(dialogOf<PopupMore>(game)->getIndex(), 2);
    EXPECT_TRUE(GameConfig::getInstance()->isPause());
    game.tap(DIALOG_CLOSE);
    // Closing the guide over a running game resumes through a countdown, so the check has to wait;
    // 100 frames are also enough in the Resume Game test.
    game.frames(100);
    EXPECT_TRUE(game.dialogs().empty());
    EXPECT_FALSE(GameConfig::getInstance()->isPause());
    EXPECT_TRUE(GameLayerParts(layer).getBtnPause()->isVisible());
}

TEST(GameCommand, AnUpgradeBoughtWhilePausedShowsTheSalePriceAndRangeOfTheNewLevel) {
    VELTRANE_START_HOST(app, screen(480, 320));
    GameScreen game(app);
    ASSERT_TRUE(game.open());
    game.chooseMode(1);
    GameLayer* layer = game.layer();
    // Dart: level 0 costs 20 with range 270, level 1 costs 35 with range 300.
    ASSERT_TRUE(game.build(2, 10, 10));
    game.frames(20);
    game.tap(GameScreen::corner(10, 10));
    ASSERT_EQ(layer->getTouchState(), 3);
    EXPECT_EQ(layer->getSellHintText(), "                      for $15");
    const auto& shapes = GameLayerParts(layer).getRangeNode()->getShapes();
    // A single shape means the range circle is redrawn from empty. After the upgrade the same
    // count shows that the 270 circle was replaced, not joined by the 300 one.
    ASSERT_EQ(shapes.size(), 1u);
    EXPECT_FLOAT_EQ(shapes.front().radius, 270);
    game.frames(20);

    game.tap(panelFooter(layer)); // "upgrade" on the tower's panel
    Entity* tower = game.towerAt(10, 10);
    // While paused the level rises at once, with no frame run after the tap; a running game goes
    // through the upgrade timer instead.
    ASSERT_EQ(tower->getComponent<TowerComponent>()->getLevel(), 1);
    EXPECT_EQ(layer->getGold(), 80 - 35);
    // Both hints fit three quarters of the current level's cost in whole dollars: 20 gives 15, and
    // 35 gives 26.25, shown as 26. The first level's 20 no longer counts.
    EXPECT_EQ(layer->getSellHintText(), "                      for $26");
    ASSERT_EQ(GameLayerParts(layer).getRangeNode()->getShapes().size(), 1u);
    EXPECT_FLOAT_EQ(GameLayerParts(layer).getRangeNode()->getShapes().front().radius, 300);
    EXPECT_FALSE(GameLayerParts(layer).getLblSold()->isVisible());

    // What the hint offers is what the sale pays.
    game.frames(20);
    layer->menuSellCallback(nullptr);
    // The build left 80, the upgrade takes 35 and the sale returns 26, so 71 remain.
    EXPECT_EQ(layer->getGold(), 80 - 35 + 26);
}

TEST(GameCommand, AnUpgradeBoughtWhileRunningChangesOnlyTheGoldUntilItCompletes) {
    VELTRANE_START_HOST(app, screen(480, 320));
    GameScreen game(app);
    ASSERT_TRUE(game.open());
    game.chooseMode(1);
    GameLayer* layer = game.layer();
    ASSERT_TRUE(game.build(2, 10, 10));
    game.frames(20);
    game.tap(GameScreen::corner(10, 10));
    game.play();
    game.frames(20);
    game.tap(panelFooter(layer));
    Entity* tower = game.towerAt(10, 10);
    // The upgrade is pending: its 35 gold is already paid, yet level, sale price and range stay
    // those of level 0 until the timer ends. A sale in between is therefore still offered at $15.
    EXPECT_TRUE(tower->getComponent<UpgradeComponent>()->getIsUpgrade());
    EXPECT_EQ(tower->getComponent<TowerComponent>()->getLevel(), 0);
    EXPECT_EQ(layer->getGold(), 45);
    EXPECT_EQ(layer->getSellHintText(), "                      for $15");
    // 1.5 s later the timer raises the level and the panel reports it: the hint follows.
    game.frames(60);
    // Read through the pointer taken before the wait, so the test relies on the upgrade changing
    // the same entity in place.
    ASSERT_EQ(tower->getComponent<TowerComponent>()->getLevel(), 1);
    EXPECT_EQ(layer->getSellHintText(), "                      for $26");
    EXPECT_FLOAT_EQ(GameLayerParts(layer).getRangeNode()->getShapes().front().radius, 300);
}

TEST(GameCommand, TheBackgroundPausesARunningGameBehindTheMenuOnly) {
    VELTRANE_START_HOST(app, screen(480, 320));
    GameScreen game(app);
    ASSERT_TRUE(game.open());
    game.chooseMode(1);
    GameLayer* layer = game.layer();
    // A drag cut off by the background is forgotten, and what it showed is put away.
    game.down(GameScreen::corner(8, 8));
    // Moving one cell on turns the press into a drag, which disables the command buttons. No
    // release is ever sent, so the trip to the background alone has to end the drag and enable
    // them again.
    game.move(GameScreen::corner(9, 9));
    ASSERT_TRUE(GameLayerParts(layer).isTouching());
    ASSERT_FALSE(GameLayerParts(layer).getMenu()->isEnabled());
    app.host().enterBackground();
    app.host().enterForeground();
    EXPECT_FALSE(GameLayerParts(layer).isTouching());
    EXPECT_TRUE(GameLayerParts(layer).getMenu()->isEnabled()) << "the buttons work again";
    EXPECT_FALSE(GameLayerParts(layer).getDragWeapon()->isVisible());
    EXPECT_FALSE(GameLayerParts(layer).getRowBar()->isVisible());
    EXPECT_FALSE(GameLayerParts(layer).getRangeNode()->isVisible());
    EXPECT_TRUE(layer->getInfoLayer()->isVisible());
    game.frames(1);
    EXPECT_FALSE(GameLayerParts(layer).getSnapshot()->isVisible()) << "no snapshot is pending";
    EXPECT_TRUE(game.dialogs().empty()) << "a paused game opens no menu";

    game.play();
    game.frames(10);
    app.host().enterBackground();
    game.frames(5);
    app.host().enterForeground();
    EXPECT_TRUE(GameConfig::getInstance()->isPause());
    EXPECT_EQ(game.dialogs(), std::vector<std::string>{"PopupMenu"});
    EXPECT_TRUE(layer->getBtnPlay()->isVisible());

    // After the game is closed, coming back opens nothing.
    layer->actionLose();
    game.tap(DIALOG_CLOSE); // closes the result, which covers the menu
    ASSERT_TRUE(layer->getIsClosed());
    // The pause menu may still lie under the closed result, so the list is compared with itself
    // before and after instead of with an empty one.
    std::vector<std::string> before = game.dialogs();
    app.host().enterBackground();
    app.host().enterForeground();
    EXPECT_EQ(game.dialogs(), before);
}
