// The desk strip's controls: the speed button shows 1×, 2× or 4× and a tap moves it on, the
// routes button keeps the routes drawn; both lie in the desk strip below the board in both
// layouts, where every pixel they change lies outside the board and the panels, they answer taps
// with a dialog open, and an unchanged state changes nothing on the screen.

#include <cstdlib>
#include <vector>

#include <gtest/gtest.h>

#include "engine/Director.h"
#include "engine/Label.h"

#include "board/Board.h"
#include "dialogs/OpenDialogs.h"
#include "game/GameLayer.h"
#include "host/DeskControls.h"
#include "host/KeyboardShortcuts.h"
#include "support/TestHost.h"

namespace {

void tapDesign(GameHost& host, eng::Vec2 p) {
    host.touchDown(host.designToScreen(p));
    host.touchUp(host.designToScreen(p));
}

void tapScreen(GameHost& host, eng::Vec2 p) {
    host.touchDown(p);
    host.touchUp(p);
}

eng::Vec2 centreOf(const eng::Rect& r) {
    return eng::Vec2(r.origin.x + r.size.width / 2, r.origin.y + r.size.height / 2);
}

std::string labelText(eng::Node* button) {
    for (eng::Node* child : button->getChildren()) {
        if (auto* label = dynamic_cast<eng::Label*>(child)) {
            return label->getString();
        }
    }
    return "";
}

eng::Rect worldBox(const eng::Node* button) {
    const eng::Rect box = button->getBoundingBox();
    const eng::Vec2 low = button->getParent()->convertToWorldSpace(box.origin);
    return eng::Rect(low, box.size);
}

// Pixels that differ between two frames, and how many of them lie outside every allowed box.
void countChanges(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b, int w, int h,
                  const std::vector<eng::Rect>& allowed, int& changed, int& outside) {
    changed = outside = 0;
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const size_t i = (static_cast<size_t>(y) * w + x) * 4;
            if (std::abs(a[i] - b[i]) + std::abs(a[i + 1] - b[i + 1]) + std::abs(a[i + 2] - b[i + 2]) == 0) {
                continue;
            }
            ++changed;
            const eng::Vec2 p(x + 0.5f, h - y - 0.5f); // points, origin bottom-left (scale 1)
            bool inside = false;
            for (const eng::Rect& box : allowed) {
                inside = inside || box.containsPoint(p);
            }
            outside += inside ? 0 : 1;
        }
    }
}

void checkControlsInLayout(int width, int height) {
    TestHost::Settings settings;
    settings.width = width;
    settings.height = height;
    VELTRANE_START_HOST(app, settings);
    ASSERT_TRUE(app.untilGame());
    GameHost& host = app.host();
    GameLayer* layer = host.getGameLayer();
    app.frames(2);
    std::vector<uint8_t> without, with, fast;
    int w = 0, h = 0;
    ASSERT_TRUE(app.pixels(without, w, h));

    DeskControls controls(host);
    KeyboardShortcuts keys(host, controls);
    // As the hosts' loops do: the controls follow the state before every frame.
    auto frame = [&]() {
        controls.update();
        app.frames(1);
    };
    frame();
    ASSERT_NE(controls.getSpeedButton(), nullptr);
    ASSERT_NE(controls.getRoutesButton(), nullptr);
    EXPECT_EQ(labelText(controls.getSpeedButton()), "1\u00d7") << "the speed shows at 1× too";
    ASSERT_TRUE(app.pixels(with, w, h));

    // Where the controls may draw: below the board's bottom edge, left of its right edge (the
    // panels lie right of the board and the top bar above it), inside the screen.
    const Board* board = layer->getBoard();
    const eng::Vec2 boardLow = board->convertToWorldSpace(eng::Vec2(0, 0));
    const eng::Vec2 boardHigh = board->convertToWorldSpace(eng::Vec2(1260, 1125));
    const std::vector<eng::Rect> boxes{worldBox(controls.getSpeedButton()),
                                       worldBox(controls.getRoutesButton())};
    for (const eng::Rect& box : boxes) {
        EXPECT_GE(box.getMinX(), 0);
        EXPECT_GE(box.getMinY(), 0);
        EXPECT_LE(box.getMaxY(), boardLow.y) << "below the board";
        EXPECT_LT(box.getMaxX(), boardHigh.x) << "left of the panels";
    }
    for (const eng::Rect& area : {controls.speedTapArea(), controls.routesTapArea()}) {
        EXPECT_LE(area.getMaxY(), boardLow.y + 0.01f) << "a tap on the board never presses a control";
        EXPECT_GE(area.getMinX(), boardLow.x - 0.5f * boxes[0].size.height);
    }
    int changed = 0, outside = 0;
    countChanges(without, with, w, h, boxes, changed, outside);
    EXPECT_GT(changed, 100) << "the controls are drawn";
    EXPECT_EQ(outside, 0) << "the controls changed pixels outside their own boxes";

    // Nothing changed: nothing to draw.
    const uint64_t revision = eng::Director::getInstance()->getSceneRevision();
    controls.update();
    EXPECT_EQ(eng::Director::getInstance()->getSceneRevision(), revision) << "an unchanged state is idle";

    // The help and the chooser are open: the controls still answer, the dialogs stay as they were.
    const std::vector<std::string> dialogs = openDialogNames(layer);
    ASSERT_FALSE(dialogs.empty());
    tapScreen(host, centreOf(controls.speedTapArea()));
    frame();
    EXPECT_EQ(controls.getSpeed(), 2);
    EXPECT_EQ(labelText(controls.getSpeedButton()), "2\u00d7");
    EXPECT_EQ(openDialogNames(layer), dialogs) << "the tap went to the control only";
    ASSERT_TRUE(app.pixels(fast, w, h));
    countChanges(with, fast, w, h, {boxes[0]}, changed, outside);
    EXPECT_GT(changed, 10) << "the speed button shows 2×";
    EXPECT_EQ(outside, 0) << "only the speed button changed";

    // Fingers are not exact: the strip's height above and below the plate presses it too.
    const eng::Rect speedArea = controls.speedTapArea();
    tapScreen(host, eng::Vec2(speedArea.origin.x + speedArea.size.width / 2, speedArea.getMinY() + 0.5f));
    EXPECT_EQ(controls.getSpeed(), 4);
    keys.onKey(eng::HostKey::F);
    frame();
    EXPECT_EQ(controls.getSpeed(), 1) << "F and the button move the same speed on";
    EXPECT_EQ(labelText(controls.getSpeedButton()), "1\u00d7");

    // A press that slides off the button presses nothing.
    host.touchDown(centreOf(controls.speedTapArea()));
    host.touchMove(centreOf(controls.routesTapArea()));
    host.touchUp(centreOf(controls.routesTapArea()));
    EXPECT_EQ(controls.getSpeed(), 1);
    EXPECT_FALSE(layer->isRoutesKept());

    // Routes: on by a tap, off by R, the lamp showing which.
    std::vector<uint8_t> lampOff, lampOn;
    ASSERT_TRUE(app.pixels(lampOff, w, h));
    tapScreen(host, centreOf(controls.routesTapArea()));
    frame();
    EXPECT_TRUE(layer->isRoutesKept());
    ASSERT_TRUE(app.pixels(lampOn, w, h));
    const eng::Rect boardBox(boardLow, eng::Size(boardHigh.x - boardLow.x, boardHigh.y - boardLow.y));
    countChanges(lampOff, lampOn, w, h, {boxes[1]}, changed, outside);
    EXPECT_GT(changed - outside, 4) << "the lamp is lit";
    countChanges(lampOff, lampOn, w, h, {boxes[1], boardBox}, changed, outside);
    EXPECT_EQ(outside, 0) << "only the routes button and the routes on the board changed";
    keys.onKey(eng::HostKey::R);
    frame();
    EXPECT_FALSE(layer->isRoutesKept());
    std::vector<uint8_t> again;
    ASSERT_TRUE(app.pixels(again, w, h));
    EXPECT_EQ(again, lampOff) << "R put the lamp out again";

    // Once the dialogs are gone, a tap on the board still reaches the game.
    for (int page = 0; page < 4; ++page) {
        tapDesign(host, eng::Vec2(90 + 915, 90 + 124));
        app.frames(1);
    }
    tapDesign(host, eng::Vec2(90 + 308, 90 + 745)); // Easy
    app.frames(1);
    ASSERT_EQ(layer->getMode(), 1);

    // A placed tower selected: a tap on a control leaves the game as it was (the game never
    // hears it; a touch of its own there would end the selection).
    const int gold = layer->getGold();
    tapDesign(host, KeyboardShortcuts::palettePoint(*layer, 0));
    frame();
    tapDesign(host, eng::Vec2(540, 630));
    frame();
    ASSERT_LT(layer->getGold(), gold) << "a tower picked and placed";
    app.frames(20); // past the double tap's time
    tapDesign(host, eng::Vec2(540, 630));
    frame();
    ASSERT_EQ(layer->getTouchState(), 3) << "the placed tower is selected";
    const int selected = layer->getEntitySelected();
    tapScreen(host, centreOf(controls.speedTapArea()));
    frame();
    EXPECT_EQ(controls.getSpeed(), 2);
    EXPECT_EQ(layer->getTouchState(), 3) << "the tower is still selected";
    EXPECT_EQ(layer->getEntitySelected(), selected);
}

} // namespace

TEST(DeskControls, WideLayoutShowsThemBelowTheBoardCoveringNothing) {
    checkControlsInLayout(1440, 960);
}

TEST(DeskControls, NarrowLayoutShowsThemBelowTheBoardCoveringNothing) {
    checkControlsInLayout(1024, 768);
}

TEST(DeskControls, SpeedTextNamesTheSpeed) {
    EXPECT_EQ(DeskControls::speedText(1), "1\u00d7");
    EXPECT_EQ(DeskControls::speedText(2), "2\u00d7");
    EXPECT_EQ(DeskControls::speedText(4), "4\u00d7");
}
