// The tower guide: its pages, their edges, and the two ways it closes.

#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/Label.h"
#include "engine/Menu.h"
#include "engine/MenuItemSprite.h"
#include "engine/Sprite.h"

#include "DialogFixture.h"
#include "dialogs/PopupMore.h"

namespace {

// Opens the tower guide on a chosen page, taps it through its background node and reads the
// widgets back. viewOf boils a page down to one PageView, so the paging tests can compare a whole
// page in one step with a row of fixed expected values. The close tests watch the callback that
// openGuide installs: each report lands in closes, which shows how often the guide closed and with
// which flag. The constants are the points tapped for back, next and close.
const eng::Vec2 kBack{255, 124}, kNext{915, 124}, kClose{1115, 946};

class Guide : public dialogtest::DialogTest {
  protected:
    // The callback captures the fixture and writes to closes, so a guide opened here must not
    // report a close after the fixture is gone.
    PopupMore* openGuide(int index, bool wasPaused) {
        return open(PopupMore::create(index, wasPaused, [this](bool stay) { closes.push_back(stay); }));
    }
    // One entry per report, in order: true when the game stays paused, false when it resumes.
    // Empty means the guide has not reported yet.
    std::vector<bool> closes;
};

// A missing label turns into a readable text, so the comparison fails with a message instead of
// crashing on null.
std::string textOf(const eng::Label* label) {
    return label != nullptr ? label->getString() : "(no label)";
}

// What a page shows: back group, next group, captions, title and picture.
struct PageView {
    // The expected rows and viewOf fill these fields by position, so a change of order here must
    // be made there too.
    bool back, next;
    std::string backCaption, nextCaption, title, picture;
    bool operator==(const PageView&) const = default;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// PageView. The first page prints as "no back next[Squirt Tower] Pellet Tower weapon1_big.png".
void PrintTo(const PageView& v, std::ostream* os) {
    *os << (v.back ? "back[" + v.backCaption + "] " : "no back ")
        << (v.next ? "next[" + v.nextCaption + "] " : "no next ") << v.title << " " << v.picture;
}

// The button stands for its whole group: arrow and caption must agree with it. A mismatch is
// recorded without stopping the caller, which still gets a view to compare.
PageView viewOf(const PopupMore* guide) {
    const bool back = guide->getBackButton()->isVisible();
    EXPECT_EQ(guide->getBackArrow()->isVisible(), back);
    EXPECT_EQ(guide->getBackCaption()->isVisible(), back);
    const bool next = guide->getNextButton()->isVisible();
    EXPECT_EQ(guide->getNextArrow()->isVisible(), next);
    EXPECT_EQ(guide->getNextCaption()->isVisible(), next);
    // Both arrows are one picture; the next one is turned round to point forwards.
    EXPECT_EQ(guide->getBackArrow()->getRotation(), 0.0f);
    EXPECT_EQ(guide->getNextArrow()->getRotation(), 180.0f);
    // A hidden group yields an empty caption whatever its label still holds, so text left over
    // from another page cannot matter.
    return {back,
            next,
            back ? textOf(guide->getBackCaption()) : "",
            next ? textOf(guide->getNextCaption()) : "",
            textOf(guide->getTitle()),
            guide->getPicture()->getSpriteFrameName()};
}

TEST_F(Guide, EveryPageShowsItsTowerAndItsNeighboursNames) {
    // The leading spaces are part of the expected texts, since the comparison is exact. The
    // captions of a row are the titles of the rows before and after it, so a renamed tower changes
    // up to three rows.
    const std::vector<PageView> pages = {
        {false, true, "", "Squirt Tower", "Pellet Tower", "weapon1_big.png"},
        {true, true, "Pellet Tower", " Dart Tower", "Squirt Tower", "weapon2_big.png"},
        {true, true, "Squirt Tower", " Swarm Tower", " Dart Tower", "weapon3_big.png"},
        {true, true, " Dart Tower", " Frost Tower", " Swarm Tower", "weapon4_big.png"},
        {true, true, " Swarm Tower", "Bash Tower", " Frost Tower", "weapon5_big.png"},
        {true, false, " Frost Tower", "", "Bash Tower", "weapon6_big.png"},
    };
    for (int index = 0; index < PopupMore::PAGES; ++index) {
        SCOPED_TRACE(index);
        PopupMore* guide = openGuide(index, true);
        ASSERT_NE(guide, nullptr);
        EXPECT_EQ(viewOf(guide), pages[static_cast<size_t>(index)]);
        EXPECT_EQ(textOf(guide->getDescriptionLabel()), PopupMore::getDescription(index));
        EXPECT_EQ(textOf(guide->getUpgradeNoteLabel()), PopupMore::getUpgradeNote(index));
        guide->removeFromParent();
    }
}

TEST_F(Guide, TheTextsStandAsTheGameHasAlwaysShownThemSpeltRight) {
    const char* const descriptions[] = {
        "Cheap tower that fires pellets.",
        "Quick firing tower that upgrades well.",
        "Slow firing tower that damages an area on the ground.",
        "Anti-air tower that fires 4 missiles at a time.",
        "This tower freezes creeps to slow them down.",
        "Damages the ground around it, plus a chance to stun.",
    };
    const char* const notes[] = {
        "Can upgrade into a long range Sniper Tower.",
        "When upgraded this tower becomes very damaging.",
        "Can hit multiple creeps if they are close together.",
        "Only hits flying creeps, but is very good\n\nat damaging them.",
        "Creeps hit by this tower get their movement speed\n\nreduced for a short period. Can hit "
        "multiple\n\n"
        "creeps at once.",
        "Any creep this tower hits has a chance to become\n\nstunned and not move for a short period.",
    };
    for (int i = 0; i < PopupMore::PAGES; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(PopupMore::getDescription(i), descriptions[i]);
        EXPECT_EQ(PopupMore::getUpgradeNote(i), notes[i]);
    }
}

TEST_F(Guide, NoLineOfANoteIsLeftWithASingleWord) {
    for (int i = 0; i < PopupMore::PAGES; ++i) {
        const std::string& note = PopupMore::getUpgradeNote(i);
        size_t start = 0;
        // start may equal the size, after a closing newline or for an empty note; substr then
        // gives an empty line and the next step ends the loop.
        while (start <= note.size()) {
            // The last line has no newline, so find returns npos. Without the min, end + 1 would
            // wrap to 0 and the loop would start over for ever.
            const size_t end = std::min(note.find('\n', start), note.size());
            const std::string line = note.substr(start, end - start);
            // The notes separate lines with two newlines, so every second piece is empty: "a
            // b\n\nc d" splits into "a b", "" and "c d".
            if (!line.empty()) {
                EXPECT_NE(line.find(' '), std::string::npos) << "page " << i << ": \"" << line << "\"";
            }
            start = end + 1;
        }
    }
}

TEST_F(Guide, PagingBackToPelletHidesTheBackGroupAndForwardShowsItAgain) {
    PopupMore* guide = openGuide(1, false);
    ASSERT_NE(guide, nullptr);
    // Reading the effects also empties the list, so the count below covers only the taps.
    played();
    tap(guide->getBackground(), kBack);
    EXPECT_EQ(guide->getIndex(), 0);
    EXPECT_FALSE(viewOf(guide).back);
    tap(guide->getBackground(), kBack); // hidden: the modal block takes it
    EXPECT_EQ(guide->getIndex(), 0);
    tap(guide->getBackground(), kNext);
    EXPECT_EQ(viewOf(guide),
              (PageView{true, true, "Pellet Tower", " Dart Tower", "Squirt Tower", "weapon2_big.png"}));
    // Three taps but two sounds: the tap on the hidden back button is silent.
    EXPECT_EQ(played(), std::vector<std::string>(2, "sound/sound_20.mp3"));
    // Four taps lead from page 1 to page 5; the other two land where the hidden next button was.
    for (int i = 0; i < 6; ++i) {
        tap(guide->getBackground(), kNext);
    }
    EXPECT_EQ(guide->getIndex(), 5) << "the next button is gone on the last page";
    EXPECT_EQ(closes, std::vector<bool>{});
}

TEST_F(Guide, AnIndexOutOfRangeIsPutBackWithoutTouchingThePage) {
    // Paging cannot leave the range (the buttons hide at the ends); this is the update's own guard.
    const std::vector<std::pair<int, std::string>> cases = {{-2, "Pellet Tower"}, {9, "Bash Tower"}};
    for (const auto& [index, title] : cases) {
        SCOPED_TRACE(index);
        PopupMore* guide = PopupMore::create(index, true, nullptr);
        ASSERT_NE(guide, nullptr);
        EXPECT_EQ(guide->getIndex(), index < 0 ? 0 : 5);
        EXPECT_EQ(textOf(guide->getTitle()), "") << "the update that puts the index back touches nothing";
        // The index is in range by now, so this second update fills the page: -2 has become 0 and
        // shows Pellet, 9 has become 5 and shows Bash.
        guide->updateWeaponInfo();
        EXPECT_EQ(textOf(guide->getTitle()), title);
    }
}

TEST_F(Guide, ClosingAPausedGameClosesAtOnceAndKeepsItPaused) {
    PopupMore* guide = openGuide(0, true);
    ASSERT_NE(guide, nullptr);
    tap(guide->getBackground(), kClose);
    EXPECT_EQ(closes, std::vector<bool>{true});
    EXPECT_EQ(dialogs(), std::vector<std::string>{});
    frames(95); // longer than a countdown would run
    EXPECT_EQ(closes.size(), 1u);
}

TEST_F(Guide, ClosingDuringPlayCountsThreeTwoOneThenResumes) {
    PopupMore* guide = openGuide(4, false);
    ASSERT_NE(guide, nullptr);
    tap(guide->getBackground(), kClose);
    EXPECT_EQ(closes, std::vector<bool>{});
    EXPECT_FALSE(guide->getBackground()->isVisible());
    std::vector<std::string> digits = {guide->getCountdown().getDigit()->getSpriteFrameName()};
    // The limit makes a countdown that never ends fail instead of hang. Testing closes first also
    // keeps the loop from reading the guide once it has reported and gone.
    for (int i = 0; i < 100 && closes.empty(); ++i) {
        const std::string shown = guide->getCountdown().getDigit()->getSpriteFrameName();
        // Only a change is noted, so a digit that stands for many frames counts once.
        if (shown != digits.back()) {
            digits.push_back(shown);
        }
        // A tap before each frame gives the game layer every chance to receive one; the zero at
        // the end relies on these.
        tapScreen({960, 540});
        frame();
    }
    EXPECT_EQ(digits, (std::vector<std::string>{"countdown_3.png", "countdown_2.png", "countdown_1.png"}));
    EXPECT_EQ(closes, std::vector<bool>{false});
    EXPECT_EQ(dialogs(), std::vector<std::string>{});
    EXPECT_EQ(gameLayer->getTouches(), 0) << "the counting guide swallows every touch";
}

} // namespace
