// The platform calls the dialogs make, as a platform side receives them through the bridges: the
// pause menu's analytics taps and services, the result dialog's event and leaderboard submission.

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/UserDefault.h"

#include "DialogFixture.h"
#include "FakePlatform.h"
#include "dialogs/PopupHelp.h"
#include "dialogs/PopupMenu.h"
#include "dialogs/PopupWinLose.h"

namespace {

// Opens dialogs on the usual test world with a fake platform registered, taps their buttons and
// compares the recorded calls, in order, with the expected wire text. The fixture installs the
// fake after the base set-up and, before removing it, checks that no local reference is left
// alive. Each takeCalls() empties the record, so every comparison covers just the steps since the
// one before it.
class PlatformCalls : public dialogtest::DialogTest {
  protected:
    void SetUp() override {
        dialogtest::DialogTest::SetUp();
        platform = &dialogtest::FakePlatform::install();
    }
    void TearDown() override {
        EXPECT_EQ(platform->liveReferences(), 0) << "every local reference is released";
        dialogtest::FakePlatform::uninstall();
        dialogtest::DialogTest::TearDown();
    }
    dialogtest::FakePlatform* platform = nullptr;
};

// The category, the action and the closing 1 are the same for every tap of the pause menu; only
// the label differs.
std::string menuTap(const std::string& label) {
    return "GoogleAnalyticsHelper.sSendEvent(\"main menu\", \"tap\", \"" + label + "\", 1)";
}

TEST_F(PlatformCalls, TheMenuSendsItsTapsAndReachesTheServices) {
    // Without this flag the help would hide its close button until page 4, and the tap that closes
    // it from page 1 below would do nothing.
    eng::UserDefault::getInstance().setBoolForKey("readhelp", true); // help with its close button
    PopupMenu* menu = open(PopupMenu::create([](bool) {}, [] {}));
    ASSERT_NE(menu, nullptr);
    // The bottom icons stand 168.8 apart, from 164 over 332.8, 501.6, 670.4 and 839.2 to 1008. The
    // help icon is tapped last because the help then lies over the menu and would take the taps
    // that follow.
    for (const eng::Vec2 button :
         {eng::Vec2(164, 150), eng::Vec2(501.6f, 150), eng::Vec2(670.4f, 150), eng::Vec2(332.8f, 150),
          eng::Vec2(267, 509), eng::Vec2(267, 417), eng::Vec2(839.2f, 150)}) {
        tap(menu->getBackground(), button);
    }
    // Seven taps give nine calls: two each for rate, leaderboard and feedback, where the analytics
    // event goes before the service call, one each for the two boxes and help, and none for
    // achievements.
    const std::vector<std::string> expected = {
        menuTap("Rate"),
        "UtilityHelper.sRateUs()",
        menuTap("Leaderboard"),
        "GameServiceHelper.sShowLeaderboards()",
        menuTap("Feedback"),
        std::string("UtilityHelper.sSendFeedback(\"") + VELTRANE_FEEDBACK_MAIL +
            "\", \"[Veltrane] - Feedback\")",
        // the greyed achievements icon sends nothing
        menuTap("Sound Toggle"),
        menuTap("Health Toggle"),
        menuTap("Help"),
    };
    EXPECT_EQ(platform->takeCalls(), expected);

    ASSERT_EQ(dialogs(), (std::vector<std::string>{"PopupMenu", "PopupHelp"}));
    // The newest dialog is the last child of the game layer, so back() is the help and not the
    // menu under it.
    auto* help = dynamic_cast<PopupHelp*>(gameLayer->getChildren().back());
    ASSERT_NE(help, nullptr);
    tap(help->getBackground(), {1115, 946});
    EXPECT_EQ(dialogs(), std::vector<std::string>{"PopupMenu"});
    EXPECT_EQ(platform->takeCalls(), std::vector<std::string>{}) << "help sends nothing";
    tap(menu->getBackground(), {1008, 150});
    EXPECT_EQ(platform->takeCalls(), std::vector<std::string>{menuTap("Exit")});
    EXPECT_EQ(dialogs(), (std::vector<std::string>{"PopupMenu", "PopupQuit"}));
}

TEST_F(PlatformCalls, ResumeNewGameAndCloseSendNothing) {
    PopupMenu* menu = open(PopupMenu::create([](bool) {}, [] {}));
    ASSERT_NE(menu, nullptr);
    tap(menu->getBackground(), {366, 765});
    // The menu leaves after 90 frames of countdown; 95 make sure it is gone before the next one
    // opens.
    frames(95);
    // Created with one callback the menu has no game to resume, so its close button removes it at
    // once and no frames are needed.
    PopupMenu* reduced = open(PopupMenu::create([] {}));
    ASSERT_NE(reduced, nullptr);
    tap(reduced->getBackground(), {1115, 946});
    PopupMenu* another = open(PopupMenu::create([] {}));
    ASSERT_NE(another, nullptr);
    tap(another->getBackground(), {800, 765});
    EXPECT_EQ(dialogs(), std::vector<std::string>{});
    EXPECT_EQ(platform->takeCalls(), std::vector<std::string>{});
}

TEST_F(PlatformCalls, TheResultIsSentAndSubmittedOnceAtCreation) {
    // The event field holds the quoted argument list as it stands between the brackets of the
    // call, and board is the leaderboard the mode must lead to.
    struct Case {
        bool win;
        int mode, score;
        std::string event, board;
    };
    // Mode 0 shares the easy board with mode 1, though its event still says "Game Type 0". The
    // score of -40 must arrive as -40 in both calls, which a widening without sign would turn into
    // a large positive number.
    const std::vector<Case> cases = {
        {true, 3, 4321, R"("Game Type 3", "Finish Game", "Win", 4321)", VELTRANE_LEADERBOARD_HARD},
        {false, 1, 0, R"("Game Type 1", "Finish Game", "Lose", 0)", VELTRANE_LEADERBOARD_EASY},
        {false, 2, 77, R"("Game Type 2", "Finish Game", "Lose", 77)", VELTRANE_LEADERBOARD_MEDIUM},
        {true, 0, 5, R"("Game Type 0", "Finish Game", "Win", 5)", VELTRANE_LEADERBOARD_EASY},
        {false, 3, -40, R"("Game Type 3", "Finish Game", "Lose", -40)", VELTRANE_LEADERBOARD_HARD},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.event);
        PopupWinLose* dialog =
            open(c.win ? PopupWinLose::createWin(c.score, c.mode, nullptr, nullptr, nullptr)
                       : PopupWinLose::createLose(c.score, c.mode, nullptr, nullptr, nullptr));
        ASSERT_NE(dialog, nullptr);
        // The score goes first on the wire, widened with its sign.
        const std::vector<std::string> expected = {
            "GoogleAnalyticsHelper.sSendEvent(" + c.event + ")",
            "GameServiceHelper.sSubmitScore(" + std::to_string(c.score) + ", \"" + c.board + "\")",
        };
        EXPECT_EQ(platform->takeCalls(), expected);
        // The record was emptied just before, so a button that sent or submitted the result a
        // second time would show up here.
        tap(dialog->getBackground(), {915, 124});
        EXPECT_EQ(platform->takeCalls(), std::vector<std::string>{}) << "the buttons send nothing";
    }
}

} // namespace
