// The fast-forward badge: hidden at 1×, "2×" and "4×" otherwise, drawn in the desk strip below the
// board in both layouts, where every pixel it changes lies outside the board and the panels.

#include <cstdlib>
#include <vector>

#include <gtest/gtest.h>

#include "engine/Director.h"
#include "engine/Label.h"

#include "board/Board.h"
#include "game/GameLayer.h"
#include "host/SpeedBadge.h"
#include "support/TestHost.h"

namespace {

void tapDesign(GameHost& host, eng::Vec2 p) {
    host.touchDown(host.designToScreen(p));
    host.touchUp(host.designToScreen(p));
}

std::string labelText(eng::Node* badge) {
    for (eng::Node* child : badge->getChildren()) {
        if (auto* label = dynamic_cast<eng::Label*>(child)) {
            return label->getString();
        }
    }
    return "";
}

void checkBadgeInLayout(int width, int height) {
    TestHost::Settings settings;
    settings.width = width;
    settings.height = height;
    VELTRANE_START_HOST(app, settings);
    ASSERT_TRUE(app.untilGame());
    GameHost& host = app.host();
    for (int page = 0; page < 4; ++page) {
        tapDesign(host, eng::Vec2(90 + 915, 90 + 124)); // help pages, then close
        app.frames(1);
    }
    tapDesign(host, eng::Vec2(90 + 308, 90 + 745)); // Easy
    app.frames(2);

    SpeedBadge badge(host);
    badge.show(1);
    app.frames(1);
    EXPECT_TRUE(badge.getNode() == nullptr || !badge.getNode()->isVisible()) << "no badge at 1×";
    std::vector<uint8_t> plain, fast;
    int w = 0, h = 0;
    ASSERT_TRUE(app.pixels(plain, w, h));

    badge.show(2);
    app.frames(1);
    ASSERT_NE(badge.getNode(), nullptr);
    EXPECT_TRUE(badge.getNode()->isVisible());
    EXPECT_EQ(labelText(badge.getNode()), "2\u00d7");
    ASSERT_TRUE(app.pixels(fast, w, h));

    // Where the badge may draw: below the board's bottom edge, left of its right edge (the panels
    // lie right of the board and the top bar above it), inside the screen.
    const Board* board = host.getGameLayer()->getBoard();
    const eng::Vec2 boardLow = board->convertToWorldSpace(eng::Vec2(0, 0));
    const eng::Vec2 boardHigh = board->convertToWorldSpace(eng::Vec2(1260, 1125));
    const eng::Rect box = badge.getNode()->getBoundingBox();
    EXPECT_GE(box.getMinX(), 0);
    EXPECT_GE(box.getMinY(), 0);
    EXPECT_LE(box.getMaxY(), boardLow.y) << "below the board";
    EXPECT_LT(box.getMaxX(), boardHigh.x) << "left of the panels";

    int changed = 0, outside = 0;
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const size_t i = (static_cast<size_t>(y) * w + x) * 4;
            if (std::abs(plain[i] - fast[i]) + std::abs(plain[i + 1] - fast[i + 1]) +
                    std::abs(plain[i + 2] - fast[i + 2]) ==
                0) {
                continue;
            }
            ++changed;
            const float px = x + 0.5f, py = h - y - 0.5f; // points, origin bottom-left (scale 1)
            if (!box.containsPoint(eng::Vec2(px, py))) {
                ++outside;
            }
        }
    }
    EXPECT_GT(changed, 100) << "the badge is drawn";
    EXPECT_EQ(outside, 0) << "the badge changed pixels outside its own box";

    badge.show(4);
    EXPECT_EQ(labelText(badge.getNode()), "4\u00d7");
    badge.show(1);
    app.frames(1);
    EXPECT_FALSE(badge.getNode()->isVisible()) << "hidden again at 1×";
    std::vector<uint8_t> again;
    ASSERT_TRUE(app.pixels(again, w, h));
    EXPECT_EQ(again, plain) << "back at 1× the screen is as before";
}

} // namespace

TEST(SpeedBadge, WideLayoutShowsItBelowTheBoardCoveringNothing) {
    checkBadgeInLayout(1440, 960);
}

TEST(SpeedBadge, NarrowLayoutShowsItBelowTheBoardCoveringNothing) {
    checkBadgeInLayout(1024, 768);
}

TEST(SpeedBadge, TextNamesTheSpeed) {
    EXPECT_EQ(SpeedBadge::textFor(2), "2\u00d7");
    EXPECT_EQ(SpeedBadge::textFor(4), "4\u00d7");
}
