// Every text a dialog puts on its background, in order, with its font, size, place and colour:
// a caption the buttons depend on (the buttons carry no text of their own) must not go missing.

#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/Label.h"
#include "engine/Sprite.h"

#include "DialogFixture.h"
#include "dialogs/PopupChooseMode.h"
#include "dialogs/PopupQuit.h"

namespace {

struct Text {
    std::string text;
    float size;
    eng::Vec2 position;
    bool black; // else the default white
};

bool operator==(const Text& a, const Text& b) {
    return a.text == b.text && a.size == b.size && a.position == b.position && a.black == b.black;
}

void PrintTo(const Text& t, std::ostream* os) {
    *os << '"' << t.text << "\" " << t.size << " at (" << t.position.x << ", " << t.position.y << ")"
        << (t.black ? " black" : "");
}

// The labels directly on the background, in the order they were added; every one in the bold font.
std::vector<Text> textsOn(const eng::Node* background) {
    std::vector<Text> texts;
    for (eng::Node* child : background->getChildren()) {
        if (auto* label = dynamic_cast<eng::Label*>(child)) {
            EXPECT_EQ(label->getFontFile(), "fonts/Roboto-Bold.ttf") << label->getString();
            const eng::Color4B c = label->getTextColor();
            EXPECT_TRUE((c.r == 0 && c.g == 0 && c.b == 0) || (c.r == 255 && c.g == 255 && c.b == 255))
                << label->getString();
            texts.push_back({label->getString(), label->getFontSize(), label->getPosition(), c.r == 0});
        }
    }
    return texts;
}

class DialogTexts : public dialogtest::DialogTest {};

TEST_F(DialogTexts, TheChooserShowsItsTitleCaptionsAndDescriptions) {
    PopupChooseMode* chooser = open(PopupChooseMode::create([](int) {}));
    ASSERT_NE(chooser, nullptr);
    const std::vector<Text> expected = {
        {"Choose Difficulty Level", 60, {587, 946}, false},
        {"Easy", 60, {308, 745}, false},
        {"Medium", 60, {308, 538}, false},
        {"Hard", 60, {308, 322}, false},
        {"Easy Mode.", 34, {659.5f, 771.5f}, true},
        {"One line of creeps, lots of money.", 34, {821.5f, 721.5f}, true},
        {"Normal Mode.", 34, {678, 564}, true},
        {"Two lines of creeps.", 34, {723.5f, 514.5f}, true},
        {"Hard Mode.", 34, {662.5f, 350.5f}, true},
        {"Two lines creeps with +50% health.", 34, {839, 301}, true},
    };
    EXPECT_EQ(textsOn(chooser->getBackground()), expected);
}

TEST_F(DialogTexts, TheQuitQuestionHasItsQuestionAndBothCaptions) {
    PopupQuit* quit = open(PopupQuit::create({960, 540}));
    ASSERT_NE(quit, nullptr);
    const std::vector<Text> expected = {
        {"Are you sure you want to quit the game?", 48, {500, 360}, true},
        {"Yes", 48, {270, 122}, false},
        {"No", 48, {710, 122}, false},
    };
    EXPECT_EQ(textsOn(quit->getBackground()), expected);
}

} // namespace
