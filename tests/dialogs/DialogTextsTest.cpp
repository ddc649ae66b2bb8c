// Every text a dialog puts on its background, in order, with its font, size, place and colour:
// a caption the buttons depend on (the buttons carry no text of their own) must not go missing.

#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/Label.h"
#include "engine/Sprite.h"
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

// The order has to match the inks array in PrintTo, which is indexed by these values.
enum class Ink { White, Black, Red };

struct Text {
    std::string text;
    bool regular; // else the bold font
    float size;
    eng::Vec2 position;
    Ink ink;
};

// Floats are compared exactly, without a tolerance. The expected sizes and positions are whole
// numbers or halves, which a float holds exactly.
bool operator==(const Text& a, const Text& b) {
    return a.text == b.text && a.regular == b.regular && a.size == b.size && a.position == b.position &&
           a.ink == b.ink;
}

// GoogleTest finds this by argument-dependent lookup and uses it for mismatches; without it, a
// failed comparison would show the struct as raw bytes.
void PrintTo(const Text& t, std::ostream* os) {
    static const char* const inks[] = {"white", "black", "red"};
    *os << '"' << t.text << "\" " << (t.regular ? "regular " : "bold ") << t.size << " at (" << t.position.x
        << ", " << t.position.y << ") " << inks[static_cast<int>(t.ink)];
}

// The labels directly on the background, in the order they were added.
std::vector<Text> textsOn(const eng::Node* background) {
    std::vector<Text> texts;
    for (eng::Node* child : background->getChildren()) {
        // Children that are not labels are skipped, and the search does not go deeper, so a label
        // nested inside another child is not listed.
        auto* label = dynamic_cast<eng::Label*>(child);
        if (label == nullptr) {
            continue;
        }
        const std::string& font = label->getFontFile();
        // An EXPECT, because ASSERT macros cannot be used in a function that returns a value. An
        // unknown font is reported and the label is then listed as bold.
        EXPECT_TRUE(font == "fonts/Roboto-Bold.ttf" || font == "fonts/Roboto-Regular.ttf") << font;
        const eng::Color4B c = label->getTextColor();
        // White is also the fallback: a colour that is none of the three fails the check below but
        // still yields an entry. Alpha is not looked at.
        Ink ink = Ink::White;
        if (c.r == 0 && c.g == 0 && c.b == 0) {
            ink = Ink::Black;
        } else if (c.r == 255 && c.g == 0 && c.b == 0) {
            ink = Ink::Red;
        } else {
            EXPECT_TRUE(c.r == 255 && c.g == 255 && c.b == 255)
                << label->getString() << " has another colour";
        }
        texts.push_back({label->getString(), font == "fonts/Roboto-Regular.ttf", label->getFontSize(),
                         label->getPosition(), ink});
    }
    return texts;
}

// Names for the values of Text::regular, so that the tables below read as fonts.
constexpr bool BOLD = false, REGULAR = true;

// Adds nothing to the fixture; it gives these tests a suite name of their own.
class DialogTexts : public dialogtest::DialogTest {};

TEST_F(DialogTexts, TheChooserShowsItsTitleCaptionsAndDescriptions) {
    PopupChooseMode* chooser = open(PopupChooseMode::create([](int) {}));
    ASSERT_NE(chooser, nullptr);
    const std::vector<Text> expected = {
        {"Choose Difficulty Level", BOLD, 60, {587, 946}, Ink::White},
        {"Easy", BOLD, 60, {308, 745}, Ink::White},
        {"Medium", BOLD, 60, {308, 538}, Ink::White},
        {"Hard", BOLD, 60, {308, 322}, Ink::White},
        {"Easy Mode.", BOLD, 34, {659.5f, 771.5f}, Ink::Black},
        {"One line of creeps, lots of money.", BOLD, 34, {821.5f, 721.5f}, Ink::Black},
        {"Normal Mode.", BOLD, 34, {678, 564}, Ink::Black},
        {"Two lines of creeps.", BOLD, 34, {723.5f, 514.5f}, Ink::Black},
        {"Hard Mode.", BOLD, 34, {662.5f, 350.5f}, Ink::Black},
        {"Two lines of creeps with +50% health.", BOLD, 34, {839, 301}, Ink::Black},
    };
    // Compares whole lists, so a missing, extra or reordered label fails just as a wrong caption
    // does.
    EXPECT_EQ(textsOn(chooser->getBackground()), expected);
}

TEST_F(DialogTexts, ThePauseMenuHasItsTitleAndBothButtonCaptions) {
    // The callbacks do nothing, since the test only reads labels and presses no button.
    PopupMenu* menu = open(PopupMenu::create([](bool) {}, [] {}));
    ASSERT_NE(menu, nullptr);
    const std::vector<Text> expected = {
        {"Menu", BOLD, 60, {587, 946}, Ink::White},
        {"Resume Game", BOLD, 44, {366, 765}, Ink::White},
        {"New Game", BOLD, 44, {800, 765}, Ink::White},
    };
    EXPECT_EQ(textsOn(menu->getBackground()), expected);
}

TEST_F(DialogTexts, TheQuitQuestionHasItsQuestionAndBothCaptions) {
    // The point is the middle of the default 1920 x 1080 screen.
    PopupQuit* quit = open(PopupQuit::create({960, 540}));
    ASSERT_NE(quit, nullptr);
    const std::vector<Text> expected = {
        {"Are you sure you want to quit the game?", BOLD, 48, {500, 360}, Ink::Black},
        {"Yes", BOLD, 48, {270, 122}, Ink::White},
        {"No", BOLD, 48, {710, 122}, Ink::White},
    };
    EXPECT_EQ(textsOn(quit->getBackground()), expected);
}

TEST_F(DialogTexts, TheResultDialogNamesTheResultAndBothScores) {
    // The 2 in the key matches the second argument of createWin and createLose below. The stored
    // best is above the score of 1234, so the two score lines show different numbers, and it has
    // to read 9,000 in both rounds: the lower score must not replace it.
    eng::UserDefault::getInstance().setIntegerForKey("bestscore_2", 9000);
    struct Case {
        bool win;
        std::string title, message;
    };
    for (const Case& c : {Case{true, "You Win!", "Congratulations!"},
                          Case{false, "Level Failed!", "Don't give up. Try again!"}}) {
        SCOPED_TRACE(c.title);
        // The three trailing arguments can be null because nothing in this test presses a button.
        PopupWinLose* dialog = open(c.win ? PopupWinLose::createWin(1234, 2, nullptr, nullptr, nullptr)
                                          : PopupWinLose::createLose(1234, 2, nullptr, nullptr, nullptr));
        ASSERT_NE(dialog, nullptr);
        // The button captions come first because the list follows the order in which labels were
        // added, not their place on the screen. Scores are expected with a thousands separator, so
        // 1234 reads "1,234".
        const std::vector<Text> expected = {
            {"Replay", BOLD, 42, {255, 124}, Ink::White},
            {"New Game", BOLD, 42, {915, 124}, Ink::White},
            {c.title, BOLD, 60, {587, 946}, Ink::White},
            {c.message, BOLD, 60, {587, 714}, Ink::Black},
            {"Total Score:", REGULAR, 60, {335, 565}, Ink::Black},
            {"1,234", BOLD, 60, {670, 565}, Ink::Black},
            {"Best Score:", REGULAR, 60, {335, 460}, Ink::Black},
            {"9,000", BOLD, 60, {670, 460}, Ink::Red},
        };
        EXPECT_EQ(textsOn(dialog->getBackground()), expected);
        // The score lines start at their place, centred on its height.
        for (const eng::Node* child : dialog->getBackground()->getChildren()) {
            auto* label = dynamic_cast<const eng::Label*>(child);
            if (label != nullptr &&
                (label->getString() == "Total Score:" || label->getString() == "Best Score:")) {
                SCOPED_TRACE(label->getString());
                const eng::AffineTransform toBackground = label->getNodeToParentTransform();
                // tx and ty are where the label's lower left corner lands on the background. tx
                // equals the label's x only if the text is anchored at its left edge; a label 300
                // wide at x 335, anchored in its middle, would give 185.
                EXPECT_NEAR(toBackground.tx, label->getPositionX(), 0.01f);
                // Vertically the anchor is the middle, so the corner lies half the scaled height
                // lower: a label 70 high at scale 1 and y 565 gives 530.
                EXPECT_NEAR(toBackground.ty,
                            label->getPositionY() - label->getContentSize().height * label->getScaleY() / 2,
                            0.01f);
            }
        }
        // Clears the layer so that the second round opens its dialog over nothing. The layer's
        // reference goes with it, so dialog must not be used after this.
        dialog->removeFromParent();
    }
}

TEST_F(DialogTexts, TheGuidePageHasItsCaptionsDescriptionAndNote) {
    PopupMore* guide = open(PopupMore::create(1, true, [](bool) {}));
    ASSERT_NE(guide, nullptr);
    // The space in front of "Dart Tower" belongs to the expected caption; strings are compared
    // exactly, so trimming it here would make the test fail.
    const std::vector<Text> expected = {
        {"Squirt Tower", BOLD, 60, {587, 946}, Ink::White},
        {"Pellet Tower", BOLD, 42, {278, 124}, Ink::White},
        {" Dart Tower", BOLD, 42, {880, 124}, Ink::White},
        {"Quick firing tower that upgrades well.", BOLD, 42, {80, 575}, Ink::Black},
        {"When upgraded this tower becomes very damaging.", REGULAR, 42, {80, 490}, Ink::Black},
    };
    EXPECT_EQ(textsOn(guide->getBackground()), expected);
}

TEST_F(DialogTexts, TheHelpPageHasItsTitleAndBothPagingCaptions) {
    PopupHelp* help = open(PopupHelp::create());
    ASSERT_NE(help, nullptr);
    // Calls the handler directly with no sender, and no frame is drawn before the labels are read,
    // so the page has to change within the call.
    help->menuNextCallback(nullptr); // page 2 of 4: both captions in use
    const std::vector<Text> expected = {
        {"Help (Part 2)", BOLD, 60, {587, 946}, Ink::White},
        {"Part 1/4", BOLD, 42, {278, 124}, Ink::White},
        {"Part 3/4", BOLD, 42, {880, 124}, Ink::White},
    };
    EXPECT_EQ(textsOn(help->getBackground()), expected);
}

TEST_F(DialogTexts, TheResultSummaryInThePanelNamesTheResultAndBothScores) {
    // Has to be set again here, because each test starts with a store in a new directory.
    eng::UserDefault::getInstance().setIntegerForKey("bestscore_2", 9000);
    WinLoseInfo* info = WinLoseInfo::createWin(1234, 2);
    ASSERT_NE(info, nullptr);
    // The summary is never added to a parent, so this reference keeps it alive until the release
    // at the end. The checks in between are EXPECTs, which do not return early, so the release is
    // reached even when one fails.
    info->retain();
    const std::vector<Text> expected = {
        {"You Win!", REGULAR, 40, {284, 526}, Ink::White},
        {"Total Score:", REGULAR, 44, {50, 410}, Ink::White},
        {"1,234", BOLD, 44, {300, 410}, Ink::White},
        {"Best Score:", REGULAR, 44, {50, 330}, Ink::White},
        {"9,000", BOLD, 44, {300, 330}, Ink::White},
    };
    // Here the labels sit on the summary itself, so it is passed directly instead of a background.
    EXPECT_EQ(textsOn(info), expected);
    // The summary fills the side area up and to the right of the point it is placed at.
    info->setPosition(30, 40);
    // An exact match means that the lower left corner lies on the position; a centred anchor would
    // shift it by half the width and height.
    EXPECT_EQ(info->getNodeToParentTransform().tx, 30);
    EXPECT_EQ(info->getNodeToParentTransform().ty, 40);
    info->release();
}

} // namespace
