// Desktop keys press the on-screen buttons with taps of their own: an open dialog blocks them as
// it blocks a finger, and once the dialogs are gone they play, pause, call waves and pick towers.

#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "board/Board.h"
#include "dialogs/OpenDialogs.h"
#include "game/GameLayer.h"
#include "host/DeskControls.h"
#include "host/KeyboardShortcuts.h"
#include "model/GameConfig.h"
#include "support/TestHost.h"

namespace {

std::vector<std::string> dialogsOf(GameHost& host) {
    return openDialogNames(host.getGameLayer());
}

void tapDesign(GameHost& host, eng::Vec2 p) {
    host.touchDown(host.designToScreen(p));
    host.touchUp(host.designToScreen(p));
}

} // namespace

TEST(KeyboardShortcuts, KeysPressTheVisibleButtonsAndDialogsBlockThem) {
    VELTRANE_START_HOST(app);
    ASSERT_TRUE(app.untilGame());
    GameHost& host = app.host();
    DeskControls controls(host);
    KeyboardShortcuts keys(host, controls);
    ASSERT_EQ(dialogsOf(host), (std::vector<std::string>{"PopupChooseMode", "PopupHelp"}));

    // First run: the help pages close only from the last page, so Esc does nothing yet.
    keys.onKey(eng::HostKey::ESCAPE);
    keys.onKey(eng::HostKey::SPACE);
    app.frames(2);
    EXPECT_EQ(dialogsOf(host).size(), 2u);
    EXPECT_EQ(host.getGameLayer()->getMode(), 0);

    for (int page = 0; page < 3; ++page) {
        tapDesign(host, eng::Vec2(90 + 915, 90 + 124)); // next page
        app.frames(1);
    }
    keys.onKey(eng::HostKey::ESCAPE);
    app.frames(1);
    ASSERT_EQ(dialogsOf(host), (std::vector<std::string>{"PopupChooseMode"}));
    keys.onKey(eng::HostKey::ESCAPE); // the chooser has no close button
    app.frames(1);
    ASSERT_EQ(dialogsOf(host).size(), 1u);

    tapDesign(host, eng::Vec2(90 + 308, 90 + 745)); // Easy
    app.frames(1);
    ASSERT_TRUE(dialogsOf(host).empty());
    ASSERT_EQ(host.getGameLayer()->getMode(), 1);
    ASSERT_TRUE(GameConfig::getInstance()->isPause());

    // Each digit picks its tower, wherever the screen type puts its tile.
    const eng::HostKey digits[] = {eng::HostKey::DIGIT2, eng::HostKey::DIGIT6, eng::HostKey::DIGIT1,
                                   eng::HostKey::DIGIT4, eng::HostKey::DIGIT5, eng::HostKey::DIGIT3};
    for (eng::HostKey digit : digits) {
        const int type = static_cast<int>(digit) - static_cast<int>(eng::HostKey::DIGIT1);
        keys.onKey(digit);
        EXPECT_EQ(host.getGameLayer()->getWeaponSelected(), type);
    }

    keys.onKey(eng::HostKey::SPACE);
    app.frames(1);
    EXPECT_FALSE(GameConfig::getInstance()->isPause()) << "Space pressed Play";

    int level = host.getGameLayer()->getBoard()->getLevel();
    keys.onKey(eng::HostKey::N);
    EXPECT_EQ(host.getGameLayer()->getBoard()->getLevel(), level + 1) << "N called the next wave";

    keys.onKey(eng::HostKey::ESCAPE);
    app.frames(1);
    EXPECT_TRUE(GameConfig::getInstance()->isPause()) << "Esc pressed Pause";
    EXPECT_EQ(dialogsOf(host), (std::vector<std::string>{"PopupMenu"})) << "Pause opens the pause menu";
    keys.onKey(eng::HostKey::ESCAPE);
    app.frames(100); // the menu's close button counts 3, 2, 1 back into the game
    EXPECT_TRUE(dialogsOf(host).empty()) << "Esc pressed the menu's close button";
    EXPECT_FALSE(GameConfig::getInstance()->isPause());
}

TEST(KeyboardShortcuts, FastForwardCyclesThroughOneTwoAndFourSteps) {
    VELTRANE_START_HOST(app);
    DeskControls controls(app.host());
    KeyboardShortcuts keys(app.host(), controls);
    EXPECT_EQ(controls.getSpeed(), 1);
    const int expected[] = {2, 4, 1, 2};
    for (int speed : expected) {
        keys.onKey(eng::HostKey::F);
        EXPECT_EQ(controls.getSpeed(), speed);
    }
}

// Both screen types lay the buttons and the palette out differently; the keys follow the layout.
class KeyboardTapPoints : public ::testing::TestWithParam<TestHost::Settings> {};

TEST_P(KeyboardTapPoints, FollowTheScreenTypeLayout) {
    VELTRANE_START_HOST(app, GetParam());
    ASSERT_TRUE(app.untilGame());
    GameHost& host = app.host();
    DeskControls controls(host);
    KeyboardShortcuts keys(host, controls);
    for (int page = 0; page < 3; ++page) {
        tapDesign(host, eng::Vec2(90 + 915, 90 + 124)); // next help page
        app.frames(1);
    }
    keys.onKey(eng::HostKey::ESCAPE); // the last help page closes
    app.frames(1);
    tapDesign(host, eng::Vec2(90 + 308, 90 + 745)); // Easy
    app.frames(1);
    ASSERT_TRUE(dialogsOf(host).empty());
    const GameLayer& layer = *host.getGameLayer();
    const bool narrow = GameConfig::getInstance()->getScreenType() == 1;
    // Read back through the screen's scale: equal to a hundredth of a unit.
    const std::pair<eng::Vec2, eng::Vec2> points[] = {
        {KeyboardShortcuts::playPausePoint(layer), narrow ? eng::Vec2(1648, 1220) : eng::Vec2(1860, 1220)},
        {KeyboardShortcuts::nextLevelPoint(layer), narrow ? eng::Vec2(1455, 1220) : eng::Vec2(1565, 1220)}};
    for (const auto& [point, button] : points) {
        EXPECT_NEAR(point.x, button.x, 0.01f);
        EXPECT_NEAR(point.y, button.y, 0.01f);
    }
    keys.onKey(eng::HostKey::DIGIT6);
    EXPECT_EQ(host.getGameLayer()->getWeaponSelected(), 5);
    keys.onKey(eng::HostKey::SPACE);
    app.frames(1);
    EXPECT_FALSE(GameConfig::getInstance()->isPause()) << "Space pressed Play";
    const int level = host.getGameLayer()->getBoard()->getLevel();
    keys.onKey(eng::HostKey::N);
    EXPECT_EQ(host.getGameLayer()->getBoard()->getLevel(), level + 1) << "N called the next wave";
}

INSTANTIATE_TEST_SUITE_P(BothScreenTypes, KeyboardTapPoints,
                         ::testing::Values(TestHost::Settings{1920, 1080, 1, ""},
                                           TestHost::Settings{1024, 768, 1, ""}),
                         [](const ::testing::TestParamInfo<TestHost::Settings>& info) {
                             return info.param.width == 1920 ? std::string("wide") : std::string("narrow");
                         });

TEST(KeyboardShortcuts, RKeepsTheRoutesShownAndAgainStopsEvenWithADialogOpen) {
    VELTRANE_START_HOST(app);
    ASSERT_TRUE(app.untilGame());
    GameHost& host = app.host();
    DeskControls controls(host);
    KeyboardShortcuts keys(host, controls);
    ASSERT_FALSE(dialogsOf(host).empty()); // the chooser and the help pages
    GameLayer* layer = host.getGameLayer();
    ASSERT_FALSE(layer->isRoutesKept());
    keys.onKey(eng::HostKey::R);
    EXPECT_TRUE(layer->isRoutesKept());
    keys.onKey(eng::HostKey::R);
    EXPECT_FALSE(layer->isRoutesKept());
}
