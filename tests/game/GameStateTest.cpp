// The game screen's state through the real application: a new game's starting values, the
// countdown and the automatic next wave, the last wave, the palette's affordability, and the
// kill and escape callbacks that end a game.

#include <ostream>

#include <gtest/gtest.h>

#include "engine/Sprite.h"

#include "GameScreen.h"
#include "game/Snapshot.h"
#include "panels/TowerInfo.h"

using gametest::GameScreen;
using gametest::screen;

namespace {

// One chooser button, with mode counted from 1, and the countdown text expected for a new game in
// that mode.
struct NewGameCase {
    const char* name;
    int mode;
    const char* countdown;
};

// Makes GoogleTest print the case by its name in failure messages.
void PrintTo(const NewGameCase& c, std::ostream* os) {
    *os << c.name;
}

// Carries the parameter and nothing else; the host and the game screen are created in the test
// body.
class NewGame : public testing::TestWithParam<NewGameCase> {};

} // namespace

// Lives, gold, score and level are written as literals because they are expected to be the same in
// the three modes. The countdown is the value that differs, so it comes from the parameter.
TEST_P(NewGame, WaitsPausedWithTheStartingValues) {
    VELTRANE_START_HOST(app, screen(480, 320));
    GameScreen game(app);
    ASSERT_TRUE(game.open());
    // Opening the screen marks the help as read, so the chooser is the one dialog left.
    ASSERT_EQ(game.dialogs(), std::vector<std::string>{"PopupChooseMode"});
    game.chooseMode(GetParam().mode);

    GameLayer* layer = game.layer();
    EXPECT_EQ(layer->getMode(), GetParam().mode);
    EXPECT_EQ(layer->getCountdownText(), GetParam().countdown);
    EXPECT_EQ(layer->getLivesText(), "20");
    EXPECT_EQ(layer->getGoldText(), "80");
    EXPECT_EQ(layer->getScoreText(), "0");
    EXPECT_EQ(layer->getLevelText(), "1");
    EXPECT_EQ(layer->getNextLevelText(), "Next Level");
    EXPECT_TRUE(GameConfig::getInstance()->isPause());
    EXPECT_TRUE(layer->getBtnPlay()->isVisible());
    EXPECT_FALSE(GameLayerParts(layer).getBtnPause()->isVisible());
    EXPECT_TRUE(game.dialogs().empty());
    // Waiting for Play: nothing runs.
    game.frames(60);
    // The 60 frames are two seconds of game time. A running game would have lowered the countdown,
    // whose first change comes on frame 30.
    EXPECT_EQ(layer->getCountdownText(), GetParam().countdown);
    EXPECT_TRUE(game.creeps().empty());
}

// The suffix function gives test names such as
// Modes/NewGame.WaitsPausedWithTheStartingValues/Easy.
INSTANTIATE_TEST_SUITE_P(Modes, NewGame,
                         testing::Values(NewGameCase{"Easy", 1, "35"}, NewGameCase{"Medium", 2, "30"},
                                         NewGameCase{"Hard", 3, "30"}),
                         [](const testing::TestParamInfo<NewGameCase>& info) { return info.param.name; });

// Covers the start that the other tests skip, with the help page not yet read.
TEST(GameState, FirstRunShowsTheHelpOverTheChooserAndTheScreenWaitsWithItsMarkersHidden) {
    VELTRANE_START_HOST(app, screen(480, 320));
    // Goes to the game scene directly instead of calling open(), which would set the flag that
    // keeps the help closed.
    ASSERT_TRUE(app.untilGame());
    GameScreen game(app);
    GameLayer* layer = game.layer();
    ASSERT_NE(layer, nullptr);
    // The comparison includes the order: chooser first, then help.
    EXPECT_EQ(game.dialogs(), (std::vector<std::string>{"PopupChooseMode", "PopupHelp"}));
    // Mode 0 means that nothing has been chosen yet; the chooser's buttons set 1 to 3.
    EXPECT_EQ(layer->getMode(), 0);
    EXPECT_TRUE(GameConfig::getInstance()->isPause());
    for (const eng::Node* hidden : {static_cast<const eng::Node*>(GameLayerParts(layer).getBtnSell()),
                                    static_cast<const eng::Node*>(GameLayerParts(layer).getBtnPause()),
                                    static_cast<const eng::Node*>(GameLayerParts(layer).getLblSold()),
                                    static_cast<const eng::Node*>(GameLayerParts(layer).getSnapshot()),
                                    static_cast<const eng::Node*>(GameLayerParts(layer).getRowBar()),
                                    static_cast<const eng::Node*>(GameLayerParts(layer).getColBar()),
                                    static_cast<const eng::Node*>(GameLayerParts(layer).getRowBarInvalid()),
                                    static_cast<const eng::Node*>(GameLayerParts(layer).getColBarInvalid()),
                                    static_cast<const eng::Node*>(GameLayerParts(layer).getRangeNode()),
                                    static_cast<const eng::Node*>(GameLayerParts(layer).getDragWeapon())}) {
        EXPECT_FALSE(hidden->isVisible());
    }
    EXPECT_TRUE(layer->getBtnPlay()->isVisible());
    EXPECT_EQ(GameLayerParts(layer).getWeaponFrame()->getPosition(), layer->getWeaponIcon(0)->getPosition());
    // Fatal because front() on an empty list of children would be undefined behaviour.
    ASSERT_EQ(layer->getInfoLayer()->getChildrenCount(), 1u);
    auto* info = dynamic_cast<TowerInfo*>(layer->getInfoLayer()->getChildren().front());
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(info->getState(), 1);
    EXPECT_EQ(info->getGold(), 0);
    // The dialogs cover the board: a touch there changes nothing.
    game.tap(GameScreen::corner(8, 8));
    // No touch was started, and the tap left no touch marked as still held.
    EXPECT_EQ(layer->getTouchState(), 0);
    EXPECT_FALSE(GameLayerParts(layer).isTouching());
}

// The countdown starts at 35.99 s and the label shows its integer part. After 29 frames 35.99 - 29
// / 30 is about 35.02, still "35"; after 30 frames it is 34.99, which shows "34". The caption
// changes in that same frame.
TEST(GameState, CountdownFirstChangesOnThe30thRunningFrameWithTheBonusCaption) {
    VELTRANE_START_HOST(app, screen(480, 320));
    GameScreen game(app);
    ASSERT_TRUE(game.open());
    game.chooseMode(1);
    game.play();
    GameLayer* layer = game.layer();
    game.frames(29);
    EXPECT_EQ(layer->getCountdownText(), "35");
    EXPECT_EQ(layer->getNextLevelText(), "Next Level");
    game.frames(1);
    EXPECT_EQ(layer->getCountdownText(), "34");
    EXPECT_EQ(layer->getNextLevelText(), "Next Lv +69");
}

TEST(GameState, CountdownBelowOneSecondQueuesTheNextWaveAndRestarts) {
    VELTRANE_START_HOST(app, screen(480, 320));
    GameScreen game(app);
    ASSERT_TRUE(game.open());
    game.chooseMode(1);
    game.play();
    GameLayer* layer = game.layer();
    // 35.99 s: the integer part reaches 0 on frame 1050 (the first wave's ten creeps cost ten
    // lives meanwhile, not all of them).
    game.frames(1049);
    EXPECT_EQ(layer->getCountdownText(), "1");
    EXPECT_EQ(layer->getLevelText(), "1");
    game.frames(1);
    // The wave is queued in the very frame in which the countdown drops below one second, without
    // a button press.
    EXPECT_EQ(game.board()->getLevel(), 2);
    EXPECT_EQ(layer->getLevelText(), "2");
    EXPECT_FLOAT_EQ(layer->getCountdown(), 36);
    // The countdown is already back at 36 while the label still holds the old text. The next frame
    // brings it to about 35.97, so the label goes from "1" straight to "35" and shows neither 0
    // nor 36.
    EXPECT_EQ(layer->getCountdownText(), "1") << "the label skips the 0";
    game.frames(1);
    EXPECT_EQ(layer->getCountdownText(), "35");
}

// Reaches the last level by button presses alone, with no frames in between, so the countdown has
// no time to queue a wave itself.
TEST(GameState, AfterTheLastWaveTheCaptionNamesTheLevelCountAndNextLevelIsDisabled) {
    VELTRANE_START_HOST(app, screen(480, 320));
    GameScreen game(app);
    ASSERT_TRUE(game.open());
    game.chooseMode(1);
    game.play();
    GameLayer* layer = game.layer();
    // A new game stands at level 1, so 49 presses lead to level 50.
    for (int i = 0; i < 49; ++i) {
        game.nextLevel();
    }
    ASSERT_EQ(game.board()->getLevel(), 50);
    int score = layer->getScore();
    // The countdown label and the caption are checked after one frame, which gives the layer's
    // per-frame step a chance to notice the last level.
    game.frames(1);
    EXPECT_EQ(layer->getCountdownText(), "0");
    EXPECT_FLOAT_EQ(layer->getCountdown(), 0);
    EXPECT_EQ(layer->getNextLevelText(), "Level 50");
    EXPECT_FALSE(layer->getBtnNextLevel()->isEnabled());
    // Calls the handler directly, past the disabled button, to show that the handler itself
    // refuses to go beyond the last level. The unchanged score shows that no bonus is paid either.
    layer->menuNextLvCallback(nullptr);
    EXPECT_EQ(game.board()->getLevel(), 50);
    EXPECT_EQ(layer->getScore(), score);

    // A new game gives the caption and the button back.
    layer->onNewGame();
    // This taps the chooser's button, so it relies on onNewGame() having brought the chooser up
    // again.
    game.chooseMode(2);
    EXPECT_EQ(layer->getNextLevelText(), "Next Level");
    EXPECT_TRUE(layer->getBtnNextLevel()->isEnabled());
}

// Spends the starting 80 gold step by step and checks after each purchase which buttons look
// disabled. Play is not pressed, so no kills can add gold and the sums stay exact.
TEST(GameState, PaletteBackgroundsShowWhatTheGoldCannotBuy) {
    VELTRANE_START_HOST(app, screen(480, 320));
    GameScreen game(app);
    ASSERT_TRUE(game.open());
    game.chooseMode(1);
    GameLayer* layer = game.layer();
    // The gold is what remains after the purchase, and the flags are indexed by tower type.
    struct Step {
        int type, row, col; // a tower to build first
        int gold;
        bool disabled[6];
    };
    // Level-0 costs: 5, 15, 20, 50, 50, 30.
    const Step steps[] = {
        {0, 4, 4, 75, {false, false, false, false, false, false}},
        {0, 4, 8, 70, {false, false, false, false, false, false}},
        {2, 4, 12, 50, {false, false, false, false, false, false}},
        {1, 8, 4, 35, {false, false, false, true, true, false}},
        {1, 8, 8, 20, {false, false, false, true, true, true}},
        {0, 8, 12, 15, {false, false, true, true, true, true}},
        {1, 12, 4, 0, {true, true, true, true, true, true}},
    };
    // The amounts run 80, 75, 70, 50, 35, 20, 15, 0. Several of them equal a price exactly: with
    // 50 left the 50-gold towers are still on offer, and with 20 left the 20-gold one is. Having
    // just enough therefore counts as affordable, and a button turns off only below its price.
    for (const Step& step : steps) {
        SCOPED_TRACE(step.gold);
        ASSERT_TRUE(game.build(step.type, step.row, step.col));
        ASSERT_EQ(layer->getGold(), step.gold);
        EXPECT_EQ(layer->getGoldText(), std::to_string(step.gold));
        for (int t = 0; t < 6; ++t) {
            EXPECT_EQ(layer->getWeaponBg(t)->getSpriteFrameName(),
                      step.disabled[t] ? "weapon_bg_big_disable.png" : "weapon_bg_big.png")
                << "type " << t;
        }
    }
    // With too little gold a touch on a free spot starts nothing.
    game.down(GameScreen::corner(16, 16));
    // Checked while the finger is still down, because a drag would show its ghost at this point
    // and not after the release.
    EXPECT_EQ(layer->getTouchState(), 0);
    EXPECT_FALSE(GameLayerParts(layer).getDragWeapon()->isVisible());
    game.up(GameScreen::corner(16, 16));
    // Seven steps built seven towers, and the refused touch added none.
    EXPECT_EQ(game.towerCount(), 7u);
}

TEST(GameState, KillsPayGoldAndScoreAndReachThePanel) {
    VELTRANE_START_HOST(app, screen(480, 320));
    GameScreen game(app);
    ASSERT_TRUE(game.open());
    game.chooseMode(1);
    GameLayer* layer = game.layer();
    // Type 2 costs 20, so 80 - 20 leaves 60.
    ASSERT_TRUE(game.build(2, 10, 10)); // 60 gold left
    // Selecting the tower makes the panel show its information, including the gold that the next
    // checks read.
    game.tap(GameScreen::corner(10, 10));
    auto* info = dynamic_cast<TowerInfo*>(layer->getInfoLayer()->getChildByName("TowerInfo"));
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(info->getGold(), 60);
    // Calls the kill callback directly, so the amount is known and no creep has to die. The same 7
    // goes to gold, 60 + 7 = 67, and to the score, 0 + 7 = 7.
    layer->onAddGold(7);
    EXPECT_EQ(layer->getGold(), 67);
    EXPECT_EQ(layer->getScore(), 7);
    EXPECT_EQ(layer->getScoreText(), "7");
    // Reads the panel through the pointer taken before the callback, so the open panel has to be
    // updated in place and not replaced.
    EXPECT_EQ(info->getGold(), 67);
    EXPECT_TRUE(game.dialogs().empty()) << "a kill in the first level ends nothing";
}

// Loses a real game by letting creeps escape, then keeps calling the escape callback to check that
// the result is shown once.
TEST(GameState, EscapesCostLivesAndTheLastOneLosesOnce) {
    VELTRANE_START_HOST(app, screen(480, 320));
    GameScreen game(app);
    ASSERT_TRUE(game.open());
    game.chooseMode(1);
    game.play();
    GameLayer* layer = game.layer();
    // Every wave at once and no tower: the creeps walk through.
    for (int i = 0; i < 10; ++i) {
        // Ten presses queue waves 2 to 11 on top of the first, which alone has ten creeps and
        // could not use up the 20 lives.
        game.nextLevel();
    }
    int frames = 0;
    // Advances one frame at a time to stop right after the losing one. The limit of 4000 frames,
    // about 133 s of game time, keeps a game that is never lost from hanging the test.
    while (layer->getLives() > 0 && frames < 4000) {
        game.frames(1);
        ++frames;
    }
    // Not an equality, because several creeps may escape in the same frame and take the count
    // below zero.
    ASSERT_LE(layer->getLives(), 0) << "after " << frames << " frames";
    EXPECT_EQ(layer->getLivesText(), "0");
    EXPECT_EQ(game.dialogs(), std::vector<std::string>{"PopupWinLose"});
    EXPECT_TRUE(GameConfig::getInstance()->isPause());
    EXPECT_TRUE(GameLayerParts(layer).isResultShown());
    // Creeps still on their way out in the losing frame, or later: the count goes below zero,
    // the label and the dialogs stay.
    int lives = layer->getLives();
    // Goes through the callback directly because the game is paused and its creeps no longer move.
    // From 0 lives the two calls lead to -2, while the label stays at "0".
    layer->onRemoveLive();
    layer->onRemoveLive();
    EXPECT_EQ(layer->getLives(), lives - 2);
    EXPECT_EQ(layer->getLivesText(), "0");
    EXPECT_EQ(game.dialogs(), std::vector<std::string>{"PopupWinLose"});
    // Lets the per-frame step run as well, since it has its own end-of-game check that must not
    // open a second result.
    game.frames(30);
    EXPECT_EQ(game.dialogs(), std::vector<std::string>{"PopupWinLose"});
}
