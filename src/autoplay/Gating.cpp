#include <algorithm>
#include <cmath>

#include "autoplay/AutoPlayer.h"
#include "autoplay/PlayerRules.h"
#include "engine/Log.h"
#include "model/GameConfig.h"

// Gating: in the late levels of the two-line maze the creeps are kept walking up and down the
// corridor of column 24, in reach of the walls on both its sides, by opening one end of the
// corridor and closing the other whenever the first creeps near the open end. Entering that
// corridor in its middle (the wall of columns 22-23 opened at rows 14-15, its top closed) keeps
// the creeps that come in from running straight out again. Every opening and closing is a sale
// and a placement through the game's own touches; the board refuses a placement that would close
// the last route, so each swap opens one end before it closes the other.

using namespace player;

namespace {

// The corridor and its gates, as anchors of 2 x 2 footprints.
constexpr int CORRIDOR_COL = 24;
const PointInt MIDDLE_ENTRY(14, 22); // sold: the way in from column 21
const PointInt TOP_ENTRY(22, 22);    // built: the corridor's usual way in, at its top
const PointInt TOP_GATE(22, 25);     // the corridor's top end towards column 27
const PointInt BOTTOM_GATE(6, 25);   // its bottom end, the usual way out
// A creep this many rows from the open end turns the gates.
constexpr int TURN_ROWS = 2;
// From this level on: the late ground waves outgrow what the gold keeps up with, and the missile
// towers need the gold the gates save (measured: Medium's seeds 1-24 won 19 games so, 15 with the
// last level alone gated; Hard got to levels 42-47 instead of 39-42).
constexpr int GATE_FROM_LEVEL = 30;
} // namespace

int AutoPlayer::spendable(const GameView& view) const {
    return view.gold() - (gating != Gating::OFF ? GATE_RESERVE : 0) - ringTurnGold(view);
}

bool AutoPlayer::gateSpot(PointInt anchor) const {
    if (mode == 3) {
        return ringGate(anchor); // Hard's gates are never raised or rebuilt, gating or not
    }
    return gating != Gating::OFF &&
           (anchor == MIDDLE_ENTRY || anchor == TOP_ENTRY || anchor == TOP_GATE || anchor == BOTTOM_GATE);
}

bool AutoPlayer::retryPendingGate(const GameView& view) {
    // A refused placement: the gate it was to close stays open until it is accepted.
    if (!pendingBuild) {
        return false;
    }
    const eng::Vec2 point = anchorPoint(*pendingBuild);
    if (towerAt(*pendingBuild) != -1) {
        pendingBuild.reset();
        return false;
    }
    if (creepNear(view, point - GameView::padding()) || wouldDoubleTap(point) ||
        view.gold() < GameConfig::getInstance()->getTower(PELLET, 0).cost) {
        return false;
    }
    if (view.weaponSelected() != PELLET) {
        tapPalette(view, PELLET);
        return true;
    }
    tapDesign(point);
    findTowers(view);
    const bool built = towerAt(*pendingBuild) != -1;
    eng::log("autoplay: gate placement at (%d, %d) tried again at %.1f s: %s", pendingBuild->row,
             pendingBuild->col, seconds, built ? "closed" : "refused");
    if (built) {
        pendingBuild.reset();
    }
    return true;
}

bool AutoPlayer::gate(const GameView& view) {
    if (mode == 3) {
        return gateRing(view);
    }
    if (gating == Gating::OFF) {
        // On the two-line maze as planned, once the ground waves need it.
        if (mode < 2 || view.lines() < 2 || view.level() < GATE_FROM_LEVEL || towerAt(MIDDLE_ENTRY) == -1 ||
            towerAt(TOP_GATE) == -1 || towerAt(TOP_ENTRY) != -1 || towerAt(BOTTOM_GATE) != -1) {
            return false;
        }
        gating = Gating::SETUP;
        eng::log("autoplay: gating the last level");
    }
    if (pendingBuild) {
        return retryPendingGate(view);
    }
    if (seconds - lastSwapAt < SWAP_SPACING) {
        return false;
    }
    // The rows of the creeps in the corridor.
    int lowest = 1000, highest = -1;
    for (const GameView::Mover& m : view.movers()) {
        const PointInt cell = cellOf(m.at);
        if (m.creep && !m.flying && cell.col == CORRIDOR_COL) {
            lowest = std::min(lowest, cell.row);
            highest = std::max(highest, cell.row);
        }
    }
    switch (gating) {
    case Gating::SETUP:
        if (swapGates(view, MIDDLE_ENTRY, TOP_ENTRY)) {
            gating = Gating::DOWN;
            return true;
        }
        return false;
    case Gating::DOWN:
        if (lowest <= BOTTOM_GATE.row + 1 + TURN_ROWS && swapGates(view, TOP_GATE, BOTTOM_GATE)) {
            gating = Gating::UP;
            return true;
        }
        return false;
    case Gating::UP:
        if (highest >= TOP_GATE.row - TURN_ROWS && swapGates(view, BOTTOM_GATE, TOP_GATE)) {
            gating = Gating::DOWN;
            return true;
        }
        return false;
    default:
        return false;
    }
}

bool AutoPlayer::swapGates(const GameView& view, PointInt open, PointInt close) {
    // Sold first, so the placement never closes the last way; a creep by either spot would take
    // the touch for itself, and one on the spot to close would make the board refuse it.
    const eng::Vec2 sellPoint = anchorPoint(open);
    const eng::Vec2 buildPoint = anchorPoint(close);
    // The sale pays back less than the Pellet costs: the gold for it must be there.
    GameConfig* config = GameConfig::getInstance();
    if (view.gold() < config->getTower(PELLET, 0).cost || towerAt(open) == -1 ||
        creepBeside(view, sellPoint - GameView::padding()) ||
        creepNear(view, buildPoint - GameView::padding()) || wouldDoubleTap(sellPoint)) {
        return false;
    }
    tapSell(sellPoint);
    tapPalette(view, PELLET);
    tapDesign(buildPoint);
    findTowers(view);
    if (towerAt(close) == -1) {
        pendingBuild = close; // tried again from the next frame on
    }
    lastSwapAt = seconds;
    if (recentSwaps.size() >= static_cast<size_t>(STRAIN_SWAPS)) {
        recentSwaps.erase(recentSwaps.begin());
    }
    recentSwaps.push_back(seconds);
    ++swaps;
    eng::log("autoplay: gate swap %d at %.1f s: opened (%d, %d), %s (%d, %d)", swaps, seconds, open.row,
             open.col, pendingBuild ? "refused" : "closed", close.row, close.col);
    return true;
}
