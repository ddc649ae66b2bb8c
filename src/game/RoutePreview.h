#pragma once
// The routes drawn on the board: while a new tower is dragged over a snapped spot, the way each
// line's creeps would walk if it stood there (nothing on a spot the board would refuse); otherwise,
// on request, the way they walk now. A drawing node the game layer adds to the board beneath the
// walls and sprites, in board coordinates; each line in its colour over a dark edge, with an arrow
// head every few steps. It reads the board's maps and never changes them.

#include <array>
#include <vector>

#include "engine/DrawNode.h"

#include "game/RoutePlanner.h"

class Board;

class RoutePreview : public eng::DrawNode {
  public:
    enum class Showing { NOTHING, PLACEMENT, CURRENT };

    // board: the board whose maps are read; it is expected to become this node's parent. None
    // when set-up fails.
    static RoutePreview* create(Board* board);

    // The routes with a new tower on the footprint anchored at (row, col); false (and nothing
    // drawn) when the board would refuse it there.
    bool showPlacement(int row, int col);
    // The routes as the maps hold them now. Cheap when nothing changed since the last call, so it
    // may run every frame: the drawing is rebuilt only when a route did change.
    void showCurrent();
    // Draws nothing.
    void hideRoutes();

    Showing getShowing() const { return showing; }
    const RoutePlanner& getPlanner() const { return planner; }
    // Steps drawn for line 0 or 1 (as the planner gave them).
    const std::vector<RoutePlanner::Step>& getDrawnSteps(int line) const {
        return drawn[static_cast<size_t>(line)];
    }

    static constexpr int ARROW_EVERY = 4; // steps between two arrow heads of a route
    static constexpr float LINE_WIDTH = 8;
    static constexpr float EDGE_WIDTH = 14;

  private:
    RoutePreview() = default;
    bool initWith(Board* board);
    // Planner's steps differ from what is drawn.
    bool changed() const;
    void redraw();
    void drawLine(int line, float width, const eng::Color4F& color, float arrowGrow);

    Board* board = nullptr; // the parent; not owned
    RoutePlanner planner;
    std::array<std::vector<RoutePlanner::Step>, RoutePlanner::LINES> drawn;
    Showing showing = Showing::NOTHING;
};
