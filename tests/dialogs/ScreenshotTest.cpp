// Every dialog drawn headless over the stand-in game layer, written as a PNG for a person to look
// at, with a few pixels checked so a dialog that draws nothing (or in the wrong place) fails.

#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/Backend.h"
#include "engine/UserDefault.h"

#include "DialogFixture.h"
#include "dialogs/PopupChooseMode.h"
#include "dialogs/PopupHelp.h"
#include "dialogs/PopupMenu.h"
#include "dialogs/PopupMore.h"
#include "dialogs/PopupQuit.h"
#include "dialogs/PopupWinLose.h"
#include "dialogs/WinLoseInfo.h"

namespace {

class Screenshots : public dialogtest::DialogTest {
  protected:
    struct Pixel {
        int r, g, b;
    };
    // Reads back the whole frame for one point and drops the alpha byte. A point outside the frame
    // records a failure and returns black, which isBackdrop() does not accept.
    Pixel at(eng::Vec2 screenPoint) {
        std::vector<uint8_t> rgba;
        int width = 0, height = 0;
        EXPECT_TRUE(dialogtest::backend()->readPixels(rgba, width, height));
        const int x = static_cast<int>(screenPoint.x);
        const int y = height - 1 - static_cast<int>(screenPoint.y); // rows run top to bottom
        // This also covers a width and height still at 0, where indexing the empty vector would be
        // out of range.
        if (x < 0 || y < 0 || x >= width || y >= height) {
            ADD_FAILURE() << "off screen";
            return {0, 0, 0};
        }
        // Four bytes per pixel, row by row: with a width of 1920, x = 10 in row 2 gives (3840 +
        // 10) * 4 = 15400.
        const size_t i = (static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)) * 4;
        return {rgba[i], rgba[i + 1], rgba[i + 2]};
    }
    // The stand-in's own colour where nothing covers it.
    static bool isBackdrop(Pixel p) {
        // Each channel may be off by up to 3, so red passes from 35 to 41.
        return std::abs(p.r - 38) < 4 && std::abs(p.g - 70) < 4 && std::abs(p.b - 58) < 4;
    }
    void expectFramed(const eng::Node* background) {
        // The body of the frame covers the stand-in; beyond its right edge the stand-in shows.
        EXPECT_FALSE(isBackdrop(at(background->convertToWorldSpace({587, 40}))));
        EXPECT_FALSE(isBackdrop(at(background->convertToWorldSpace({20, 500}))));
        // A wholly black screen would pass the two checks above, so this one is needed to catch
        // it.
        EXPECT_TRUE(isBackdrop(at(background->convertToWorldSpace({1250, 500}))));
    }
};

TEST_F(Screenshots, Chooser) {
    PopupChooseMode* dialog = open(PopupChooseMode::create(nullptr));
    ASSERT_NE(dialog, nullptr);
    screenshot("PopupChooseMode");
    expectFramed(dialog->getBackground());
}

TEST_F(Screenshots, MenuInGameAndWithoutAGame) {
    PopupMenu* menu = open(PopupMenu::create([](bool) {}, [] {}));
    ASSERT_NE(menu, nullptr);
    screenshot("PopupMenu");
    expectFramed(menu->getBackground());
    // The first menu must go before the second opens, or both would be in the next picture.
    menu->removeFromParent();
    PopupMenu* reduced = open(PopupMenu::create([] {}));
    ASSERT_NE(reduced, nullptr);
    screenshot("PopupMenu-no-game");
    expectFramed(reduced->getBackground());
}

TEST_F(Screenshots, MenuCountingDown) {
    PopupMenu* menu = open(PopupMenu::create([](bool) {}, [] {}));
    ASSERT_NE(menu, nullptr);
    tap(menu->getBackground(), {366, 765});
    frames(35);
    screenshot("PopupMenu-countdown-2");
    EXPECT_TRUE(isBackdrop(at(menu->getBackground()->convertToWorldSpace({20, 500}))))
        << "the frame is hidden";
    EXPECT_FALSE(isBackdrop(at(menu->convertToWorldSpace({587, 496})))) << "the digit shows";
}

TEST_F(Screenshots, WinAndLose) {
    // Only the lost game below is in mode 2, so its picture has a best of 15,000 beside a score of
    // 1,001.
    eng::UserDefault::getInstance().setIntegerForKey("bestscore_2", 15000);
    PopupWinLose* win = open(PopupWinLose::createWin(12345, 3, nullptr, nullptr, nullptr));
    ASSERT_NE(win, nullptr);
    screenshot("PopupWinLose-win");
    expectFramed(win->getBackground());
    win->removeFromParent();
    PopupWinLose* lose = open(PopupWinLose::createLose(1001, 2, nullptr, nullptr, nullptr));
    ASSERT_NE(lose, nullptr);
    screenshot("PopupWinLose-lose");
    expectFramed(lose->getBackground());
}

TEST_F(Screenshots, SummaryBesideTheBoard) {
    WinLoseInfo* info = WinLoseInfo::createWin(12345, 1);
    ASSERT_NE(info, nullptr);
    info->setPosition(1340, 485); // where the game layer keeps its information area (screen type 0)
    gameLayer->addChild(info);
    screenshot("WinLoseInfo");
    EXPECT_FALSE(isBackdrop(at(info->convertToWorldSpace({284, 530})))) << "the black header band";
}

TEST_F(Screenshots, GuidePages) {
    for (int index : {0, 4, 5}) {
        PopupMore* guide = open(PopupMore::create(index, true, nullptr));
        ASSERT_NE(guide, nullptr);
        screenshot("PopupMore-" + std::to_string(index));
        expectFramed(guide->getBackground());
        guide->removeFromParent();
    }
}

TEST_F(Screenshots, HelpFirstAndLastPage) {
    PopupHelp* help = open(PopupHelp::create());
    ASSERT_NE(help, nullptr);
    screenshot("PopupHelp-1");
    expectFramed(help->getBackground());
    // Three taps lead from page 1 to page 4, the number in the file name.
    for (int i = 0; i < 3; ++i) {
        tap(help->getBackground(), {915, 124});
    }
    screenshot("PopupHelp-4");
}

TEST_F(Screenshots, QuitOverTheMenu) {
    PopupMenu* menu = open(PopupMenu::create([](bool) {}, [] {}));
    ASSERT_NE(menu, nullptr);
    const eng::Vec2 beside = gameLayer->convertToWorldSpace({1800, 600}); // the stand-in, off the menu
    // Must be read before the tap, while no veil lies over the point.
    const Pixel before = at(beside);
    // The quit dialog is opened by the menu's own button, so the picture has both layers.
    tap(menu->getBackground(), {1008, 150});
    screenshot("PopupQuit");
    const Pixel veiled = at(beside);
    EXPECT_LT(veiled.r + veiled.g + veiled.b, (before.r + before.g + before.b) / 2) << "the veil darkens";
}

} // namespace
