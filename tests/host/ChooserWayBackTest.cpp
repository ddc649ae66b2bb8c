// The difficulty chooser over a game in progress, through the real touches and keys: opened from
// the pause menu it has a close button, and the close button or Esc takes the player back to the
// same game, still paused; opened where there is no game to go back to (the first start, a
// finished game) it has none and Esc leaves it open. Each mode shows its stored best score.

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/Label.h"
#include "engine/MenuItemSprite.h"
#include "engine/UserDefault.h"

#include "dialogs/DialogParts.h"
#include "dialogs/ModeBestScores.h"
#include "dialogs/OpenDialogs.h"
#include "dialogs/PopupChooseMode.h"
#include "game/GameLayer.h"
#include "host/DeskControls.h"
#include "host/KeyboardShortcuts.h"
#include "model/GameConfig.h"
#include "support/TestHost.h"

namespace {

void tapDesign(GameHost& host, eng::Vec2 p) {
    host.touchDown(host.designToScreen(p));
    host.touchUp(host.designToScreen(p));
}

PopupChooseMode* chooserOf(GameLayer* layer) {
    PopupChooseMode* found = nullptr;
    for (eng::Node* child : layer->getChildren()) {
        if (auto* chooser = dynamic_cast<PopupChooseMode*>(child)) {
            found = chooser;
        }
    }
    return found;
}

const eng::Vec2 EASY{90 + 308, 90 + 745};
const eng::Vec2 PAUSE_MENU_NEW_GAME{90 + 800, 90 + 765};
const eng::Vec2 RESULT_NEW_GAME{90 + 915, 90 + 124};
// A dialog's close button, where the standard frame carries it.
const eng::Vec2 DIALOG_CLOSE = eng::Vec2(90, 90) + dialogs::CLOSE_POSITION;

} // namespace

TEST(ChooserWayBack, TheChooserOverAGameInProgressClosesBackToItStillPaused) {
    VELTRANE_START_HOST(app);
    eng::UserDefault::getInstance().setBoolForKey("readhelp", true);
    eng::UserDefault::getInstance().setIntegerForKey("bestscore_1", 1234);
    ASSERT_TRUE(app.untilGame());
    GameHost& host = app.host();
    GameLayer* layer = host.getGameLayer();
    DeskControls controls(host);
    KeyboardShortcuts keys(host, controls);
    const eng::Vec2 playPause = KeyboardShortcuts::playPausePoint(*layer);

    // First start: nothing to go back to.
    PopupChooseMode* first = chooserOf(layer);
    ASSERT_NE(first, nullptr);
    EXPECT_FALSE(first->canGoBack());
    keys.onKey(eng::HostKey::ESCAPE);
    app.frames(1);
    EXPECT_EQ(openDialogNames(layer), std::vector<std::string>{"PopupChooseMode"});
    // The best scores: Easy's stored one, none for the others, each under its mode's lines.
    std::vector<std::string> lines;
    for (eng::Node* child : first->getExtras()->getChildren()) {
        if (auto* label = dynamic_cast<eng::Label*>(child)) {
            lines.push_back(label->getString());
            EXPECT_GT(label->getPositionX(), 560.0f) << "beside the buttons, under the descriptions";
        }
    }
    EXPECT_EQ(lines,
              (std::vector<std::string>{"Best score: 1,234", "No best score yet", "No best score yet"}));

    tapDesign(host, EASY);
    app.frames(2);
    ASSERT_EQ(layer->getMode(), 1);
    tapDesign(host, playPause); // play
    app.frames(40);

    // Both ways back: the close button and Esc.
    for (bool byKey : {false, true}) {
        SCOPED_TRACE(byKey ? "Esc" : "close button");
        tapDesign(host, playPause); // pause: the pause menu opens
        app.frames(1);
        ASSERT_EQ(openDialogNames(layer), std::vector<std::string>{"PopupMenu"});
        const int gold = layer->getGold();
        const float countdown = layer->getCountdown();
        tapDesign(host, PAUSE_MENU_NEW_GAME);
        app.frames(1);
        PopupChooseMode* chooser = chooserOf(layer);
        ASSERT_NE(chooser, nullptr);
        EXPECT_TRUE(chooser->canGoBack());
        app.frames(30);
        if (byKey) {
            keys.onKey(eng::HostKey::ESCAPE);
        } else {
            tapDesign(host, DIALOG_CLOSE);
        }
        app.frames(1);
        EXPECT_TRUE(openDialogNames(layer).empty());
        EXPECT_TRUE(GameConfig::getInstance()->isPause()) << "back, still paused";
        EXPECT_EQ(layer->getMode(), 1);
        EXPECT_EQ(layer->getGold(), gold);
        EXPECT_EQ(layer->getCountdown(), countdown) << "the same game, not a new one";
        EXPECT_TRUE(layer->getBtnPlay()->isVisible());
        tapDesign(host, playPause); // and it plays on
        app.frames(1);
        EXPECT_FALSE(GameConfig::getInstance()->isPause());
        app.frames(1);
    }

    // A finished game is not one to go back to.
    layer->actionLose();
    app.frames(1);
    ASSERT_EQ(openDialogNames(layer), std::vector<std::string>{"PopupWinLose"});
    tapDesign(host, RESULT_NEW_GAME);
    app.frames(1);
    PopupChooseMode* afterResult = chooserOf(layer);
    ASSERT_NE(afterResult, nullptr);
    EXPECT_FALSE(afterResult->canGoBack());
    keys.onKey(eng::HostKey::ESCAPE);
    app.frames(1);
    EXPECT_EQ(openDialogNames(layer), std::vector<std::string>{"PopupChooseMode"});
    tapDesign(host, DIALOG_CLOSE);
    app.frames(1);
    EXPECT_EQ(openDialogNames(layer), std::vector<std::string>{"PopupChooseMode"}) << "no close button";
}
