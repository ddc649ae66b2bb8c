// What the screen says about gold, through the real touches: each palette button carries its
// tower's price, coloured by whether the gold covers it, and reaching for a tower the gold does
// not cover (on the palette or on a free spot of the board) shows "Not enough gold" there for a
// moment, which then fades and leaves the resting screen alone.

#include <string>

#include <gtest/gtest.h>

#include "engine/Label.h"
#include "engine/StringUtils.h"
#include "game/GoldNote.h"
#include "game/PalettePrices.h"

#include "GameScreen.h"

using gametest::GameScreen;
using gametest::Layout;
using gametest::screen;

namespace {

class GoldCues : public testing::TestWithParam<Layout> {};

eng::Vec2 buttonCentre(GameLayer* layer, int type) {
    const eng::Rect& r = layer->getWeaponRect(type);
    return r.origin + eng::Vec2(r.size.width / 2, r.size.height / 2);
}

} // namespace

TEST_P(GoldCues, EveryPaletteButtonShowsItsPriceColouredByTheGold) {
    VELTRANE_START_HOST(app, screen(GetParam().width, GetParam().height));
    GameScreen game(app);
    ASSERT_TRUE(game.open());
    game.chooseMode(1);
    GameLayer* layer = game.layer();
    PalettePrices* prices = GameLayerParts(layer).getPalettePrices();
    ASSERT_NE(prices, nullptr);
    GameConfig* config = GameConfig::getInstance();
    auto expectColours = [&](const char* when) {
        SCOPED_TRACE(when);
        for (int t = 0; t < 6; ++t) {
            SCOPED_TRACE(t);
            const int cost = config->getTower(t, 0).cost;
            EXPECT_EQ(prices->getText(t), eng::format("$%d", cost));
            EXPECT_EQ(prices->isAffordable(t), layer->getGold() >= cost);
        }
    };
    expectColours("a new game");
    // Each tag lies inside its button, so it is read as that button's price.
    for (int t = 0; t < 6; ++t) {
        SCOPED_TRACE(t);
        const eng::Label* label = prices->getLabel(t);
        ASSERT_NE(label, nullptr);
        const eng::Rect box = label->getBoundingBox();
        const eng::Rect& button = layer->getWeaponRect(t);
        EXPECT_TRUE(button.containsPoint(box.origin) &&
                    button.containsPoint(box.origin + eng::Vec2(box.size.width, box.size.height)))
            << box.origin.x << "," << box.origin.y << " " << box.size.width << "x" << box.size.height;
    }
    const eng::Color4B affordable = prices->getLabel(0)->getTextColor();
    // Down to 30 gold: the two 50s go short, the rest stay.
    for (int i = 0; i < 10; ++i) {
        ASSERT_TRUE(game.build(0, 2 + 2 * (i % 5), 4 + 4 * (i / 5))) << i;
        game.frames(20);
    }
    ASSERT_EQ(layer->getGold(), 30);
    expectColours("30 gold");
    EXPECT_NE(prices->getLabel(3)->getTextColor(), affordable);
    EXPECT_EQ(prices->getLabel(5)->getTextColor(), affordable) << "30 pays for 30";
    // A sale brings the gold back and the colours with it.
    game.tap(GameScreen::corner(2, 4));
    game.tap(eng::Vec2(960, 1202));
    ASSERT_EQ(layer->getGold(), 33);
    expectColours("33 gold");
}

TEST_P(GoldCues, NotEnoughGoldShowsWhereTheTowerWasReachedForAndThenFades) {
    VELTRANE_START_HOST(app, screen(GetParam().width, GetParam().height));
    GameScreen game(app);
    ASSERT_TRUE(game.open());
    game.chooseMode(1);
    GameLayer* layer = game.layer();
    GoldNote* note = GameLayerParts(layer).getGoldNote();
    ASSERT_NE(note, nullptr);
    for (int i = 0; i < 10; ++i) {
        ASSERT_TRUE(game.build(0, 2 + 2 * (i % 5), 4 + 4 * (i / 5))) << i;
        game.frames(20);
    }
    ASSERT_EQ(layer->getGold(), 30);
    EXPECT_FALSE(note->isShowing()) << "building what the gold covers says nothing";

    const eng::Vec2 freeSpot = GameScreen::corner(14, 20);
    struct Case {
        const char* what;
        int picked;   // palette type tapped first (its tap is part of the case)
        bool onBoard; // then a touch on a free spot of the board
        bool shown;
    };
    const Case cases[] = {
        {"an affordable tower picked", 0, false, false},
        {"an affordable tower placed", 0, true, false},
        {"a tower costing 50 picked", 3, false, true},
        {"the same tower on a free spot", 3, true, true},
        {"a tower costing exactly the gold", 5, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        game.frames(60); // any earlier note has gone
        ASSERT_FALSE(note->isShowing());
        const eng::Vec2 button = buttonCentre(layer, c.picked);
        game.tap(button);
        game.frames(1);
        if (!c.onBoard) {
            EXPECT_EQ(note->isShowing(), c.shown);
            if (c.shown) {
                // Near the button it answers, within the palette's column.
                EXPECT_LT(note->getPosition().distance(button), 200.0f);
                EXPECT_GE(note->getBoundingBox().getMinX(), layer->getWeaponRect(0).getMinX());
                EXPECT_LE(note->getBoundingBox().getMaxX(), layer->getContentSize().width);
            }
            continue;
        }
        game.frames(60);
        game.down(freeSpot);
        game.frames(1);
        EXPECT_EQ(note->isShowing(), c.shown);
        EXPECT_EQ(layer->getTouchState(), c.shown ? 0 : 1);
        // Lifted off the board, so nothing is built and the gold stays.
        game.move(eng::Vec2(1290, 600));
        game.up(eng::Vec2(1290, 600));
        ASSERT_EQ(layer->getGold(), 30);
        if (c.shown) {
            // Over the finger, on the board, not on the panels.
            EXPECT_LT(note->getPosition().distance(freeSpot), 150.0f);
            const eng::Rect box = note->getBoundingBox();
            EXPECT_TRUE(
                GameLayer::rcBoard.containsPoint(box.origin) &&
                GameLayer::rcBoard.containsPoint(box.origin + eng::Vec2(box.size.width, box.size.height)));
        }
    }

    // The note holds, fades, and is gone; the paused screen then rests.
    game.frames(60);
    game.tap(buttonCentre(layer, 4));
    game.frames(1);
    ASSERT_TRUE(note->isShowing());
    const int holdFrames = static_cast<int>(GoldNote::HOLD * 30) - 2;
    game.frames(holdFrames);
    EXPECT_TRUE(note->isShowing());
    const int fadeFrames = static_cast<int>(GoldNote::FADE * 30) + 2;
    EXPECT_EQ(game.drawnOver(fadeFrames), static_cast<uint64_t>(fadeFrames)) << "a fade is drawn";
    EXPECT_FALSE(note->isShowing());
    ASSERT_TRUE(GameConfig::getInstance()->isPause());
    EXPECT_EQ(game.drawnOver(60), 0u) << "a faded note draws nothing more";
}

INSTANTIATE_TEST_SUITE_P(Layouts, GoldCues, gametest::BOTH_LAYOUTS, gametest::layoutName);
