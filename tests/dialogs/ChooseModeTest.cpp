// The difficulty chooser reports the chosen mode and goes away, with or without sound.

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "DialogFixture.h"
#include "dialogs/PopupChooseMode.h"
#include "model/GameConfig.h"

namespace {

// Opens the chooser over the game layer, taps points given on its background and follows the
// result: the callback receives the mode and the dialog then leaves the layer. The callbacks write
// into local variables by reference, so those must outlive the tap. The layer's touch counter
// tells whether a tap was held back by the dialog or reached the game.
class ChooseMode : public dialogtest::DialogTest {};

struct ModeCase {
    eng::Vec2 button; // background coordinates
    int mode;
    bool sound;
};

TEST_F(ChooseMode, EachButtonCallsBackWithItsModeAndRemovesTheDialog) {
    const std::vector<ModeCase> cases = {
        {{308, 745}, 1, true},  {{308, 538}, 2, true},  {{308, 322}, 3, true}, {{308, 745}, 1, false},
        {{308, 538}, 2, false}, {{308, 322}, 3, false}, {{150, 300}, 3, true}, // near the Hard button's
                                                                               // lower-left corner
    };
    for (const ModeCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "mode " << c.mode << (c.sound ? " with" : " without") << " sound");
        GameConfig::getInstance()->setSound(c.sound);
        std::vector<int> modes;
        std::vector<std::string> openDuringCallback;
        PopupChooseMode* chooser = open(PopupChooseMode::create([&](int mode) {
            modes.push_back(mode);
            // Recorded inside the callback, because the list is empty again by the time tap
            // returns.
            openDuringCallback = dialogs();
        }));
        ASSERT_NE(chooser, nullptr);
        tap(chooser->getBackground(), c.button);
        EXPECT_EQ(modes, std::vector<int>{c.mode});
        EXPECT_EQ(openDuringCallback, std::vector<std::string>{"PopupChooseMode"})
            << "the callback runs while the chooser is still attached";
        EXPECT_EQ(dialogs(), std::vector<std::string>{});
        EXPECT_EQ(played(),
                  c.sound ? std::vector<std::string>{"sound/sound_20.mp3"} : std::vector<std::string>{});
        // The tap that closes the chooser must not fall through to the layer as well.
        EXPECT_EQ(gameLayer->getTouches(), 0);
        frame();
    }
}

TEST_F(ChooseMode, ASecondTapAfterTheChoiceReachesTheGameNotTheGoneChooser) {
    int calls = 0;
    PopupChooseMode* chooser = open(PopupChooseMode::create([&calls](int) { ++calls; }));
    ASSERT_NE(chooser, nullptr);
    // Converted to a screen point while the chooser is still open, as its background is no longer
    // there to convert from at the second tap.
    const eng::Vec2 easy = chooser->getBackground()->convertToWorldSpace({308, 745});
    tapScreen(easy);
    frame();
    tapScreen(easy);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(gameLayer->getTouches(), 1);
}

TEST_F(ChooseMode, AnOwnerThatRemovesTheChooserInItsCallbackDoesNoHarm) {
    PopupChooseMode* chooser = nullptr;
    int mode = 0;
    // Captured by reference: chooser is still null when the lambda is made and is set by open
    // before the tap calls it.
    chooser = open(PopupChooseMode::create([&](int m) {
        mode = m;
        chooser->removeFromParent(); // as a game layer that clears its dialogs would
    }));
    ASSERT_NE(chooser, nullptr);
    tap(chooser->getBackground(), {308, 538});
    EXPECT_EQ(mode, 2);
    EXPECT_EQ(dialogs(), std::vector<std::string>{});
}

} // namespace
