// The application headless from launch: loading screen, the switch to the game scene, and the
// way back from the background.

#include <array>
#include <vector>

#include <gtest/gtest.h>

#include "engine/Director.h"
#include "engine/Scene.h"
#include "engine/Sprite.h"

#include "support/TestHost.h"
#include "app/GameScene.h"
#include "app/LoadingLayer.h"
#include "model/GameConfig.h"

namespace {

// The loading layer is found as the first child of the running scene; null when no scene runs, the
// scene is empty or its first child is another type.
LoadingLayer* runningLoadingLayer() {
    eng::Scene* scene = eng::Director::getInstance()->getRunningScene();
    if (scene == nullptr || scene->getChildren().empty()) {
        return nullptr;
    }
    return dynamic_cast<LoadingLayer*>(scene->getChildren().front());
}

// The game layer is looked up by its node name below the running scene, so the scene itself is not
// the GameScene object.
GameScene* runningGameScene() {
    eng::Scene* scene = eng::Director::getInstance()->getRunningScene();
    return scene != nullptr ? dynamic_cast<GameScene*>(scene->getChildByName("gamelayer")) : nullptr;
}

std::array<int, 3> pixelAt(const std::vector<uint8_t>& rgba, int width, int x, int y) {
    // Four bytes per pixel, rows one after another: (4, 4) at width 1920 starts at (4 * 1920 + 4)
    // * 4 = 30736. Alpha is left out.
    size_t i = (static_cast<size_t>(y) * width + x) * 4;
    return {rgba[i], rgba[i + 1], rgba[i + 2]};
}

TestHost::Settings wideScreen() {
    TestHost::Settings settings;
    settings.width = 1920;
    settings.height = 1080;
    return settings;
}

} // namespace

TEST(AppStartup, LoadingScreenIsRedWithTheLogoCentredAtHalfTheShorterSide) {
    VELTRANE_START_HOST(app, wideScreen());
    app.frames(1);
    ASSERT_EQ(app.host().sceneName(), "loading");
    LoadingLayer* loading = runningLoadingLayer();
    ASSERT_NE(loading, nullptr);
    ASSERT_EQ(loading->getChildrenCount(), 1u);
    auto* logo = dynamic_cast<eng::Sprite*>(loading->getChildren().front());
    ASSERT_NE(logo, nullptr);
    EXPECT_FLOAT_EQ(logo->getPosition().x, 960);
    EXPECT_FLOAT_EQ(logo->getPosition().y, 540);
    // The shorter side is 1080, so the drawn width, content width times scale, is 540.
    EXPECT_NEAR(logo->getContentSize().width * logo->getScaleX(), 540, 0.01);
    EXPECT_FLOAT_EQ(logo->getScaleX(), logo->getScaleY());

    std::vector<uint8_t> rgba;
    int width = 0, height = 0;
    ASSERT_TRUE(app.pixels(rgba, width, height));
    ASSERT_EQ(width, 1920);
    // Two opposite corners, each four pixels in from the edges, sample the background whichever
    // way the rows run.
    EXPECT_EQ(pixelAt(rgba, width, 4, 4), (std::array<int, 3>{130, 0, 0}));
    EXPECT_EQ(pixelAt(rgba, width, 1915, 1075), (std::array<int, 3>{130, 0, 0}));
    EXPECT_NE(pixelAt(rgba, width, 960, 540), (std::array<int, 3>{130, 0, 0}))
        << "the logo covers the centre";
}

TEST(AppStartup, SwitchesToTheGameSceneOnThe46thUpdateAndNeverAgain) {
    VELTRANE_START_HOST(app);
    app.frames(45);
    // The counter is static, so it can still be read once the layer is gone.
    EXPECT_EQ(LoadingLayer::getFrameCounter(), 45);
    EXPECT_EQ(app.host().sceneName(), "loading");
    app.frames(1); // the 46th update asks for the game scene; it runs from the next frame
    EXPECT_EQ(LoadingLayer::getFrameCounter(), 46);
    app.frames(1);
    ASSERT_EQ(app.host().sceneName(), "game");
    GameScene* game = runningGameScene();
    ASSERT_NE(game, nullptr);
    app.frames(100);
    EXPECT_EQ(runningGameScene(), game) << "the game scene is never replaced";
    EXPECT_EQ(LoadingLayer::getFrameCounter(), 46) << "the loading layer is gone";
}

TEST(AppStartup, GameSceneCentresTheDeskScaledPastTheScreen) {
    VELTRANE_START_HOST(app, wideScreen());
    ASSERT_TRUE(app.untilGame());
    GameScene* game = runningGameScene();
    ASSERT_NE(game, nullptr);
    eng::Node* desk = game->getDesk();
    ASSERT_NE(desk, nullptr);
    float factor = GameConfig::getInstance()->getFactor();
    // 1080 / 1280 = 0.84375, the screen height over the height of the design area; the desk scale
    // is then about 1.0209.
    EXPECT_FLOAT_EQ(factor, 0.84375f);
    EXPECT_FLOAT_EQ(desk->getScaleX(), factor * 1.21f);
    EXPECT_FLOAT_EQ(desk->getPosition().x, 960);
    EXPECT_FLOAT_EQ(desk->getPosition().y, 540);
}

TEST(AppStartup, ForegroundWhileLoadingOnlyRestartsTheFrameLoop) {
    VELTRANE_START_HOST(app);
    app.frames(10);
    app.host().enterBackground();
    EXPECT_FALSE(eng::Director::getInstance()->isAnimating());
    app.frames(20); // stopped: the loading screen does not advance
    EXPECT_EQ(LoadingLayer::getFrameCounter(), 10);
    app.host().enterForeground();
    EXPECT_TRUE(eng::Director::getInstance()->isAnimating());
    EXPECT_EQ(app.host().sceneName(), "loading");
    ASSERT_TRUE(app.untilGame());
    // The return to the foreground came before there was a game scene, so it must not show up as a
    // resume later.
    EXPECT_EQ(runningGameScene()->getResumeCount(), 0);
}

// The first round trip has frames between its events and the second has none, so the count must
// follow the events and not the frames.
TEST(AppStartup, ForegroundDuringTheGameReachesTheGameSceneOncePerEvent) {
    VELTRANE_START_HOST(app);
    ASSERT_TRUE(app.untilGame());
    GameScene* game = runningGameScene();
    app.host().enterBackground();
    app.frames(3);
    app.host().enterForeground();
    app.frames(1);
    EXPECT_EQ(game->getResumeCount(), 1);
    app.host().enterBackground();
    app.host().enterForeground();
    // No frame runs before this check: the resume has to be delivered inside enterForeground
    // itself.
    EXPECT_EQ(game->getResumeCount(), 2);
}
