#include <algorithm>
#include <cmath>

#include "autoplay/AutoPlayer.h"
#include "autoplay/PlayerRules.h"
#include "model/GameConfig.h"

// Planning: the maze the player builds and where each kind of tower stands in it, the creeps'
// ways through it, what the coming waves are made of, and what a tower is worth on those ways.

using namespace player;

namespace {

struct Specialist {
    PointInt anchor;
    int type;
};

// Wall spots worth more as another tower once the maze stands: missile towers where the two
// flight lanes cross in the middle of the board, bash towers at the ends of walls, where the
// corridor turns round them and the creeps pass on three sides, dart and squirt towers in the
// middle of walls, whose range covers three corridors, frost towers near the bash towers.
const std::vector<Specialist>& specialistSpots() {
    static const std::vector<Specialist> SPOTS = {
        {PointInt(12, 12), SWARM},
        {PointInt(14, 12), SWARM},
        {PointInt(10, 15), SWARM},
        {PointInt(12, 15), SWARM},
        {PointInt(12, 6), SWARM},
        {PointInt(12, 22), SWARM},
        {PointInt(22, 15), SWARM},
        {PointInt(4, 13), SWARM},
        {PointInt(8, 12), BASH},
        {PointInt(18, 15), BASH},
        {PointInt(22, 13), BASH},
        {PointInt(10, 9), DART},
        {PointInt(12, 19), DART},
        {PointInt(16, 12), DART},
        {PointInt(16, 9), SQUIRT},
        {PointInt(8, 19), SQUIRT},
        {PointInt(20, 12), SQUIRT},
        {PointInt(4, 17), SQUIRT},
        {PointInt(16, 15), FROST},
        {PointInt(8, 15), FROST},
        // The one-line maze.
        {PointInt(12, 12), SWARM},
        {PointInt(12, 15), SWARM},
        {PointInt(4, 6), BASH},
        {PointInt(20, 9), BASH},
        {PointInt(12, 18), DART},
        {PointInt(16, 18), SQUIRT},
        {PointInt(6, 9), FROST},
    };
    return SPOTS;
}

} // namespace

namespace player {

// Damage a tower deals per second to the creeps it reaches, as far as its kind of shot allows:
// a reload and a flight per shot, splash that catches the neighbours in a crowded corridor, a bash
// that strikes every creep around it, four missiles, and the slow, which makes every other
// tower's shots count for longer, and the stun, which stops them for a while (both worth nothing
// against the creeps built without them). Damage beyond a creep's health is lost.
double damageRate(int type, Tower t, double slowable, double groundCells, double creepHealth) {
    t.damage = static_cast<int>(std::min<double>(t.damage, creepHealth));
    switch (type) {
    case PELLET:
        return t.damage / tower_fire::shotCycle(PELLET);
    case SQUIRT:
        return t.damage / tower_fire::shotCycle(SQUIRT);
    case DART:
        return t.damage / tower_fire::shotCycle(DART) * (1.0 + t.splash / 45.0);
    case SWARM:
        return tower_fire::swarmMissiles() * t.damage / tower_fire::shotCycle(SWARM) *
               (1.0 + t.splash / 45.0);
    case FROST:
        return t.damage / tower_fire::shotCycle(FROST) * (1.0 + t.splash / 45.0) + 4.0 * t.slow * slowable;
    case BASH: {
        // A stunned creep stands for a second: that share of its time counts as a slow would, but
        // for less (at the frost tower's weight, games measured lost more by drawing gold from the
        // missile towers).
        const double cycle = tower_fire::shotCycle(BASH);
        const double standing = 100.0 * (t.stun + 1) / 101.0 * std::min(1.0, STUN_SECONDS / cycle);
        return (t.damage / cycle + STUN_WEIGHT * 4.0 * standing * slowable) *
               std::max(1.0, 0.3 * groundCells);
    }
    default:
        return 0;
    }
}

float cellsFromCrossing(PointInt anchor) {
    return eng::Vec2(static_cast<float>(anchor.col), static_cast<float>(anchor.row)).distance(CROSSING);
}

AirDefence airDefenceOf(int lines) {
    std::vector<std::vector<PointInt>> entries;
    for (int line = 0; line < lines; ++line) {
        entries.push_back(GameConfig::getInstance()->getStartPath(line));
    }
    return AirDefence(entries);
}

AirDefence::Flyers flyersOf(const Wave& w) {
    return {w.count, static_cast<double>(w.health), w.speed, w.interval};
}

} // namespace player

void AutoPlayer::addWall(int col, bool gapAtTop) {
    // A wall two columns thick from row 2 to row 23 but for a two-row gap at the top or the
    // bottom, built from its closed end towards its gap, so every tower lengthens the route at once.
    if (gapAtTop) {
        for (int row = 2; row <= 20; row += 2) {
            plan.push_back({PointInt(row, col), PELLET});
        }
    } else {
        for (int row = 22; row >= 4; row -= 2) {
            plan.push_back({PointInt(row, col), PELLET});
        }
    }
}

void AutoPlayer::buildPlan() {
    plan.clear();
    gating = Gating::OFF;
    pendingBuild.reset();
    ringTowers = 0;
    swaps = 0;
    recentSwaps.clear();
    lookedLevel = -1;
    seenCreeps.clear();
    seenLives = -1;
    losses = lastLosses = Losses();
    groundLeaked = false;
    ringPending = mode == 3; // Hard opens on the two-line maze and turns it into its ring later
    ringClearing.clear();
    if (mode < 2) {
        // Eight walls with one-column corridors between them (columns 2, 5, ... 23, and 26-27
        // before the exit), their gaps alternately at the top and the bottom: the route from the
        // left entry winds up and down through every corridor to the right exit, and every tower
        // stands beside two stretches of it.
        for (int wall = 0; wall < 8; ++wall) {
            addWall(3 + 3 * wall, wall % 2 == 0);
        }
    } else {
        // The top-to-bottom line enters and leaves in columns 11 to 18. Its way out is kept
        // behind the whole right half: a cap (rows 4-5, columns 11-26) leaves only the strip of
        // rows 2-3 under it open to the exit, and that strip is reached only down column 27, past
        // the left-to-right line's exit. Both lines climb through the corridors of columns 2, 5
        // and 8 (the left-to-right line from its entry), wind through the middle (down column 11,
        // up 14, down 17-18, between a cap at rows 22-23 and two walls) and then through the
        // corridors of columns 21, 24 and 27 on the right; the top-to-bottom line enters at the
        // top of the middle and walks on down column 27 to the strip. The middle's own walls and the
        // left end of the cap come first (the top-to-bottom line then winds through the middle
        // after a couple of dozen towers), then its side walls, then the rest.
        for (int col = 13; col <= 17; col += 2) {
            plan.push_back({PointInt(22, col), PELLET}); // open at columns 11-12 from the entry
        }
        for (int row = 20; row >= 8; row -= 2) {
            plan.push_back({PointInt(row, 12), PELLET}); // open at rows 6-7 towards column 14
        }
        // The cap from the left, its first towers before the wall they close (column 15 from
        // the bottom), so each tower lengthens the way at once.
        for (int col = 11; col <= 15; col += 2) {
            plan.push_back({PointInt(4, col), PELLET});
        }
        for (int row = 6; row <= 18; row += 2) {
            plan.push_back({PointInt(row, 15), PELLET}); // open at rows 20-21 towards column 17
        }
        addWall(9, true);
        for (int row = 22; row >= 8; row -= 2) {
            plan.push_back({PointInt(row, 19), PELLET}); // open at rows 6-7 towards column 21
        }
        for (int col = 17; col <= 25; col += 2) {
            plan.push_back({PointInt(4, col), PELLET});
        }
        addWall(6, false);
        for (int row = 6; row <= 20; row += 2) {
            plan.push_back({PointInt(row, 22), PELLET}); // open at the top
        }
        addWall(3, true);
        for (int row = 22; row >= 8; row -= 2) {
            plan.push_back({PointInt(row, 25), PELLET}); // open at rows 6-7 towards column 27
        }
        if (mode == 2) {
            // The Medium opening: the starting gold goes where both lines cross, the spots every
            // creep passes within reach of, so the first waves are held while the rest of the maze
            // goes up.
            auto fromCrossing = [](const Spot& spot) {
                return std::min(cellsFromCrossing(spot.anchor), OPENING_REACH);
            };
            std::stable_sort(plan.begin(), plan.end(),
                             [&](const Spot& a, const Spot& b) { return fromCrossing(a) < fromCrossing(b); });
        }
    }
    for (const Specialist& specialist : specialistSpots()) {
        for (Spot& spot : plan) {
            spot.type = spot.anchor == specialist.anchor ? specialist.type : spot.type;
        }
    }
    for (Spot& spot : plan) {
        spot.held = spot.type != PELLET &&
                    (mode != 2 || (spot.type == SWARM && cellsFromCrossing(spot.anchor) < HELD_REACH));
    }
    retryAt.assign(plan.size(), 0.0);
}

AutoPlayer::Outlook AutoPlayer::outlook(const GameView& view) const {
    // The health still to come in the wave on the board and the next five, by what can hurt it.
    GameConfig* config = GameConfig::getInstance();
    const int level = view.level();
    double ground = 0, flying = 0, slowable = 0;
    Outlook o;
    o.health = 0;
    for (int i = std::max(0, level - 1); i < std::min(config->getWaveSize(), level + 5); ++i) {
        const Wave w = config->getWave(i);
        if (i <= level) {
            o.health = std::max<double>(o.health, w.health / std::max(1, w.spawn));
        }
        o.flyersSoon = o.flyersSoon || (w.flying && i <= level + FLYERS_AHEAD);
        const double health = static_cast<double>(w.count) * w.health * (w.spawn > 1 ? 2 : 1);
        if (w.flying) {
            flying += health;
        } else {
            ground += health;
            slowable += takesSlowAndStun(w) ? health : 0;
        }
    }
    if (ground + flying > 0) {
        o.ground = ground / (ground + flying);
        o.flying = flying / (ground + flying);
    }
    o.slowable = ground > 0 ? slowable / ground : 0;
    return o;
}

std::vector<AutoPlayer::Way> AutoPlayer::creepWays(const GameView& view) const {
    // Each line's walk: the cells the ground creeps walk, following the directions from every
    // entry cell, in board coordinates. Each line's flight lane: a flyer crosses in a straight line
    // from the entry cell it was given, one of six rows on the left-to-right line and one of eight
    // columns on the top-to-bottom line, so each cell of a lane counts by the chance a flyer takes it.
    std::vector<Way> ways;
    GameConfig* config = GameConfig::getInstance();
    std::vector<char> seen(ROWS * COLS, 0);
    for (int line = 0; line < view.lines(); ++line) {
        if (!view.hasRoute(line)) {
            continue;
        }
        Way walk;
        std::fill(seen.begin(), seen.end(), 0);
        for (PointInt cell : config->getStartPath(line)) {
            for (int steps = 0; steps < ROWS * COLS; ++steps) {
                if (cell.row < 0 || cell.row >= ROWS || cell.col < 0 || cell.col >= COLS ||
                    seen[cell.row * COLS + cell.col]) {
                    break;
                }
                seen[cell.row * COLS + cell.col] = 1;
                walk.points.push_back({GameConfig::pointToPos(cell), 1});
                const PointInt dir = view.routeStep(line, cell);
                if (dir == PointInt(0, 0)) {
                    break;
                }
                cell = cell + dir;
            }
        }
        ways.push_back(std::move(walk));
        Way lane;
        lane.flying = true;
        if (line == 0) {
            for (int row = 10; row <= 15; ++row) {
                for (int col = 1; col <= 28; ++col) {
                    lane.points.push_back({GameConfig::pointToPos(PointInt(row, col)), 1.0f / 6});
                }
            }
        } else {
            for (int col = 11; col <= 18; ++col) {
                for (int row = 1; row <= 24; ++row) {
                    lane.points.push_back({GameConfig::pointToPos(PointInt(row, col)), 1.0f / 8});
                }
            }
        }
        ways.push_back(std::move(lane));
    }
    return ways;
}

std::vector<double> AutoPlayer::damageOnWays(int type, int level, const eng::Vec2& at, const Outlook& o,
                                             const std::vector<Way>& ways) const {
    // Damage per second times the cells of each way within range: the damage one creep of that
    // way takes passing this tower.
    const Tower t = GameConfig::getInstance()->getTower(type, level);
    const float range = static_cast<float>(t.range);
    std::vector<double> cells(ways.size(), 0.0);
    double groundCells = 0;
    for (size_t w = 0; w < ways.size(); ++w) {
        if (ways[w].flying ? t.target == 0 : t.target == 1) {
            continue;
        }
        for (const RoutePoint& p : ways[w].points) {
            cells[w] += p.at.distance(at) <= range ? p.weight : 0;
        }
        groundCells += ways[w].flying ? 0 : cells[w];
    }
    const double rate = damageRate(type, t, o.slowable, groundCells, o.health);
    for (double& c : cells) {
        c *= rate;
    }
    return cells;
}
