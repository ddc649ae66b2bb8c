#pragma once
// The built-in player's own arithmetic and constants, shared by its planning, its investment and
// its stepping: the board's size, touch timings, and the damage and anti-air estimates.

#include <cmath>

#include "autoplay/AirDefence.h"
#include "autoplay/TowerFire.h"
#include "engine/Types.h"
#include "game/GameView.h"
#include "model/GameConfig.h"
#include "model/PointInt.h"

namespace eng {
class Node;
}

namespace player {

using tower_fire::BASH;
using tower_fire::DART;
using tower_fire::FROST;
using tower_fire::PELLET;
using tower_fire::SQUIRT;
using tower_fire::SWARM;
inline constexpr int ROWS = 26;
inline constexpr int COLS = 30;
inline constexpr float CELL = 45;
// A touch-down within this time and distance of the previous one is a double tap.
inline constexpr double DOUBLE_TAP_TIME = 0.5;
inline constexpr float DOUBLE_TAP_DISTANCE = 45;
// With flyers on the board or due within this many levels, the damage their lanes still lack
// counts more (Policy::flyersUrgency): missile towers take a few levels of upgrades to be ready.
inline constexpr int FLYERS_AHEAD = 3;
// A refused spot (a creep walled in for the moment) is tried again after this long.
inline constexpr double RETRY_AFTER = 3.0;
// Where the two lines' walks and flight lanes cross in the two-line maze, as (column, row).
inline const eng::Vec2 CROSSING(14.0f, 12.5f);
// Hard's opening: in its first levels each Pellet goes, of this many next spots in plan order, to
// the one reaching both lines' walks best (measured over seeds 1-24: lives left at level 4 were
// 16.5 on average, 7 at worst, building in plan order; 19.0 and 18 choosing of 4; 18.4 and 13 of 5).
inline constexpr int OPENING_LEVELS = 3;
inline constexpr int OPENING_CHOICE = 4;
// In level 1 (the starting gold's 16 Pellets and the few its kills buy) the choice is of this many,
// each going where the line the standing towers reach least is reached most: of 4, with each
// tower judged by its own reach, the first walls left the left-to-right line's last stretch bare
// and level 1 cost 1-2 lives on most seeds. Seeds 25-48 (1-24 were used to choose), games losing
// no life in level 1 / lives at level 4 mean and worst: of 4 14 / 19.2, 16; of 5 10 / 18.9, 16;
// of 7, the weakest line alone deciding, 23 / 19.7, 18.
inline constexpr int OPENING_FIRST_CHOICE = 7;
// In Medium, spots within this many cells of the crossing are built first.
inline constexpr float OPENING_REACH = 4.5f;
// In Medium only the missile spots within this many cells of the crossing, which cover both flight
// lanes, keep their Pellet unupgraded for the rebuild; every other planned spot's Pellet is raised
// like any other when that pays more, as on Medium's maze the Pellets do more per gold than the
// towers planned there and a Pellet left at its first level is gold standing idle.
inline constexpr float HELD_REACH = 4.0f;
// With those Pellets raised too, Medium has many more first steps on offer, and the gold the kills
// bring before a flying wave would go to one step on each of many towers: there every further step
// of a raised tower counts this many times its worth, so the chains already started are carried on
// first.
inline constexpr double FURTHER_STEP_PREFERENCE = 2.0;
// The air comes before the ground only for the flyers within Policy::airAhead levels and only
// when they are expected to take more than all but Policy::lifeMargin of the lives left (or,
// with fewer lives, more than AIR_TOLERANCE): gold taken from the ground any earlier lets the
// ground waves through instead.
inline constexpr double AIR_TOLERANCE = 0.5;
// Seconds an upgrade is given beyond its own time to end before flyers come.
inline constexpr double UPGRADE_MARGIN = 2.0;
// A flyer that vanished beyond these is one that escaped: past column 28 or below row 1.
inline constexpr float FLYER_EXIT_X = 45 * 28 - 22.5f;
inline constexpr float FLYER_EXIT_Y = 22.5f;
// What selling a tower pays back of its price.
inline constexpr double SALE_SHARE = 0.75;
// How long a stunned creep stands.
inline constexpr double STUN_SECONDS = 1.0;
// A stun's worth against a slow's of the same share of time.
inline constexpr double STUN_WEIGHT = 0.3;

// Gold kept for the gate swaps while gating: a few Pellets' worth.
inline constexpr int GATE_RESERVE = 15;
// This many swaps within this many seconds: the ring is full (measured on Hard's seeds 1-9, with the
// missile towers first only while it is not: 8 games reached level 49, against 6 with them first
// always, whose full rings then lost waves to the ground; 3 in 20 s, 4 in 30 s or 6 in 40 s did no
// better).
inline constexpr double STRAIN_WINDOW = 20;
inline constexpr int STRAIN_SWAPS = 4;
// Seconds at least between two gate swaps.
inline constexpr double SWAP_SPACING = 1.0;

// The design point of a footprint's anchor corner (the centre of its four cells).
inline eng::Vec2 anchorPoint(PointInt anchor) {
    return GameView::padding() +
           eng::Vec2(CELL * static_cast<float>(anchor.col), CELL * static_cast<float>(anchor.row));
}

// The cell a board point lies in.
inline PointInt cellOf(const eng::Vec2& at) {
    return PointInt(static_cast<int>(std::floor(at.y / CELL)) + 1,
                    static_cast<int>(std::floor(at.x / CELL)) + 1);
}

// Whether the creeps of a wave can be slowed and stunned: the factory the wave's kind picks gives
// every kind but the Immune and the Flying the components for it, whatever the immunity flag says
// (the last level is flagged immune but built as Normal creeps).
inline bool takesSlowAndStun(const Wave& w) {
    return w.kind != WAVE_IMMUNE && w.kind != WAVE_FLYING;
}

// Damage a tower deals per second to the creeps it reaches (see Planning.cpp).
double damageRate(int type, Tower t, double slowable, double groundCells, double creepHealth);
// Distance in cells from a spot's anchor to where the two lines cross.
float cellsFromCrossing(PointInt anchor);
// The anti-air arithmetic for a board of that many lines.
AirDefence airDefenceOf(int lines);
AirDefence::Flyers flyersOf(const Wave& w);
// Whether a node and every one of its parents are visible.
bool shownAllTheWayUp(const eng::Node* node);

} // namespace player
