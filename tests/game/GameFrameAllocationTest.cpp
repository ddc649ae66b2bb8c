// The game layer's own per-frame step allocates nothing in a steady frame: the countdown between
// two whole seconds, the "Sold!" timer, the double-tap window and the end-of-game check. The
// counter replaces operator new for this test binary and counts only while a test asks it to.

#include <gtest/gtest.h>

#include "GameScreen.h"
#include "support/AllocationCount.h"

using gametest::GameScreen;
using gametest::screen;

TEST(GameFrameAllocation, SteadyFramesOfTheGameLayerAllocateNothing) {
    VELTRANE_START_HOST(app, screen(480, 320));
    GameScreen game(app);
    ASSERT_TRUE(game.open());
    game.chooseMode(1);
    game.play();
    GameLayer* layer = game.layer();
    // A tower sold just now (the "Sold!" timer runs) and a tap that armed the double tap.
    ASSERT_TRUE(game.build(0, 8, 8));
    game.tap(GameScreen::corner(8, 8));
    layer->menuSellCallback(nullptr);
    game.tap(GameScreen::corner(14, 14));
    ASSERT_GT(GameLayerParts(layer).getSoldTime(), 0);
    game.frames(1);
    const float dt = 1.0f / 30.0f;
    for (int i = 0; i < 10; ++i) {
        SCOPED_TRACE(i);
        // Between two whole seconds: no label changes this frame.
        ASSERT_EQ(static_cast<int>(layer->getCountdown()), static_cast<int>(layer->getCountdown() - dt));
        EXPECT_EQ(allocationsOf([&] { layer->update(dt); }), 0u);
    }
}

TEST(GameFrameAllocation, SteadyFramesWithTheRoutesShownAllocateNothing) {
    VELTRANE_START_HOST(app, screen(480, 320));
    GameScreen game(app);
    ASSERT_TRUE(game.open());
    game.chooseMode(3);
    GameLayer* layer = game.layer();
    ASSERT_TRUE(game.build(0, 12, 10));
    layer->setRoutesKept(true);
    game.play();
    game.frames(2); // the first frames draw the routes and size their buffers
    const float dt = 1.0f / 30.0f;
    for (int i = 0; i < 10; ++i) {
        SCOPED_TRACE(i);
        ASSERT_EQ(static_cast<int>(layer->getCountdown()), static_cast<int>(layer->getCountdown() - dt));
        EXPECT_EQ(allocationsOf([&] { layer->update(dt); }), 0u);
    }
}
