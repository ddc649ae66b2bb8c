// The help pages: the first run must page to the end, later runs may close at once.

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/Label.h"
#include "engine/Menu.h"
#include "engine/MenuItemSprite.h"
#include "engine/Sprite.h"
#include "engine/TextureCache.h"
#include "engine/UserDefault.h"

#include "DialogFixture.h"
#include "dialogs/PopupHelp.h"

namespace {

// Pages through the help by tapping its buttons and compares each page with an expected view of
// captions, title and visible buttons. The stored "readhelp" flag links the tests: it is written
// when page 4 is reached, and from then on the close button shows on every page. A test therefore
// either starts without the flag and pages to the end, or sets it before the dialog is created.
// The positions here are in the coordinates of the dialog's background.
const eng::Vec2 kBack{255, 124}, kNext{915, 124}, kClose{1115, 946};

class Help : public dialogtest::DialogTest {};

// A missing label becomes a text that no page expects, so the comparison fails readably instead of
// reading through a null pointer.
std::string textOf(const eng::Label* label) {
    return label != nullptr ? label->getString() : "(no label)";
}

// The next button has no field of its own because viewOf expects it on every page; only its arrow
// goes away, on the last one.
struct HelpView {
    bool back, nextArrow, close;
    std::string backCaption, nextCaption, title;
    bool operator==(const HelpView&) const = default;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// HelpView. Page 2 of a first run prints as "back[Part 1/4] next[Part 3/4]> Help (Part 2)".
void PrintTo(const HelpView& v, std::ostream* os) {
    *os << (v.back ? "back[" + v.backCaption + "] " : "no back ") << "next[" << v.nextCaption << "]"
        << (v.nextArrow ? "> " : " ") << (v.close ? "X " : "") << v.title;
}

// Besides collecting the view it checks what holds on every page, such as the back button, arrow
// and caption showing or hiding together. A failed check is reported, yet the view is still
// returned and compared.
HelpView viewOf(const PopupHelp* help) {
    const bool back = help->getBackButton()->isVisible();
    EXPECT_EQ(help->getBackArrow()->isVisible(), back);
    EXPECT_EQ(help->getBackCaption()->isVisible(), back);
    EXPECT_TRUE(help->getNextButton()->isVisible()) << "the next button stays on every page";
    EXPECT_TRUE(help->getNextCaption()->isVisible());
    // Both arrows are one picture; the next one is turned round to point forwards.
    EXPECT_EQ(help->getBackArrow()->getRotation(), 0.0f);
    EXPECT_EQ(help->getNextArrow()->getRotation(), 180.0f);
    const int page = help->getPage();
    EXPECT_EQ(help->getPicture()->getTexture(),
              eng::TextureCache::getInstance().getTextureForKey("img_help_" + std::to_string(page) + ".png"));
    // If the picture and the cache both had no texture, the comparison above would pass with two
    // nulls.
    EXPECT_NE(help->getPicture()->getTexture(), nullptr);
    // The back caption is left out while hidden, so text remaining from an earlier page does not
    // count as a difference.
    return {back,
            help->getNextArrow()->isVisible(),
            help->getCloseButton()->isVisible(),
            back ? textOf(help->getBackCaption()) : "",
            textOf(help->getNextCaption()),
            textOf(help->getTitle())};
}

// A flag that was never stored reads as false, which is the state of a first run.
bool readHelp() {
    return eng::UserDefault::getInstance().getBoolForKey("readhelp", false);
}

TEST_F(Help, OnTheFirstRunTheCloseButtonAppearsOnlyOnTheLastPage) {
    PopupHelp* help = open(PopupHelp::create());
    ASSERT_NE(help, nullptr);
    const std::vector<HelpView> pages = {
        {false, true, false, "", "Part 2/4", "Help (Part 1)"},
        {true, true, false, "Part 1/4", "Part 3/4", "Help (Part 2)"},
        {true, true, false, "Part 2/4", "Part 4/4", "Help (Part 3)"},
        {true, false, true, "Part 3/4", "       Close", "Help (Part 4)"},
    };
    for (size_t i = 0; i < pages.size(); ++i) {
        SCOPED_TRACE(i + 1);
        EXPECT_EQ(help->getPage(), static_cast<int>(i) + 1);
        EXPECT_EQ(viewOf(help), pages[i]);
        // Checked on each page, this pins the moment of writing: reaching page 4 sets the flag,
        // without waiting for the dialog to close.
        EXPECT_EQ(readHelp(), i == 3);
        if (i < 3) {
            tap(help->getBackground(), kClose); // not there yet: nothing happens
            EXPECT_EQ(dialogs(), std::vector<std::string>{"PopupHelp"});
            tap(help->getBackground(), kNext);
        }
    }
    tap(help->getBackground(), kBack);
    EXPECT_EQ(help->getPage(), 3);
    EXPECT_TRUE(readHelp()) << "stays read after going back";
    EXPECT_TRUE(help->getCloseButton()->isVisible()) << "and the close button stays";
    tap(help->getBackground(), kNext);
    // Throws away the clicks of the paging so far, leaving just the closing click for the check
    // below.
    played();
    tap(help->getBackground(), kNext); // the Close caption: past the last page
    EXPECT_EQ(played(), std::vector<std::string>{"sound/sound_20.mp3"});
    EXPECT_EQ(dialogs(), std::vector<std::string>{});
    // No tap, not even one on a button that was hidden, got through to the game layer underneath.
    EXPECT_EQ(gameLayer->getTouches(), 0);
}

TEST_F(Help, OnLaterRunsTheCloseButtonShowsOnEveryPage) {
    eng::UserDefault::getInstance().setBoolForKey("readhelp", true);
    // Each round opens a new dialog and closes it from another page: round 1 without paging, round
    // 4 after three taps on next.
    for (int pages = 1; pages <= 4; ++pages) {
        SCOPED_TRACE(pages);
        PopupHelp* help = open(PopupHelp::create());
        ASSERT_NE(help, nullptr);
        for (int i = 1; i < pages; ++i) {
            tap(help->getBackground(), kNext);
            EXPECT_TRUE(help->getCloseButton()->isVisible());
        }
        EXPECT_EQ(help->getPage(), pages);
        tap(help->getBackground(), kClose);
        EXPECT_EQ(dialogs(), std::vector<std::string>{});
    }
}

TEST_F(Help, BackOnPageTwoReturnsToPageOneAndHidesTheBackGroup) {
    PopupHelp* help = open(PopupHelp::create());
    ASSERT_NE(help, nullptr);
    tap(help->getBackground(), kNext);
    EXPECT_TRUE(viewOf(help).back);
    tap(help->getBackground(), kBack);
    EXPECT_EQ(viewOf(help), (HelpView{false, true, false, "", "Part 2/4", "Help (Part 1)"}));
    tap(help->getBackground(), kBack); // hidden now
    EXPECT_EQ(help->getPage(), 1);
    // Page 4 was never reached, so the next dialog would still be a first run.
    EXPECT_FALSE(readHelp());
}

} // namespace
