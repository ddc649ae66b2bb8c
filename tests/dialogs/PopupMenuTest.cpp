// The pause menu: its two forms, the settings it stores, the countdown back into the game, and
// the help and quit dialogs it opens.

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/Director.h"
#include "engine/Menu.h"
#include "engine/MenuItemSprite.h"
#include "engine/Sprite.h"
#include "engine/UserDefault.h"

#include "DialogFixture.h"
#include "dialogs/CheckBox.h"
#include "dialogs/PopupHelp.h"
#include "dialogs/PopupMenu.h"
#include "dialogs/PopupQuit.h"
#include "model/GameConfig.h"

namespace {

// All these points are in the coordinates of the menu's background, and tap converts them to the
// screen. For the check boxes below, the panel's position is its centre: its lower left corner is
// (587 - 400, 472 - 130) = (187, 342), so the sound box is at (187 + 80, 342 + 167) = (267, 509)
// and the health box at (267, 342 + 75) = (267, 417).
const eng::Vec2 kResume{366, 765}, kNewGame{800, 765}, kClose{1115, 946};
// The bottom row holds six icons 168.8 apart, from 164 to 1008; the third and fourth, at 501.6 and
// 670.4, are written out in the test that taps them.
const eng::Vec2 kRate{164, 150}, kAchievements{332.8f, 150}, kHelp{839.2f, 150}, kExit{1008, 150};
// The check boxes' icons: panel at (587, 472), 800 x 260, boxes at (80, 167) and (80, 75) in it.
const eng::Vec2 kSoundBox{267, 509}, kHealthBox{267, 417};

class Menu : public dialogtest::DialogTest {
  protected:
    // Passing two callbacks gives the in-game form, which can resume; the form with a single
    // callback has its resume button disabled.
    PopupMenu* openInGame() {
        return open(
            PopupMenu::create([this](bool stay) { resumes.push_back(stay); }, [this] { ++newGames; }));
    }
    // Keeps the argument of each call, so a test can check both how often the menu resumed and
    // with which value.
    std::vector<bool> resumes;
    int newGames = 0;
};

// Finds which of the button's three images is visible and returns its frame name, or an empty
// string when none is. Images may be null, but those present have to be sprites because of the
// cast.
const std::string& shownFrame(const eng::MenuItemSprite* button) {
    for (eng::Node* image :
         {button->getNormalImage(), button->getSelectedImage(), button->getDisabledImage()}) {
        if (image != nullptr && image->isVisible()) {
            return static_cast<eng::Sprite*>(image)->getSpriteFrameName();
        }
    }
    // Static, because the function returns a reference that must outlive the call.
    static const std::string none;
    return none;
}

TEST_F(Menu, InGameResumeAndCloseBothCountDownThenResumeOnce) {
    for (const eng::Vec2 button : {kResume, kClose}) {
        SCOPED_TRACE(button.x);
        // Both rounds share one fixture, so the first round's result has to go before the second
        // is checked.
        resumes.clear();
        PopupMenu* menu = openInGame();
        ASSERT_NE(menu, nullptr);
        played();
        tap(menu->getBackground(), button);
        // The click, the hidden background and the running countdown are all checked before a
        // frame is drawn: the press itself causes them.
        EXPECT_EQ(played(), std::vector<std::string>{"sound/sound_20.mp3"});
        EXPECT_TRUE(menu->getCountdown().isCounting());
        EXPECT_FALSE(menu->getBackground()->isVisible());
        EXPECT_TRUE(menu->getCountdown().getDigit()->isVisible());

        // While counting the menu still swallows everything, its hidden buttons included.
        tap(menu->getBackground(), kNewGame);
        tapScreen({960, 540});
        EXPECT_EQ(newGames, 0);
        EXPECT_EQ(gameLayer->getTouches(), 0);

        // Each digit stands for one second, or 30 frames. After 29 frames the 3 is still shown and
        // the 30th brings the 2; the 60th brings the 1, and the menu resumes on the 90th, not on
        // the 89th.
        frames(29);
        EXPECT_EQ(menu->getCountdown().getDigit()->getSpriteFrameName(), "countdown_3.png");
        frame();
        EXPECT_EQ(menu->getCountdown().getDigit()->getSpriteFrameName(), "countdown_2.png");
        frames(30);
        EXPECT_EQ(menu->getCountdown().getDigit()->getSpriteFrameName(), "countdown_1.png");
        frames(29);
        EXPECT_EQ(resumes, std::vector<bool>{});
        EXPECT_EQ(dialogs(), std::vector<std::string>{"PopupMenu"});
        frame();
        EXPECT_EQ(resumes, std::vector<bool>{false});
        EXPECT_EQ(dialogs(), std::vector<std::string>{});
        // Further frames show that the finished countdown does not call back again.
        frames(10);
        EXPECT_EQ(resumes.size(), 1u);
    }
}

TEST_F(Menu, ALongFrameAfterThePressResumesAtOnce) {
    PopupMenu* menu = openInGame();
    ASSERT_NE(menu, nullptr);
    tap(menu->getBackground(), kResume);
    // One frame as long as the whole countdown has to use up all three digits at once, rather than
    // advance by a single digit.
    frame(3.0f);
    EXPECT_EQ(resumes, std::vector<bool>{false});
    EXPECT_EQ(dialogs(), std::vector<std::string>{});
}

TEST_F(Menu, NewGameCallsBackAndRemovesTheMenu) {
    PopupMenu* menu = openInGame();
    ASSERT_NE(menu, nullptr);
    tap(menu->getBackground(), kNewGame);
    // No frame is drawn after the tap: a new game starts without a countdown.
    EXPECT_EQ(newGames, 1);
    EXPECT_EQ(resumes, std::vector<bool>{});
    EXPECT_EQ(dialogs(), std::vector<std::string>{});
}

TEST_F(Menu, WithoutAGameResumeIsDisabledAndCloseRemovesAtOnce) {
    PopupMenu* menu = open(PopupMenu::create([this] { ++newGames; }));
    ASSERT_NE(menu, nullptr);
    EXPECT_TRUE(menu->isNoResume());
    ASSERT_NE(menu->getResumeButton(), nullptr);
    EXPECT_FALSE(menu->getResumeButton()->isEnabled());
    EXPECT_EQ(shownFrame(menu->getResumeButton()), "popup/button_weapon_disable.png");
    // Empties the record, so the check after the tap on the disabled button sees that tap alone.
    played();

    tap(menu->getBackground(), kResume);
    // A full countdown takes 90 frames, so one started by mistake would have removed the menu by
    // now.
    frames(95); // longer than a countdown would run
    EXPECT_FALSE(menu->getCountdown().isCounting());
    EXPECT_TRUE(menu->getBackground()->isVisible());
    EXPECT_EQ(played(), std::vector<std::string>{}) << "a disabled button does not click";
    EXPECT_EQ(dialogs(), std::vector<std::string>{"PopupMenu"});
    EXPECT_EQ(gameLayer->getTouches(), 0) << "the modal block takes the touch";

    tap(menu->getBackground(), kClose);
    EXPECT_EQ(played(), std::vector<std::string>{"sound/sound_20.mp3"});
    EXPECT_EQ(dialogs(), std::vector<std::string>{}) << "closed at once, no countdown";
    EXPECT_EQ(newGames, 0);

    // Closing removed the first menu, so New Game is tried on a second one; the count was still 0,
    // which makes the 1 below its doing.
    PopupMenu* again = open(PopupMenu::create([this] { ++newGames; }));
    ASSERT_NE(again, nullptr);
    tap(again->getBackground(), kNewGame);
    EXPECT_EQ(newGames, 1);
}

TEST_F(Menu, TheInGameResumeButtonShowsItsOrangeFrames) {
    PopupMenu* menu = openInGame();
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(shownFrame(menu->getResumeButton()), "popup/button_orange_normal.png");
    eng::EventDispatcher& touches = eng::Director::getInstance()->getEventDispatcher();
    const eng::Vec2 point = menu->getBackground()->convertToWorldSpace(kResume);
    touches.dispatchTouchBegan(0, point);
    EXPECT_EQ(shownFrame(menu->getResumeButton()), "popup/button_orange_active.png");
    // Cancelling instead of ending the touch releases the button without pressing it, so no
    // countdown starts.
    touches.dispatchTouchCancelled(0, point);
}

TEST_F(Menu, TheAchievementsIconIsGreyAndNeverReacts) {
    PopupMenu* menu = openInGame();
    ASSERT_NE(menu, nullptr);
    eng::MenuItemSprite* achievements = menu->getAchievementsButton();
    ASSERT_NE(achievements, nullptr);
    EXPECT_FALSE(achievements->isEnabled());
    // The disabled image uses the frame named for the normal state, so the grey tint checked next
    // is what sets it apart.
    EXPECT_EQ(shownFrame(achievements), "popup/icon_archivement_normal.png");
    EXPECT_EQ(achievements->getDisabledImage()->getColor(), eng::Color3B(166, 166, 166));
    played();
    tap(menu->getBackground(), kAchievements);
    EXPECT_EQ(played(), std::vector<std::string>{});
    EXPECT_EQ(dialogs(), std::vector<std::string>{"PopupMenu"});
}

// The click follows the sound setting as it stands after the toggle: unticking has already turned
// sound off and stays silent, while ticking has turned it on and is heard.
TEST_F(Menu, UntickingSoundIsSilentTickingItClicksAndBothAreStored) {
    PopupMenu* menu = openInGame();
    ASSERT_NE(menu, nullptr);
    ASSERT_NE(menu->getSoundBox(), nullptr);
    EXPECT_TRUE(menu->getSoundBox()->isChecked());
    played();
    eng::UserDefault& store = eng::UserDefault::getInstance();

    tap(menu->getBackground(), kSoundBox);
    EXPECT_FALSE(GameConfig::getInstance()->isSound());
    // Each read of the store passes the opposite of the expected value as default, so a key that
    // was never written fails the check.
    EXPECT_FALSE(store.getBoolForKey("sound", true));
    EXPECT_EQ(played(), std::vector<std::string>{});

    tap(menu->getBackground(), kHealthBox); // with sound off the life-bar box is silent as well
    EXPECT_FALSE(GameConfig::getInstance()->isHealth());
    EXPECT_FALSE(store.getBoolForKey("health", true));
    EXPECT_EQ(played(), std::vector<std::string>{});

    tap(menu->getBackground(), kSoundBox);
    EXPECT_TRUE(GameConfig::getInstance()->isSound());
    EXPECT_TRUE(store.getBoolForKey("sound", false));
    EXPECT_EQ(played(), std::vector<std::string>{"sound/sound_20.mp3"});

    tap(menu->getBackground(), kHealthBox);
    EXPECT_TRUE(GameConfig::getInstance()->isHealth());
    EXPECT_TRUE(store.getBoolForKey("health", false));
    // The same health box was silent above; the sound setting alone makes the difference.
    EXPECT_EQ(played(), std::vector<std::string>{"sound/sound_20.mp3"});
    EXPECT_EQ(dialogs(), std::vector<std::string>{"PopupMenu"}) << "the settings leave the menu shown";
}

TEST_F(Menu, AReopenedMenuShowsTheSettingsAsTheyStand) {
    PopupMenu* menu = openInGame();
    ASSERT_NE(menu, nullptr);
    tap(menu->getBackground(), kHealthBox);
    // New Game closes the first menu, so the second has to take its ticks from the settings and
    // not from the old boxes.
    tap(menu->getBackground(), kNewGame);
    PopupMenu* again = openInGame();
    ASSERT_NE(again, nullptr);
    EXPECT_TRUE(again->getSoundBox()->isChecked());
    EXPECT_FALSE(again->getHealthBox()->isChecked());
}

TEST(MenuRestart, TheCheckBoxesComeBackFromTheStoreAfterARestart) {
    const std::string data = dialogtest::makeTempDir();
    ASSERT_FALSE(data.empty());
    // Two runs of the game, each in a fresh process on the same data folder.
    auto run = [&data](bool first) {
        // first is copied because the outer lambda has returned by the time the body runs; data is
        // a local of the test and outlives both runs.
        return [&data, first]() -> std::string {
            std::string error;
            if (!dialogtest::buildWorld(data, error)) {
                return "no world: " + error;
            }
            GameConfig* config = GameConfig::getInstance();
            // first doubles as the expected value: on the empty folder both settings start true,
            // and in the second run both have to be false as the first run left them.
            if (first != config->isSound() || first != config->isHealth()) {
                return "the settings did not start from the store";
            }
            eng::Scene* scene = eng::Scene::create();
            eng::Layer* layer = eng::Layer::create();
            scene->addChild(layer);
            eng::Director::getInstance()->runWithScene(scene);
            PopupMenu* menu = PopupMenu::create([](bool) {}, [] {});
            if (menu == nullptr) {
                return "no menu";
            }
            menu->setPosition(90, 90);
            layer->addChild(menu);
            eng::Director::getInstance()->drawFrame(1.0f / 30);
            if (menu->getSoundBox()->isChecked() != first || menu->getHealthBox()->isChecked() != first) {
                return "the boxes do not show the stored settings";
            }
            // The first run unticks both boxes. Its process then ends without running destructors,
            // so the second run sees just what had reached the data folder by then.
            if (first) {
                eng::EventDispatcher& touches = eng::Director::getInstance()->getEventDispatcher();
                for (const eng::Vec2 box : {kSoundBox, kHealthBox}) {
                    const eng::Vec2 point = menu->getBackground()->convertToWorldSpace(box);
                    touches.dispatchTouchBegan(0, point);
                    touches.dispatchTouchEnded(0, point);
                }
            }
            return "";
        };
    };
    // The world is built in the child, so this process stays unbuilt and can fork again for the
    // second run.
    if (!dialogtest::runInFreshProcess(run(true))) {
        dialogtest::removeDir(data);
        VELTRANE_RUN_IN_OWN_PROCESS("this process built a world already");
    }
    // The result needs no check: had a world existed here, the first call would already have
    // returned false.
    dialogtest::runInFreshProcess(run(false));
    dialogtest::removeDir(data);
}

TEST_F(Menu, HelpOpensOverTheMenuAndClosingItLeavesTheMenuAsItWas) {
    eng::UserDefault::getInstance().setBoolForKey("readhelp", true);
    PopupMenu* menu = openInGame();
    ASSERT_NE(menu, nullptr);
    played();
    tap(menu->getBackground(), kHelp);
    frame();
    EXPECT_EQ(played(), std::vector<std::string>{"sound/sound_20.mp3"});
    ASSERT_EQ(dialogs(), (std::vector<std::string>{"PopupMenu", "PopupHelp"}));
    // The last child is the topmost, matching the bottom-to-top order of dialogs().
    auto* help = dynamic_cast<PopupHelp*>(gameLayer->getChildren().back());
    ASSERT_NE(help, nullptr);
    EXPECT_EQ(help->getPosition(), eng::Vec2(90, 90));
    EXPECT_EQ(help->getParent(), gameLayer) << "on the game layer, not on the menu";

    // The help dialog's close button sits at the same point of its background as the menu's.
    tap(help->getBackground(), kClose);
    EXPECT_EQ(dialogs(), std::vector<std::string>{"PopupMenu"});
    EXPECT_TRUE(menu->getBackground()->isVisible());
    EXPECT_FALSE(menu->getCountdown().isCounting());
    // A working button shows that touches reach the menu again once the help is gone.
    tap(menu->getBackground(), kNewGame);
    EXPECT_EQ(newGames, 1);
}

TEST_F(Menu, QuitNoLeavesTheMenuOpenAndWorking) {
    PopupMenu* menu = openInGame();
    ASSERT_NE(menu, nullptr);
    tap(menu->getBackground(), kExit);
    frame();
    EXPECT_EQ(dialogs(), (std::vector<std::string>{"PopupMenu", "PopupQuit"}));
    // Looked up among the scene's children, unlike the help dialog, which is a child of the game
    // layer.
    auto* quit = dynamic_cast<PopupQuit*>(scene->getChildren().back());
    ASSERT_NE(quit, nullptr);
    EXPECT_EQ(quit->getParent(), scene) << "over the whole screen";
    // Centred on the menu's background, scaled by the layout factor.
    const eng::Size size = menu->getBackground()->getContentSize();
    // The expected centre is in world coordinates because the quit dialog hangs on the scene. It
    // is outside the scaled game layer, so its background has to carry the layout factor itself.
    const eng::Vec2 centre = menu->getBackground()->convertToWorldSpace({size.width / 2, size.height / 2});
    EXPECT_NEAR(quit->getBackground()->getPosition().x, centre.x, 0.01);
    EXPECT_NEAR(quit->getBackground()->getPosition().y, centre.y, 0.01);
    EXPECT_FLOAT_EQ(quit->getBackground()->getScale(), GameConfig::getInstance()->getFactor());

    tap(menu->getBackground(), kNewGame); // covered by the veil
    EXPECT_EQ(newGames, 0);
    played();
    tap(quit->getBackground(), {710, 122}); // No
    EXPECT_EQ(played(), std::vector<std::string>{"sound/sound_20.mp3"});
    EXPECT_FALSE(eng::Director::getInstance()->isEnded());
    EXPECT_EQ(dialogs(), std::vector<std::string>{"PopupMenu"});
    EXPECT_TRUE(menu->getBackground()->isVisible());

    tap(menu->getBackground(), kResume);
    EXPECT_TRUE(menu->getCountdown().isCounting()) << "the menu still works";
}

TEST_F(Menu, QuitYesEndsTheApplication) {
    PopupMenu* menu = openInGame();
    ASSERT_NE(menu, nullptr);
    tap(menu->getBackground(), kExit);
    auto* quit = dynamic_cast<PopupQuit*>(scene->getChildren().back());
    ASSERT_NE(quit, nullptr);
    // Checked before the tap as well, so that the end is known to come from the Yes button and not
    // from opening the dialog.
    EXPECT_FALSE(eng::Director::getInstance()->isEnded());
    tap(quit->getBackground(), {270, 122});
    EXPECT_TRUE(eng::Director::getInstance()->isEnded());
    EXPECT_EQ(newGames, 0);
    EXPECT_EQ(resumes, std::vector<bool>{});
}

TEST_F(Menu, RateLeaderboardAndFeedbackClickAndLeaveTheMenuShown) {
    PopupMenu* menu = openInGame();
    ASSERT_NE(menu, nullptr);
    played();
    for (const eng::Vec2 icon : {kRate, eng::Vec2(501.6f, 150), eng::Vec2(670.4f, 150)}) {
        tap(menu->getBackground(), icon);
    }
    // Exactly one click per icon: a silent icon or a doubled click changes the length of the list.
    EXPECT_EQ(played(), std::vector<std::string>(3, "sound/sound_20.mp3"));
    EXPECT_EQ(dialogs(), std::vector<std::string>{"PopupMenu"});
}

} // namespace
