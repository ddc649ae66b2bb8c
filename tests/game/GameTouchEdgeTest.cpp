// Touches that do not end the ordinary way: a touch the engine cancels (its up was lost), a finger
// held on the board while another finger closes the result or starts a new game, and random
// touches of several fingers anywhere at any time, with frames, the background and dialogs between.

#include <random>

#include <gtest/gtest.h>

#include "engine/Menu.h"

#include "GameScreen.h"
#include "game/Snapshot.h"

using gametest::GameScreen;
using gametest::screen;

namespace {

eng::EventDispatcher& dispatcher() {
    return eng::Director::getInstance()->getEventDispatcher();
}

// Nothing of a drag is left on screen and the command buttons react.
void expectNoDragShown(GameLayer* layer) {
    EXPECT_FALSE(GameLayerParts(layer).getDragWeapon()->isVisible());
    for (eng::Node* bar :
         {GameLayerParts(layer).getRowBar(), GameLayerParts(layer).getColBar(),
          GameLayerParts(layer).getRowBarInvalid(), GameLayerParts(layer).getColBarInvalid()}) {
        EXPECT_FALSE(bar->isVisible());
    }
    EXPECT_FALSE(GameLayerParts(layer).getSnapshot()->isVisible());
    EXPECT_TRUE(layer->getInfoLayer()->isVisible());
    EXPECT_TRUE(GameLayerParts(layer).getMenu()->isEnabled());
}

} // namespace

TEST(GameTouchEdge, ACancelledTouchIsForgottenAndTheNextOneIsClaimed) {
    VELTRANE_START_HOST(app, screen(480, 320));
    GameScreen game(app);
    ASSERT_TRUE(game.open());
    game.chooseMode(1);
    GameLayer* layer = game.layer();
    const eng::Vec2 spot = GameScreen::corner(8, 8);
    game.down(spot);
    game.move(GameScreen::corner(9, 9));
    game.frames(1);
    ASSERT_TRUE(GameLayerParts(layer).getSnapshot()->isVisible());
    ASSERT_FALSE(GameLayerParts(layer).getMenu()->isEnabled());
    game.sounds();

    // A second down on the same id: the engine cancels the first touch, whose up was lost.
    const eng::Rect& squirt = layer->getWeaponRect(1);
    game.down(squirt.origin + eng::Vec2(90, 90));
    EXPECT_EQ(layer->getTouchState(), 2) << "the new touch reached the palette";
    EXPECT_EQ(layer->getWeaponSelected(), 1);
    game.up(squirt.origin + eng::Vec2(90, 90));
    EXPECT_FALSE(GameLayerParts(layer).isTouching());
    expectNoDragShown(layer);
    EXPECT_EQ(game.towerCount(), 0u) << "a cancelled placement builds nothing";
    EXPECT_TRUE(game.sounds().empty());
}

// Finger 1 taps a point in game-layer units.
void tapSecondFinger(TestHost& app, eng::Vec2 p) {
    eng::Vec2 s = app.host().designToScreen(p);
    dispatcher().dispatchTouchBegan(1, s);
    dispatcher().dispatchTouchEnded(1, s);
}

// Finger 0 stays on the board, placing a tower, while finger 1 ends the game through the result
// dialog and starts the next one; finger 0 is lifted before or after the new game starts.
struct HeldFingerCase {
    const char* name;
    bool closeFirst; // close the result, then a new game from the chooser; else Replay
    bool liftBeforeNewGame;
};

void PrintTo(const HeldFingerCase& c, std::ostream* out) {
    *out << c.name;
}

class HeldFinger : public testing::TestWithParam<HeldFingerCase> {};

TEST_P(HeldFinger, LeavesTheNextGameFreeToTouch) {
    const HeldFingerCase& c = GetParam();
    VELTRANE_START_HOST(app, screen(480, 320));
    GameScreen game(app);
    ASSERT_TRUE(game.open());
    game.chooseMode(2);
    game.play();
    GameLayer* layer = game.layer();
    game.down(GameScreen::corner(8, 8));
    game.move(GameScreen::corner(10, 10));
    game.frames(1);
    ASSERT_EQ(layer->getTouchState(), 1);
    layer->actionLose();
    ASSERT_EQ(game.dialogs(), std::vector<std::string>{"PopupWinLose"});

    if (c.closeFirst) {
        tapSecondFinger(app, gametest::DIALOG_CLOSE);
        ASSERT_TRUE(layer->getIsClosed());
    }
    if (c.liftBeforeNewGame) {
        game.up(GameScreen::corner(10, 10));
    }
    if (c.closeFirst) {
        layer->onNewGame(); // what New Game in the reduced pause menu does
        tapSecondFinger(app, gametest::modeButton(1));
    } else {
        tapSecondFinger(app, gametest::DIALOG_CLOSE + eng::Vec2(255 - 1115, 124 - 946)); // Replay
    }
    ASSERT_TRUE(game.dialogs().empty());
    ASSERT_FALSE(layer->getIsClosed());
    game.frames(1);
    if (!c.liftBeforeNewGame) {
        game.up(GameScreen::corner(10, 10));
    }
    game.frames(1);

    EXPECT_FALSE(GameLayerParts(layer).isTouching());
    expectNoDragShown(layer);
    EXPECT_EQ(game.towerCount(), 0u);
    EXPECT_TRUE(game.build(0, 12, 12)) << "the new game takes touches";
}

const HeldFingerCase kHeldFingerCases[] = {
    {"CloseLiftThenNewGame", true, true},
    {"CloseNewGameThenLift", true, false},
    {"ReplayThenLift", false, false},
};

INSTANTIATE_TEST_SUITE_P(Ways, HeldFinger, testing::ValuesIn(kHeldFingerCases),
                         [](const testing::TestParamInfo<HeldFingerCase>& info) { return info.param.name; });

TEST(GameTouchEdge, RandomTouchesOfSeveralFingersAnywhereAnyTime) {
    VELTRANE_START_HOST(app, screen(480, 320));
    GameScreen game(app);
    ASSERT_TRUE(game.open());
    game.chooseMode(3);
    GameLayer* layer = game.layer();
    std::mt19937 rng(20261222);
    auto pick = [&rng](int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng); };
    auto anywhere = [&]() {
        // Mostly where the game reacts (board, palette, sell zone), sometimes past the layer's edges.
        std::vector<Entity*> creeps = game.creeps();
        switch (pick(5)) {
        case 4:
            if (!creeps.empty()) {
                if (auto* render =
                        creeps[pick(static_cast<int>(creeps.size()))]->getComponent<RenderComponent>()) {
                    return render->getSprite()->getPosition() + GameLayer::padding;
                }
            }
            [[fallthrough]];
        case 0:
            return eng::Vec2(static_cast<float>(pick(2200) - 140), static_cast<float>(pick(1500) - 110));
        case 1:
            return layer->getWeaponRect(pick(6)).origin + eng::Vec2(90, 90);
        case 2:
            return GameLayer::rcSellArea.origin + eng::Vec2(static_cast<float>(pick(485)), 70);
        default:
            return GameLayer::rcBoard.origin +
                   eng::Vec2(static_cast<float>(pick(1170)), static_cast<float>(pick(990)));
        }
    };
    for (int step = 0; step < 6000; ++step) {
        SCOPED_TRACE(step);
        int finger = pick(4) == 0 ? 1 + pick(2) : 0;
        eng::Vec2 s = app.host().designToScreen(anywhere());
        switch (pick(24)) {
        case 0:
        case 1:
        case 2:
        case 3:
            dispatcher().dispatchTouchBegan(finger, s);
            break;
        case 4:
        case 5:
        case 6:
        case 7:
        case 8:
            dispatcher().dispatchTouchMoved(finger, s);
            break;
        case 9:
        case 10:
        case 11:
            dispatcher().dispatchTouchEnded(finger, s);
            break;
        case 12:
            dispatcher().dispatchTouchCancelled(finger, s);
            break;
        case 13:
            if (pick(10) == 0) {
                app.host().enterBackground();
                app.host().enterForeground();
            }
            break;
        case 14:
        case 15:
            // Answer the dialogs, start games, let creeps come.
            if (game.hasDialog("PopupChooseMode")) {
                tapSecondFinger(app, gametest::modeButton(1 + pick(3)));
            } else if (!game.dialogs().empty()) {
                tapSecondFinger(app, gametest::DIALOG_CLOSE);
            } else if (layer->getIsClosed()) {
                layer->onNewGame();
            } else if (GameConfig::getInstance()->isPause()) {
                game.play();
            }
            break;
        case 16:
            // Kills pay gold (and may win); now and then a creep gets away.
            if (pick(3) == 0) {
                layer->onRemoveLive();
            } else {
                game.killCreepsExcept({});
            }
            break;
        default:
            game.frames(1 + pick(4), 0.001f + 0.2f * static_cast<float>(pick(100)) / 100.0f);
            break;
        }
        ASSERT_LE(layer->getInfoLayer()->getChildrenCount(), 1u);
        ASSERT_GE(layer->getGold(), 0);
        if (dispatcher().activeTouchCount() == 0) {
            // With every finger up nothing of a touch may linger.
            ASSERT_FALSE(GameLayerParts(layer).isTouching());
            ASSERT_FALSE(GameLayerParts(layer).getDragWeapon()->isVisible());
            ASSERT_FALSE(GameLayerParts(layer).getSnapshot()->isVisible());
            ASSERT_TRUE(GameLayerParts(layer).getMenu()->isEnabled());
        }
    }
    for (int finger = 0; finger < 3; ++finger) {
        dispatcher().dispatchTouchEnded(finger, eng::Vec2(0, 0));
    }
    game.frames(2);
    EXPECT_FALSE(GameLayerParts(layer).isTouching());
}
