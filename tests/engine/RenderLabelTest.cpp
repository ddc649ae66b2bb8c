// TrueType labels on a headless screen: outline around the text, line breaks, alignment, size.

#include "RenderTestSupport.h"

#include "engine/Label.h"

using namespace eng;
using namespace rendertest;

namespace {

// Draws labels in one test font on the headless screen and judges them by the colours read back,
// so no reference pictures are needed. Tests take their labels from make(), style them, add them
// to the scene and call frame() before find() or at() looks at the pixels. The size test needs no
// frame, because it asks only for getContentSize(). Tests that loop over cases empty the scene
// first, so that ink left from one case can't be counted in the next.
class RenderLabel : public HeadlessScreen {
  protected:
    // ASSERT_NE needs a function returning void, so a null label is only reported here, with the
    // font path, and still returned. Callers stop on null themselves.
    Label* make(const std::string& text, float size) {
        Label* label = Label::createWithTTF(text, fontPath(), size);
        EXPECT_NE(label, nullptr) << "font " << fontPath();
        return label;
    }
};

// Strict limits leave out anti-aliased pixels: one halfway between white and blue, (128, 128,
// 255), is neither white here nor blue in isBlue().
bool isWhite(const Color4B& c) {
    return c.r > 200 && c.g > 200 && c.b > 200;
}
bool isBlue(const Color4B& c) {
    return c.b > 200 && c.r < 60 && c.g < 60;
}

} // namespace

TEST_P(RenderLabel, OutlineColourSurroundsTheTextOnEverySide) {
    // Strings whose glyphs reach left of their origin or below the baseline move SDL_ttf's fill
    // inside the outline differently; every one must sit centred in its outline.
    for (const char* text : {"HI", "jy", "Wave 12", "(j)"}) {
        scene->removeAllChildren();
        Label* label = make(text, 40);
        ASSERT_NE(label, nullptr);
        label->setTextColor(Color4B(255, 255, 255, 255));
        label->enableOutline(Color4B(0, 0, 255, 255), 3);
        label->setPosition(100, 75);
        scene->addChild(label);
        frame();
        SCOPED_TRACE(text);
        Box fill = find(isWhite);
        Box outline = find(isBlue);
        // Both counts come first, since the edges of a box that matched no pixel mean nothing.
        ASSERT_GT(fill.count, 0);
        ASSERT_GT(outline.count, 0);
        // The outline reaches 3 points beyond the fill's ink on each side (a pixel of anti-aliasing).
        EXPECT_NEAR(fill.minX - outline.minX, 3, 1);
        // With a tolerance of 1, a margin of 2 to 4 pixels passes.
        EXPECT_NEAR(outline.maxX - fill.maxX, 3, 1);
        EXPECT_NEAR(fill.minY - outline.minY, 3, 1);
        EXPECT_NEAR(outline.maxY - fill.maxY, 3, 1);
        // And everything drawn lies in the label's box.
        const Size size = label->getContentSize();
        // Any pixel that isn't pure black counts, so even the faintest rim must stay inside the
        // box. The label is centred on (100, 75); a width of 101 spans 49.5 to 150.5, which floor
        // and ceil widen to 49 and 151.
        Box any = find([](const Color4B& c) { return c.r || c.g || c.b; });
        EXPECT_GE(any.minX, std::floor(100 - size.width / 2));
        EXPECT_LE(any.maxX, std::ceil(100 + size.width / 2));
        EXPECT_GE(any.minY, std::floor(75 - size.height / 2));
        EXPECT_LE(any.maxY, std::ceil(75 + size.height / 2));
    }
}

TEST_P(RenderLabel, ContentSizeFollowsTextLinesAndOutline) {
    Label* one = make("Gold", 30);
    Label* two = make("Gold\nLives", 30);
    Label* outlined = make("Gold", 30);
    ASSERT_TRUE(one && two && outlined);
    outlined->enableOutline(Color4B(0, 0, 0, 255), 2);
    EXPECT_GT(one->getContentSize().width, 30);
    EXPECT_GT(two->getContentSize().height, one->getContentSize().height * 1.7f);
    // An outline of 2 adds 2 on each of two opposite sides, so both width and height grow by
    // exactly 4.
    EXPECT_EQ(outlined->getContentSize().width, one->getContentSize().width + 4);
    EXPECT_EQ(outlined->getContentSize().height, one->getContentSize().height + 4);
    const Size before = one->getContentSize();
    one->setString("Gold 1000");
    EXPECT_GT(one->getContentSize().width, before.width);
    // An empty string is valid: the label stays usable and its width drops to 0.
    one->setString("");
    EXPECT_EQ(one->getContentSize().width, 0);
    EXPECT_EQ(one->getString(), "");
}

TEST_P(RenderLabel, AlignmentPlacesShortLinesLeftCentreOrRight) {
    struct Case {
        TextHAlignment alignment;
        float expectedCentre; // of the short line's ink, as a fraction of the label's width
    } cases[] = {{TextHAlignment::LEFT, 0.0f}, {TextHAlignment::CENTER, 0.5f}, {TextHAlignment::RIGHT, 1.0f}};
    for (const Case& c : cases) {
        scene->removeAllChildren();
        // The wide first line sets the label's width, which leaves the narrow "I" room to move.
        Label* label = make("WWWWW\nI", 24);
        ASSERT_NE(label, nullptr);
        label->setAlignment(c.alignment);
        // Anchored at its lower left corner, the label starts at pixel (20, 20), hence the 20s in
        // the loops and in the centre below.
        label->setAnchorPoint(Vec2(0, 0));
        label->setPosition(20, 20);
        scene->addChild(label);
        frame();
        const Size size = label->getContentSize();
        // The second line is the lower half of the label.
        Box ink;
        // Rows count upwards from the bottom. Stopping 2 short of the middle keeps out ink of the
        // first line: a height of 56 scans rows 20 to 45.
        for (int y = 20; y < 20 + static_cast<int>(size.height / 2) - 2; ++y) {
            for (int x = 20; x < 20 + static_cast<int>(size.width); ++x) {
                if (isWhite(at(x, y))) {
                    ink.minX = std::min(ink.minX, x);
                    ink.maxX = std::max(ink.maxX, x);
                    ++ink.count;
                }
            }
        }
        ASSERT_GT(ink.count, 0);
        // Ink from 78 to 81 in a label 120 wide gives (79.5 - 20) / 120, about 0.5.
        const float centre = ((ink.minX + ink.maxX) / 2.0f - 20) / size.width;
        // At the left or right the ink's centre is still half a letter from the edge, so 0 and 1
        // are never met exactly. The expected values lie 0.5 apart, so 0.12 can't confuse two
        // alignments.
        EXPECT_NEAR(centre, c.expectedCentre, 0.12f) << "alignment " << int(c.alignment);
    }
}

TEST_P(RenderLabel, TextColourAndMissingFont) {
    Label* label = make("Score", 40);
    ASSERT_NE(label, nullptr);
    label->setTextColor(Color4B(255, 0, 0, 255));
    label->setPosition(100, 75);
    scene->addChild(label);
    frame();
    EXPECT_GT(find([](const Color4B& c) { return c.r > 200 && c.g < 30; }).count, 50);
    // Red fading into black at the glyph edges adds no green or blue, so this holds for
    // anti-aliased pixels too.
    EXPECT_EQ(find([](const Color4B& c) { return c.g > 30 || c.b > 30; }).count, 0);
    // Called directly because make() would record the expected null as a failure.
    EXPECT_EQ(Label::createWithTTF("x", "fonts/no-such-font.ttf", 20), nullptr);
}

TEST_P(RenderLabel, SameTextInAnotherStyleShowsItsOwnPicture) {
    // Every style of "Wave 7" is made once before, so each case below may come from the text cache.
    struct Case {
        Color4B text, outline;
        int outlineWidth;
    } cases[] = {
        {WHITE, BLACK, 0}, {RED, BLACK, 0}, {WHITE, BLUE, 2}, {WHITE, GREEN, 2}, {RED, GREEN, 2},
    };
    // These labels are never added to the scene; making and styling them is enough here.
    for (const Case& c : cases) {
        Label* label = make("Wave 7", 36);
        ASSERT_NE(label, nullptr);
        label->setTextColor(c.text);
        label->enableOutline(c.outline, c.outlineWidth);
    }
    for (const Case& c : cases) {
        scene->removeAllChildren();
        Label* label = make("Wave 7", 36);
        label->setTextColor(c.text);
        label->enableOutline(c.outline, c.outlineWidth);
        label->setPosition(100, 75);
        scene->addChild(label);
        frame();
        SCOPED_TRACE(::testing::Message() << "text " << int(c.text.g) << " outline " << int(c.outline.g)
                                          << int(c.outline.b) << " width " << c.outlineWidth);
        auto is = [](const Color4B& expected) {
            // The colour is captured by value, so the returned predicate doesn't depend on the
            // reference passed in.
            return [expected](const Color4B& p) {
                return std::abs(p.r - expected.r) <= 40 && std::abs(p.g - expected.g) <= 40 &&
                       std::abs(p.b - expected.b) <= 40;
            };
        };
        EXPECT_GT(find(is(c.text)).count, 50);
        const int outlineCount = find(is(c.outline)).count;
        // At width 0 the outline colour is BLACK, the same as the empty screen, so its count would
        // prove nothing.
        if (c.outlineWidth > 0) {
            EXPECT_GT(outlineCount, 50);
        }
        // No colour of another case shows.
        for (const Color4B& other : {WHITE, RED, BLUE, GREEN}) {
            // The outline colour is exempt only when an outline is drawn. Red text with a green
            // outline is checked for WHITE and BLUE; plain white text for RED, BLUE and GREEN.
            if (!(other == c.text) && !(c.outlineWidth > 0 && other == c.outline)) {
                EXPECT_EQ(find(is(other)).count, 0)
                    << int(other.r) << "," << int(other.g) << "," << int(other.b);
            }
        }
    }
}

RENDER_TESTS_ON_EACH_RENDERER(RenderLabel);
