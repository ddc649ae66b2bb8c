// An idle game rests: the frames keep running the game's updates, but a picture that would look
// the same as the last one is neither drawn nor presented, and each change is drawn once.

#include <gtest/gtest.h>

#include "engine/Director.h"

#include "dialogs/OpenDialogs.h"
#include "game/GameLayer.h"
#include "host/KeyboardShortcuts.h"
#include "model/GameConfig.h"
#include "support/TestHost.h"

namespace {

void tapDesign(GameHost& host, eng::Vec2 p) {
    host.touchDown(host.designToScreen(p));
    host.touchUp(host.designToScreen(p));
}

} // namespace

TEST(IdleFrames, APausedGameScreenIsDrawnOnlyWhenSomethingChanges) {
    VELTRANE_START_HOST(app);
    ASSERT_TRUE(app.untilGame());
    GameHost& host = app.host();
    for (int page = 0; page < 4; ++page) {
        tapDesign(host, eng::Vec2(90 + 915, 90 + 124)); // next help page, then close
        app.frames(1);
    }
    tapDesign(host, eng::Vec2(90 + 308, 90 + 745)); // Easy
    app.frames(2);
    ASSERT_TRUE(openDialogNames(host.getGameLayer()).empty());
    ASSERT_TRUE(GameConfig::getInstance()->isPause()) << "a new game waits for Play";

    EXPECT_EQ(app.drawnOver(90), 0u) << "three paused seconds draw nothing";
    eng::Director* director = eng::Director::getInstance();
    const uint64_t ran = director->getTotalFrames();
    app.frames(3);
    EXPECT_EQ(director->getTotalFrames(), ran + 3) << "the frames still run";

    tapDesign(host, KeyboardShortcuts::palettePoint(*host.getGameLayer(), 2));
    ASSERT_EQ(host.getGameLayer()->getWeaponSelected(), 2);
    EXPECT_EQ(app.drawnOver(60), 1u) << "the panel showing the tile is drawn once";

    tapDesign(host, KeyboardShortcuts::playPausePoint(*host.getGameLayer()));
    ASSERT_FALSE(GameConfig::getInstance()->isPause());
    EXPECT_EQ(app.drawnOver(30), 30u) << "a running game changes every frame";
}
