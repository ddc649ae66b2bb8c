// The result dialog books the best score of the mode at creation; the summary shows the same
// numbers; both write scores with the game's one thousands separator.

#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/Backend.h"
#include "engine/Label.h"
#include "engine/UserDefault.h"

#include "DialogFixture.h"
#include "dialogs/PopupWinLose.h"
#include "dialogs/WinLoseInfo.h"
#include "model/GameConfig.h"

namespace {

// Checks the result dialog, the summary and the stored best scores against one another. Tests on
// the fixture open a dialog with openResult, whose three callbacks each log a word in calls, and
// then read back labels, sounds or the store. Creating a dialog already books the score and plays
// the effect, so the store and the sound setting must be prepared before it. The small layout
// needs a world of another screen size and is therefore checked in a process of its own.
class WinLose : public dialogtest::DialogTest {
  protected:
    // Win and loss take the same arguments and callbacks, so a test can switch between them by the
    // flag alone.
    PopupWinLose* openResult(bool win, int score, int mode) {
        auto replay = [this] { calls.push_back("replay"); };
        auto newGame = [this] { calls.push_back("new game"); };
        auto close = [this] { calls.push_back("close"); };
        return open(win ? PopupWinLose::createWin(score, mode, replay, newGame, close)
                        : PopupWinLose::createLose(score, mode, replay, newGame, close));
    }
    // Callback names in the order they ran. The fixture lives for a whole test, so a test that
    // loops over cases has to clear this itself.
    std::vector<std::string> calls;
};

// An absent key gives nullopt, which tells "never written" apart from a stored 0. A key that holds
// something other than an int makes std::get throw.
std::optional<int> stored(const std::string& key) {
    const auto& all = eng::UserDefault::getInstance().getAll();
    auto it = all.find(key);
    if (it == all.end()) {
        return std::nullopt;
    }
    return std::get<int>(it->second);
}

std::string textOf(const eng::Label* label) {
    return label != nullptr ? label->getString() : "(no label)";
}

// The separator goes in once, before the last three digits, even above a million: 1234567 becomes
// "1234,567". 1001 and 1010 pin the zero padding, as the remainder 1 must be written "001" and 10
// "010".
TEST(ScoreText, OneSeparatorFromAThousandOn) {
    const std::vector<std::pair<int, std::string>> cases = {
        {0, "0"},        {7, "7"},          {999, "999"},        {1000, "1,000"},       {1001, "1,001"},
        {1010, "1,010"}, {12345, "12,345"}, {100000, "100,000"}, {1234567, "1234,567"}, {-5, "-5"},
    };
    for (const auto& [score, text] : cases) {
        EXPECT_EQ(WinLoseInfo::formatScore(score), text) << score;
    }
}

struct BestCase {
    const char* what;
    bool win;
    int mode;
    int score;
    std::optional<int> before[3]; // bestscore_1..3 before the game
    // Mode m sits in slot m - 1. An empty slot demands that the key is still absent, not that it
    // is 0.
    std::optional<int> after[3];
    std::string scoreText, bestText;
};

TEST_F(WinLose, BooksTheBestScoreOfItsModeOnlyWhenBeaten) {
    // The first case shows "0" as the best yet expects no key at all: a score of 0 does not beat a
    // missing best, so nothing is booked.
    const std::vector<BestCase> cases = {
        {"first lost game with 0", false, 1, 0, {}, {}, "0", "0"},
        {"equal to the best", true, 2, 1001, {{}, 1001, {}}, {{}, 1001, {}}, "1,001", "1,001"},
        {"below the best", false, 1, 999, {12345, {}, {}}, {12345, {}, {}}, "999", "12,345"},
        {"a Hard win with a new best",
         true,
         3,
         12345,
         {500, 600, 700},
         {500, 600, 12345},
         "12,345",
         "12,345"},
        {"a lost game can set the best too", false, 2, 1000, {}, {{}, 1000, {}}, "1,000", "1,000"},
    };
    for (const BestCase& c : cases) {
        SCOPED_TRACE(c.what);
        eng::UserDefault& store = eng::UserDefault::getInstance();
        // All cases share one fixture, so without this reset the best booked by one case would
        // count as the old best of the next.
        dialogtest::removeDir(dataDir);
        store.setDataDirectory(dataDir); // an empty store again
        for (int mode = 1; mode <= 3; ++mode) {
            // Empty slots are skipped rather than written as 0, so the dialog meets a key that is
            // really missing.
            if (c.before[mode - 1]) {
                store.setIntegerForKey("bestscore_" + std::to_string(mode), *c.before[mode - 1]);
            }
        }
        PopupWinLose* dialog = openResult(c.win, c.score, c.mode);
        ASSERT_NE(dialog, nullptr);
        // All three modes are read back to catch a score booked under the wrong one: in the Hard
        // case 500 and 600 must stay while 700 becomes 12345.
        for (int mode = 1; mode <= 3; ++mode) {
            EXPECT_EQ(stored("bestscore_" + std::to_string(mode)), c.after[mode - 1]) << "mode " << mode;
        }
        EXPECT_EQ(textOf(dialog->getScoreLabel()), c.scoreText);
        EXPECT_EQ(textOf(dialog->getBestLabel()), c.bestText);
        ASSERT_NE(dialog->getBestLabel(), nullptr);
        EXPECT_EQ(dialog->getBestLabel()->getTextColor(), eng::Color4B(255, 0, 0, 255));

        // The summary made after closing shows what the dialog showed.
        WinLoseInfo* info =
            c.win ? WinLoseInfo::createWin(c.score, c.mode) : WinLoseInfo::createLose(c.score, c.mode);
        ASSERT_NE(info, nullptr);
        // The dialog has booked the score by now, so after a new best the summary finds that same
        // score in the store.
        EXPECT_EQ(textOf(info->getScoreLabel()), c.scoreText);
        EXPECT_EQ(textOf(info->getBestLabel()), c.bestText);
        EXPECT_EQ(textOf(info->getTitle()), c.win ? "You Win!" : "Level Failed!");
        dialog->removeFromParent();
    }
}

// The lambda returns an empty string when all is well and otherwise the reason for the failure.
TEST(SmallScreenSummary, UsesTheSmallLayoutOnScreenType1) {
    const bool ran = dialogtest::runInFreshProcess([]() -> std::string {
        const std::string data = dialogtest::makeTempDir();
        std::string error;
        if (!dialogtest::buildWorld(data, error, 1024, 768)) {
            return "no world: " + error;
        }
        if (GameConfig::getInstance()->getScreenType() != 1) {
            return "1024 x 768 should be screen type 1";
        }
        // The score 999 stays below this best, so the two labels must differ and a mix-up of them
        // would show.
        eng::UserDefault::getInstance().setIntegerForKey("bestscore_2", 1000);
        WinLoseInfo* info = WinLoseInfo::createLose(999, 2);
        if (info == nullptr || info->getContentSize() != eng::Size(374, 394)) {
            return "not the 374 x 394 summary";
        }
        struct Expected {
            const eng::Label* label;
            eng::Vec2 position;
            float size;
            std::string text;
        };
        const Expected expected[] = {{info->getTitle(), {187, 371}, 32, "Level Failed!"},
                                     {info->getScoreLabel(), {225, 290}, 34, "999"},
                                     {info->getBestLabel(), {225, 225}, 34, "1,000"}};
        for (const Expected& e : expected) {
            // The null check has to come first, since the other conditions read through the
            // pointer.
            if (e.label == nullptr || e.label->getPosition() != e.position ||
                e.label->getFontSize() != e.size || e.label->getString() != e.text) {
                return "misplaced: " + e.text;
            }
        }
        // The checks are done at this point; the scene serves only to draw one frame for the
        // screenshot, which nothing here compares.
        eng::Scene* scene = eng::Scene::create();
        info->setPosition(600, 250);
        scene->addChild(info);
        eng::Director::getInstance()->runWithScene(scene);
        eng::Director::getInstance()->drawFrame(1.0f / 30);
        dialogtest::backend()->saveScreenshot(dialogtest::screenshotDir() + "/WinLoseInfo-type1.png");
        dialogtest::removeDir(data);
        return "";
    });
    // False means the check could not run here because a world already exists in this process.
    if (!ran) {
        VELTRANE_RUN_IN_OWN_PROCESS("this process built a world already");
    }
}

TEST_F(WinLose, TheSummaryOnlyReadsTheStore) {
    eng::UserDefault::getInstance().setIntegerForKey("bestscore_1", 50);
    WinLoseInfo* info = WinLoseInfo::createWin(80, 1);
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(textOf(info->getBestLabel()), "80") << "a higher score shows as the best";
    EXPECT_EQ(stored("bestscore_1"), 50) << "but only the dialog writes it";
    EXPECT_EQ(info->getContentSize(), eng::Size(568, 570)) << "screen type 0";
    ASSERT_NE(info->getTitle(), nullptr);
    EXPECT_EQ(info->getTitle()->getPosition(), eng::Vec2(284, 526));
    EXPECT_EQ(info->getTitle()->getFontSize(), 40);
    ASSERT_NE(info->getBestLabel(), nullptr);
    EXPECT_EQ(info->getBestLabel()->getPosition(), eng::Vec2(300, 330));
    // With the anchor at the middle of the left edge the text starts at x = 300 and grows to the
    // right, however long the number is.
    EXPECT_EQ(info->getBestLabel()->getAnchorPoint(), eng::Vec2(0, 0.5f));
    // This test sets no best for mode 3, so the score itself comes back.
    EXPECT_EQ(WinLoseInfo::bestScore(10, 3), 10);
}

struct ResultSoundCase {
    bool win;
    bool sound;
    std::vector<std::string> effects;
};

TEST_F(WinLose, PlaysTheResultEffectAtCreationOnlyWithSound) {
    const std::vector<ResultSoundCase> cases = {
        {true, true, {"sound/sound_21.mp3"}},
        {false, true, {"sound/sound_18.mp3"}},
        {true, false, {}},
        {false, false, {}},
    };
    for (const ResultSoundCase& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << (c.win ? "win" : "loss") << (c.sound ? " with" : " without") << " sound");
        // This must precede the creation, because that is when the effect is played or left out.
        GameConfig::getInstance()->setSound(c.sound);
        PopupWinLose* dialog = openResult(c.win, 10, 1);
        ASSERT_NE(dialog, nullptr);
        // Reading the effects empties the list, so the check after the tap sees only the button's
        // own sound.
        EXPECT_EQ(played(), c.effects);
        // This is the close button, so the tap also takes the dialog away before the next case
        // opens one.
        tap(dialog->getBackground(), {1115, 946});
        EXPECT_EQ(played(),
                  c.sound ? std::vector<std::string>{"sound/sound_20.mp3"} : std::vector<std::string>{});
    }
}

TEST_F(WinLose, EachOfTheThreeButtonsCallsItsCallbackAndRemovesTheDialog) {
    const std::vector<std::pair<eng::Vec2, std::string>> cases = {
        {{255, 124}, "replay"}, {{915, 124}, "new game"}, {{1115, 946}, "close"}};
    for (const auto& [button, call] : cases) {
        SCOPED_TRACE(call);
        calls.clear();
        PopupWinLose* dialog = openResult(true, 100, 1);
        ASSERT_NE(dialog, nullptr);
        // A tap on the dialog beside its buttons must call nothing, so the single entry expected
        // below can only come from the button.
        tap(dialog->getBackground(), {587, 300}); // off the buttons
        EXPECT_EQ(calls, std::vector<std::string>{});
        tap(dialog->getBackground(), button);
        EXPECT_EQ(calls, std::vector<std::string>{call});
        EXPECT_EQ(dialogs(), std::vector<std::string>{});
    }
}

TEST_F(WinLose, LeaderboardsFollowTheModeWithEasyForAnyOtherNumber) {
    EXPECT_EQ(PopupWinLose::leaderboardId(1), VELTRANE_LEADERBOARD_EASY);
    EXPECT_EQ(PopupWinLose::leaderboardId(2), VELTRANE_LEADERBOARD_MEDIUM);
    EXPECT_EQ(PopupWinLose::leaderboardId(3), VELTRANE_LEADERBOARD_HARD);
    // 0 lies below the three modes and 7 above them, so both sides of the fallback are covered.
    EXPECT_EQ(PopupWinLose::leaderboardId(0), VELTRANE_LEADERBOARD_EASY);
    EXPECT_EQ(PopupWinLose::leaderboardId(7), VELTRANE_LEADERBOARD_EASY);
}

} // namespace
