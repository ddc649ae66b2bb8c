#include <algorithm>
#include <cmath>
#include <deque>

#include "autoplay/AutoPlayer.h"
#include "autoplay/PlayerRules.h"
#include "engine/Log.h"
#include "model/GameConfig.h"

// Hard's maze is a ring: one corridor that loops round the whole board, with the exit reached from
// the ring at one point only, between two gates. The ring winds east through a serpentine of one-
// column corridors between walls standing on the bottom (or on the cap along rows 4-5) and hanging
// from a wall along rows 20-21, and comes back west along the top (rows 22-23), from where column
// 2 leads down into the serpentine again. Both ends meet at the junction (rows 16-17, columns
// 26-27): the serpentine's end through the gate at columns 24-25, the top corridor through the
// gate at rows 18-19 above it. From the junction column 27 leads down past the left-to-right
// line's exit to the strip under the cap, where the top-to-bottom line leaves. With one gate
// closed the ring is one long way from that gate round to the other; closing the open one and
// opening the closed one as the crowd's front nears it turns the whole crowd back the way it came,
// so the ground creeps walk the ring until they die. The left entry opens onto column 2, the top
// one onto the top corridor; with the top gate closed, as it is built, both lines walk the whole
// serpentine.
// Hard's first levels are played on the two-line maze, whose first towers already wind both lines
// (the ring's do not until most of it stands); once that maze stands and the board is quiet, with
// the gold for it, the towers off the ring are sold and the ring's are built, most of them already
// standing in the same walls.

using namespace player;

namespace {

// The two gates, as the anchors of their footprints, and the ring cell in front of each.
const PointInt END_GATE(16, 24);
const PointInt TOP_GATE(18, 26);
const PointInt END_FRONT(16, 23);
const PointInt TOP_FRONT(20, 26);
// A ground creep this many cells of the ring from the open gate turns the gates: the swap needs
// the spot clear of creeps and may wait out the spacing since the last, and the fastest creeps walk
// more than three cells a second. (Measured on Hard's seeds 1-5: at 4 cells a boss got through and
// a wave was lost; at 6 none, for about 130 swaps a game.)
constexpr int RING_TURN = 6;
// Wall spots that cover both flight lanes, where missile towers stand: the walls nearest the
// middle of rows 10-15 and columns 11-18.
const PointInt MISSILE_SPOTS[] = {
    PointInt(12, 12), PointInt(12, 15), PointInt(10, 12), PointInt(10, 15),
    PointInt(14, 12), PointInt(14, 15), PointInt(8, 12),  PointInt(8, 15),
    PointInt(16, 12), PointInt(16, 15), PointInt(12, 9),  PointInt(12, 18),
};

// A wall of the ring: towers in a column from one row to another, or in a row from one column to
// another, built in that order (from the wall's closed end).
struct RingWall {
    bool column;
    int line; // the column, or the row
    int from, to, step;
    bool frame; // part of what makes the ring a ring: gating starts once all of it stands
};

// The frame comes first: the cap over the strip, a plug closing the strip from the west, the wall
// of columns 25-26 closing column 27 off, the top gate and the tower beside it, and the wall along
// rows 20-21 between the top corridor and the field below it. From then on the creeps can only
// reach the exits through a gate, and the ring, short while the field is open, is gated. The
// serpentine's walls follow, hanging from the wall along rows 20-21 (gap at the bottom) or
// standing on the bottom or the cap (gap at rows 18-19); each lengthens the ring.
constexpr RingWall RING_WALLS[] = {
    {false, 4, 9, 13, 2, true},    // the cap, west
    {false, 4, 15, 19, 2, true},   // the cap, middle
    {false, 4, 21, 25, 2, true},   // the cap, east
    {true, 9, 2, 2, 2, true},      // the plug
    {true, 25, 6, 14, 2, true},    // beside column 27
    {true, 24, 18, 18, 2, true},   // above the serpentine's gate
    {true, 26, 18, 18, 2, true},   // the top gate, closed first
    {false, 20, 23, 19, -2, true}, // along rows 20-21, east
    {false, 20, 17, 11, -2, true}, // along rows 20-21, middle
    {false, 20, 9, 3, -2, true},   // along rows 20-21, west
    {true, 15, 18, 8, -2, false},  // hanging
    {true, 12, 6, 16, 2, false},   // standing on the cap
    {true, 18, 6, 16, 2, false},   // standing on the cap
    {true, 9, 18, 8, -2, false},   // hanging
    {true, 21, 18, 8, -2, false},  // hanging
    {true, 6, 2, 16, 2, false},    // standing on the bottom
    {true, 3, 18, 4, -2, false},   // hanging
};

// The anchors of the ring's spots in building order, its frame's alone, or all.
std::vector<PointInt> ringSpots(bool frameOnly) {
    std::vector<PointInt> spots;
    for (const RingWall& wall : RING_WALLS) {
        for (int i = wall.from; (wall.frame || !frameOnly) && i != wall.to + wall.step; i += wall.step) {
            spots.push_back(wall.column ? PointInt(i, wall.line) : PointInt(wall.line, i));
        }
    }
    return spots;
}

} // namespace

void AutoPlayer::buildHardPlan() {
    // The frame first, so gating starts as soon as the turn to the ring allows, then the walls.
    for (PointInt anchor : ringSpots(false)) {
        plan.push_back({anchor, PELLET});
    }
    for (Spot& spot : plan) {
        const bool missile = std::find(std::begin(MISSILE_SPOTS), std::end(MISSILE_SPOTS), spot.anchor) !=
                             std::end(MISSILE_SPOTS);
        spot.type = missile ? SWARM : PELLET;
    }
}

bool AutoPlayer::ringTurnDue() const {
    return !ringClearing.empty() ||
           (ringPending && std::all_of(plan.begin(), plan.end(), [](const Spot& s) { return s.built; }));
}

int AutoPlayer::ringTurnGold(const GameView& view) const {
    if (!ringTurnDue()) {
        return 0;
    }
    // Reckoned on the ring's layout, whatever the plan holds now.
    GameConfig* config = GameConfig::getInstance();
    const std::vector<PointInt> ring = ringSpots(false);
    double gold = GATE_RESERVE;
    for (PointInt anchor : ring) {
        gold += towerAt(anchor) == -1 ? config->getTower(PELLET, 0).cost : 0;
    }
    for (const GameView::Tower& tower : view.towers()) {
        if (std::find(ring.begin(), ring.end(), tower.anchor) == ring.end()) {
            gold -= config->getTower(tower.type, tower.level).cost * SALE_SHARE;
        }
    }
    return std::max(0, static_cast<int>(std::ceil(gold)));
}

bool AutoPlayer::turnToRing(const GameView& view) {
    if (ringPending) {
        // On a quiet board (no creep to slip through while walls change), with the gold to finish.
        if (!ringTurnDue() || view.creepCount() != 0 || !view.nothingToRelease() ||
            view.gold() < ringTurnGold(view)) {
            return false;
        }
        plan.clear();
        buildHardPlan();
        for (Spot& spot : plan) {
            spot.held = spot.type != PELLET;
        }
        retryAt.assign(plan.size(), 0.0);
        for (const GameView::Tower& tower : standingTowers) {
            if (std::none_of(plan.begin(), plan.end(),
                             [&](const Spot& s) { return s.anchor == tower.anchor; })) {
                ringClearing.push_back(tower.anchor);
            }
        }
        ringPending = false;
        idleGold = -1;
        eng::log("autoplay: turning the maze into the ring at level %d: %zu towers to sell", view.level(),
                 ringClearing.size());
    }
    // Every sale first, one a step: the walls left then all belong to the ring, and no placement of
    // its towers can close the last way out.
    while (!ringClearing.empty()) {
        const PointInt anchor = ringClearing.back();
        if (towerAt(anchor) == -1) {
            ringClearing.pop_back();
            continue;
        }
        const eng::Vec2 point = anchorPoint(anchor);
        if (wouldDoubleTap(point) || creepBeside(view, point - GameView::padding())) {
            return false; // a creep by the tower would take the touch
        }
        tapSell(point);
        findTowers(view);
        return true;
    }
    return false;
}

bool AutoPlayer::ringStrained() const {
    // A crowd shorter than the ring walks most of it between two swaps; swaps coming every few
    // seconds tell that it reaches from one gate round to the other.
    return recentSwaps.size() >= static_cast<size_t>(STRAIN_SWAPS) &&
           seconds - recentSwaps.front() < STRAIN_WINDOW;
}

bool AutoPlayer::ringGate(PointInt anchor) {
    return anchor == END_GATE || anchor == TOP_GATE;
}

std::vector<int> AutoPlayer::ringDistances(PointInt from) const {
    // Cells of the ring by their walk from one gate's front, both gates closed: how near each
    // cell's creeps are to that gate.
    std::vector<char> open(ROWS * COLS, 0);
    for (int row = 2; row <= 23; ++row) {
        for (int col = 2; col <= 27; ++col) {
            open[static_cast<size_t>(row * COLS + col)] = 1;
        }
    }
    auto close = [&](PointInt anchor) {
        for (int r = anchor.row; r <= anchor.row + 1; ++r) {
            for (int c = anchor.col; c <= anchor.col + 1; ++c) {
                open[static_cast<size_t>(r * COLS + c)] = 0;
            }
        }
    };
    for (const GameView::Tower& tower : standingTowers) {
        close(tower.anchor);
    }
    close(END_GATE);
    close(TOP_GATE);
    std::vector<int> distance(ROWS * COLS, -1);
    std::deque<PointInt> queue{from};
    distance[static_cast<size_t>(from.row * COLS + from.col)] = 0;
    while (!queue.empty()) {
        const PointInt cell = queue.front();
        queue.pop_front();
        for (const PointInt step : {PointInt(1, 0), PointInt(-1, 0), PointInt(0, 1), PointInt(0, -1)}) {
            const PointInt next = cell + step;
            const size_t i = static_cast<size_t>(next.row * COLS + next.col);
            if (next.row < 0 || next.row >= ROWS || next.col < 0 || next.col >= COLS || !open[i] ||
                distance[i] >= 0) {
                continue;
            }
            distance[i] = distance[static_cast<size_t>(cell.row * COLS + cell.col)] + 1;
            queue.push_back(next);
        }
    }
    return distance;
}

bool AutoPlayer::gateRing(const GameView& view) {
    if (gating == Gating::OFF) {
        // Once the ring is closed: its frame stands, the top gate among it.
        if (ringPending || !ringClearing.empty()) {
            return false;
        }
        for (PointInt anchor : ringSpots(true)) {
            if (towerAt(anchor) == -1) {
                return false;
            }
        }
        if (towerAt(END_GATE) != -1) {
            return false;
        }
        gating = Gating::TO_END;
        eng::log("autoplay: gating the ring from level %d", view.level());
    }
    if (ringTowers != standingTowers.size()) {
        // Every wall built in the field lengthens the ring.
        ringTowers = standingTowers.size();
        toEnd = ringDistances(END_FRONT);
        toTop = ringDistances(TOP_FRONT);
    }
    if (pendingBuild) {
        return retryPendingGate(view);
    }
    if (seconds - lastSwapAt < SWAP_SPACING) {
        return false;
    }
    // How near the crowd's front is to the open gate, along the ring.
    const std::vector<int>& toOpen = gating == Gating::TO_END ? toEnd : toTop;
    int nearest = 1000;
    for (const GameView::Mover& m : view.movers()) {
        if (!m.creep || m.flying || m.escaped) {
            continue;
        }
        const PointInt cell = cellOf(m.at);
        if (cell.row < 0 || cell.row >= ROWS || cell.col < 0 || cell.col >= COLS) {
            continue;
        }
        const int d = toOpen[static_cast<size_t>(cell.row * COLS + cell.col)];
        nearest = d >= 0 ? std::min(nearest, d) : nearest;
    }
    if (nearest > RING_TURN) {
        return false;
    }
    if (gating == Gating::TO_END && swapGates(view, TOP_GATE, END_GATE)) {
        gating = Gating::TO_TOP;
        return true;
    }
    if (gating == Gating::TO_TOP && swapGates(view, END_GATE, TOP_GATE)) {
        gating = Gating::TO_END;
        return true;
    }
    return false;
}
