/*
 * Turns the planner's steps for both lines into solid shapes on a draw node. Each show or hide
 * call first brings the planner up to date, then compares its steps with the copy kept in drawn,
 * and rebuilds the picture only when they differ. Drawing reads that copy, so drawn must be
 * refreshed before any line is painted.
 */
#include "game/RoutePreview.h"

#include <cmath>

#include "engine/Create.h"

#include "board/Board.h"
#include "board/LineColors.h"
#include "model/GameConfig.h"

namespace {

// The two lines share corridors; a small shift each way keeps both visible where they do.
constexpr eng::Vec2 LINE_SHIFT[RoutePlanner::LINES] = {{-4, -4}, {4, 4}};

} // namespace

RoutePreview* RoutePreview::create(Board* board) {
    return eng::createInitialised(new RoutePreview(), &RoutePreview::initWith, board);
}

bool RoutePreview::initWith(Board* owner) {
    if (owner == nullptr || !eng::DrawNode::init()) {
        return false;
    }
    board = owner;
    // A cell gives at most one step, so the copies made in redraw fit in this space without
    // allocating.
    for (std::vector<RoutePlanner::Step>& line : drawn) {
        line.reserve(static_cast<size_t>(GridMap::ROWS * GridMap::COLS));
    }
    return true;
}

// A refused placement leaves the planner without steps, so the comparison with drawn also wipes
// the routes of the previous spot.
bool RoutePreview::showPlacement(int row, int col) {
    MapCell** maps[RoutePlanner::LINES] = {board->getMap(0), board->getMap(1)};
    const bool planned = planner.planPlacement(maps, board->getNumLines(), row, col);
    showing = planned ? Showing::PLACEMENT : Showing::NOTHING;
    if (changed()) {
        redraw();
    }
    return planned;
}

void RoutePreview::showCurrent() {
    MapCell** maps[RoutePlanner::LINES] = {board->getMap(0), board->getMap(1)};
    // Before the first game there are no maps and so nothing to show.
    showing = planner.traceCurrent(maps, board->getNumLines()) ? Showing::CURRENT : Showing::NOTHING;
    if (changed()) {
        redraw();
    }
}

void RoutePreview::hideRoutes() {
    showing = Showing::NOTHING;
    planner.clear();
    if (changed()) {
        redraw();
    }
}

bool RoutePreview::changed() const {
    for (int line = 0; line < RoutePlanner::LINES; ++line) {
        if (planner.getSteps(line) != drawn[static_cast<size_t>(line)]) {
            return true;
        }
    }
    return false;
}

void RoutePreview::redraw() {
    // Drops the shapes of the last picture; the new ones would otherwise be added to them.
    clear();
    for (int line = 0; line < RoutePlanner::LINES; ++line) {
        drawn[static_cast<size_t>(line)] = planner.getSteps(line);
    }
    for (int line = 0; line < RoutePlanner::LINES; ++line) {
        // The edge goes first so the colour covers its middle: widths 14 and 8 leave 3 units of
        // edge on each side, and the arrow heads grow by the same 3.
        drawLine(line, EDGE_WIDTH, board::LINE_EDGE, 3);
        drawLine(line, LINE_WIDTH, board::LINE_COLORS[line], 0);
    }
}

void RoutePreview::drawLine(int line, float width, const eng::Color4F& color, float arrowGrow) {
    const std::vector<RoutePlanner::Step>& steps = drawn[static_cast<size_t>(line)];
    const eng::Vec2 shift = LINE_SHIFT[line];
    const float half = width / 2;
    int sinceArrow = 0;
    for (size_t i = 0; i < steps.size(); ++i) {
        const eng::Vec2 from = GameConfig::pointToPos(steps[i].from) + shift;
        const eng::Vec2 to = GameConfig::pointToPos(steps[i].to) + shift;
        eng::Vec2 along = to - from;
        const float length = std::sqrt(along.x * along.x + along.y * along.y);
        // Guards the division below; written as a negation so that a length that is not a number
        // is skipped too.
        if (!(length > 0)) {
            continue;
        }
        along = along * (1 / length);
        const eng::Vec2 across = eng::Vec2(-along.y, along.x) * half;
        const eng::Vec2 quad[4] = {from - across, to - across, to + across, from + across};
        drawSolidPoly(quad, 4, color);
        // Round joints where the route turns.
        drawDot(from, half, color);
        // A new walk (from another entry) starts where the last one did not end.
        const bool walkStarts = i == 0 || !(steps[i - 1].to == steps[i].from);
        sinceArrow = walkStarts ? 0 : sinceArrow + 1;
        // With an arrow every 4 steps the remainder wanted is 2, so heads fall on the 3rd, 7th and
        // 11th step of a walk, and a walk of one or two steps has none.
        if (sinceArrow % ARROW_EVERY == ARROW_EVERY / 2) {
            const eng::Vec2 mid = (from + to) * 0.5f;
            const float headLength = 9 + arrowGrow;
            const float headHalf = 9 + arrowGrow;
            const eng::Vec2 side(-along.y, along.x);
            const eng::Vec2 head[3] = {mid + along * headLength, mid - along * headLength + side * headHalf,
                                       mid - along * headLength - side * headHalf};
            drawSolidPoly(head, 3, color);
        }
    }
    // Each step puts a dot only at its start, so the end of the last step needs its own.
    if (!steps.empty()) {
        drawDot(GameConfig::pointToPos(steps.back().to) + shift, half, color);
    }
}
