// The routes on the game screen, through the real application: a dragged tower shows the routes
// its spot would leave (none on a refused spot) in each line's colour, a selected tower shows the
// current ones, the kept setting shows them during play, and the live maps stay as they were.

#include <array>
#include <cstdlib>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "board/LineColors.h"
#include "game/RoutePlanner.h"
#include "game/RoutePreview.h"

#include "GameScreen.h"

using gametest::GameScreen;
using gametest::screen;

namespace {

std::vector<MapCell> cellsOf(MapCell** map) {
    std::vector<MapCell> cells;
    for (int r = 0; r < GridMap::ROWS; ++r) {
        cells.insert(cells.end(), map[r], map[r] + GridMap::COLS);
    }
    return cells;
}

bool sameCells(const std::vector<MapCell>& a, const std::vector<MapCell>& b) {
    for (size_t i = 0; i < a.size(); ++i) {
        if (a[i].value != b[i].value || !(a[i].dir == b[i].dir) || a[i].count != b[i].count) {
            return false;
        }
    }
    return a.size() == b.size();
}

bool touchesFootprint(const RoutePlanner::Step& step, int row, int col) {
    for (PointInt cell : {step.from, step.to}) {
        if (cell.row >= row && cell.row <= row + 1 && cell.col >= col && cell.col <= col + 1) {
            return true;
        }
    }
    return false;
}

// Of the steps of a line, how many show the line's colour at their middle on the screen (the
// layer at factor 1 from the screen's corner: design units are pixels).
int stepsInLineColour(TestHost& app, const std::vector<RoutePlanner::Step>& steps, int line) {
    std::vector<uint8_t> rgba;
    int width = 0;
    int height = 0;
    if (!app.pixels(rgba, width, height)) {
        return -1;
    }
    const eng::Color4F& colour = board::LINE_COLORS[line];
    const eng::Vec2 shift = line == 0 ? eng::Vec2(-4, -4) : eng::Vec2(4, 4);
    int matching = 0;
    for (const RoutePlanner::Step& step : steps) {
        const eng::Vec2 mid = (GameConfig::pointToPos(step.from) + GameConfig::pointToPos(step.to)) * 0.5f +
                              shift + GameLayer::padding;
        const int x = static_cast<int>(mid.x);
        const int y = height - 1 - static_cast<int>(mid.y);
        const uint8_t* p = &rgba[(static_cast<size_t>(y) * width + x) * 4];
        matching += std::abs(p[0] - colour.r * 255) < 12 && std::abs(p[1] - colour.g * 255) < 12 &&
                    std::abs(p[2] - colour.b * 255) < 12;
    }
    return matching;
}

} // namespace

TEST(RouteDisplay, ADraggedTowerShowsTheRoutesItsSpotWouldLeaveAndNoneOnARefusedSpot) {
    VELTRANE_START_HOST(app, screen(1920, 1280));
    GameScreen game(app);
    ASSERT_TRUE(game.open());
    game.chooseMode(3);
    GameLayer* layer = game.layer();
    RoutePreview* preview = GameLayerParts(layer).getRoutePreview();
    ASSERT_NE(preview, nullptr);
    ASSERT_TRUE(game.build(0, 12, 10));
    game.frames(20);
    EXPECT_EQ(preview->getShowing(), RoutePreview::Showing::NOTHING) << "building selects nothing";
    EXPECT_TRUE(preview->getShapes().empty());

    const std::vector<MapCell> before0 = cellsOf(game.board()->getMap(0));
    const std::vector<MapCell> before1 = cellsOf(game.board()->getMap(1));
    // A free spot on line 1's way down the middle: its routes go round it.
    game.down(GameScreen::corner(16, 14));
    ASSERT_EQ(layer->getTouchState(), 1);
    game.frames(1);
    ASSERT_EQ(preview->getShowing(), RoutePreview::Showing::PLACEMENT);
    EXPECT_FALSE(preview->getShapes().empty());
    for (int line = 0; line < 2; ++line) {
        SCOPED_TRACE(line);
        const std::vector<RoutePlanner::Step>& steps = preview->getDrawnSteps(line);
        ASSERT_FALSE(steps.empty());
        for (const RoutePlanner::Step& step : steps) {
            EXPECT_FALSE(touchesFootprint(step, 16, 14)) << step.from.row << "," << step.from.col;
        }
        // Most steps show in the line's colour; the rest lie under a tower, the ghost, the other
        // line or the placement bars.
        EXPECT_GT(stepsInLineColour(app, steps, line), static_cast<int>(steps.size()) / 2);
    }

    // Onto the placed tower: refused, so no route at all.
    game.move(GameScreen::corner(12, 10));
    game.frames(1);
    EXPECT_EQ(preview->getShowing(), RoutePreview::Showing::NOTHING);
    EXPECT_TRUE(preview->getShapes().empty());
    EXPECT_TRUE(preview->getDrawnSteps(0).empty());

    // Off the board: nothing either; back on a free spot: its routes again.
    game.move(eng::Vec2(1500, 900));
    game.frames(1);
    EXPECT_TRUE(preview->getShapes().empty());
    game.move(GameScreen::corner(16, 14));
    game.frames(1);
    EXPECT_EQ(preview->getShowing(), RoutePreview::Showing::PLACEMENT);
    EXPECT_TRUE(sameCells(cellsOf(game.board()->getMap(0)), before0)) << "the preview wrote a live map";
    EXPECT_TRUE(sameCells(cellsOf(game.board()->getMap(1)), before1)) << "the preview wrote a live map";

    // Built there, the routes the creeps now follow are the ones that were shown.
    const std::vector<RoutePlanner::Step> shown0 = preview->getDrawnSteps(0);
    const std::vector<RoutePlanner::Step> shown1 = preview->getDrawnSteps(1);
    game.up(GameScreen::corner(16, 14));
    ASSERT_NE(game.towerAt(16, 14), nullptr);
    game.frames(1);
    EXPECT_EQ(preview->getShowing(), RoutePreview::Showing::NOTHING) << "the drag has ended";
    RoutePlanner now;
    MapCell** maps[2] = {game.board()->getMap(0), game.board()->getMap(1)};
    ASSERT_TRUE(now.traceCurrent(maps, 2));
    EXPECT_EQ(now.getSteps(0), shown0);
    EXPECT_EQ(now.getSteps(1), shown1);
}

TEST(RouteDisplay, ASelectedTowerShowsTheCurrentRoutesAndKeptRoutesStayDuringPlay) {
    VELTRANE_START_HOST(app, screen(1024, 768));
    GameScreen game(app);
    ASSERT_TRUE(game.open());
    game.chooseMode(1);
    GameLayer* layer = game.layer();
    RoutePreview* preview = GameLayerParts(layer).getRoutePreview();
    ASSERT_NE(preview, nullptr);
    EXPECT_FALSE(layer->isRoutesKept()) << "off by default";
    ASSERT_TRUE(game.build(0, 12, 10));
    game.frames(20); // past the double tap
    EXPECT_EQ(preview->getShowing(), RoutePreview::Showing::NOTHING);

    game.tap(GameScreen::corner(12, 10));
    ASSERT_EQ(layer->getTouchState(), 3);
    game.frames(1);
    ASSERT_EQ(preview->getShowing(), RoutePreview::Showing::CURRENT);
    RoutePlanner now;
    MapCell** maps[2] = {game.board()->getMap(0), nullptr};
    ASSERT_TRUE(now.traceCurrent(maps, 1));
    EXPECT_EQ(preview->getDrawnSteps(0), now.getSteps(0));
    EXPECT_FALSE(preview->getShapes().empty());

    // Picking a palette tower ends the selection, and the routes go.
    const eng::Rect& button = layer->getWeaponRect(0);
    game.tap(button.origin + eng::Vec2(90, 90));
    game.frames(1);
    EXPECT_EQ(preview->getShowing(), RoutePreview::Showing::NOTHING);
    EXPECT_TRUE(preview->getShapes().empty());

    // Kept: shown with nothing selected, while the game runs, and they follow a new tower.
    layer->setRoutesKept(true);
    game.play();
    game.frames(2);
    EXPECT_EQ(preview->getShowing(), RoutePreview::Showing::CURRENT);
    const std::vector<RoutePlanner::Step> first = preview->getDrawnSteps(0);
    ASSERT_TRUE(game.build(0, 11, 4));
    game.frames(1);
    EXPECT_EQ(preview->getShowing(), RoutePreview::Showing::CURRENT);
    EXPECT_NE(preview->getDrawnSteps(0), first) << "a tower on the route changes it";
    ASSERT_TRUE(now.traceCurrent(maps, 1));
    EXPECT_EQ(preview->getDrawnSteps(0), now.getSteps(0));

    layer->setRoutesKept(false);
    game.frames(1);
    EXPECT_EQ(preview->getShowing(), RoutePreview::Showing::NOTHING);
}

TEST(RouteDisplay, ClosingTheResultClearsTheRoutesOfTheSelectedTowerAndKeepsThemOff) {
    VELTRANE_START_HOST(app, screen(1024, 768));
    GameScreen game(app);
    ASSERT_TRUE(game.open());
    game.chooseMode(1);
    GameLayer* layer = game.layer();
    RoutePreview* preview = GameLayerParts(layer).getRoutePreview();
    ASSERT_NE(preview, nullptr);
    ASSERT_TRUE(game.build(0, 12, 10));
    game.frames(20); // past the double tap
    game.tap(GameScreen::corner(12, 10));
    game.frames(1);
    ASSERT_EQ(preview->getShowing(), RoutePreview::Showing::CURRENT);
    layer->actionLose();
    game.frames(1);
    ASSERT_EQ(game.dialogs(), std::vector<std::string>{"PopupWinLose"});
    game.tap(gametest::DIALOG_CLOSE);
    ASSERT_TRUE(game.dialogs().empty());
    ASSERT_TRUE(layer->getIsClosed());
    game.frames(2);
    EXPECT_EQ(preview->getShowing(), RoutePreview::Showing::NOTHING);
    EXPECT_TRUE(preview->getShapes().empty());

    // Keeping the routes on afterwards does not draw them over the finished board either.
    layer->setRoutesKept(true);
    game.frames(2);
    EXPECT_EQ(preview->getShowing(), RoutePreview::Showing::NOTHING);
}
