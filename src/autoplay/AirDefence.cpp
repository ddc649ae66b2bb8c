#include "autoplay/AirDefence.h"

#include <algorithm>
#include <cmath>

#include "autoplay/TowerFire.h"
#include "model/GameConfig.h"
#include "model/GridMap.h"

namespace {

using tower_fire::FROST;
using tower_fire::PELLET;
using tower_fire::SQUIRT;
using tower_fire::SWARM;
// Flyers appear two cells outside their entry cell, fly to column 28 (left to right) or row 1
// (top to bottom) and escape one cell further on.
constexpr float SPAWN_OFFSET = 2 * GridMap::CELL_SIZE;
constexpr int LAST_COL = 28;
constexpr int LAST_ROW = 1;
// Damage the towers really deal to a wave over what this arithmetic reckons: they are busy for
// longer than its bound on the time flyers are in range (both lines' flyers, long chords), and
// that outweighs the shots lost to flyers that die or leave the range first. This, and the spread
// below, were fitted to 12,480 flyers of Hard's levels 21 to 49 played by the game's systems
// against 104 tower sets: those the player stood there with on nine seeds, and missile towers
// bunched at the crossing or spread over the board (expected kills per wave came within 4.4 of
// the kills seen, 0.1 too many on average).
constexpr double DAMAGE_SEEN_OVER_RECKONED = 1.2;
// How far one flyer's damage strays from its flight's expectation, as the deviation of its
// logarithm: which towers it meets at the same time as others, and which missiles pick it, vary.
constexpr double KILL_SPREAD = 0.425;

} // namespace

AirDefence::AirDefence(const std::vector<std::vector<PointInt>>& entries) {
    for (const std::vector<PointInt>& line : entries) {
        std::vector<Flight> flights;
        for (const PointInt& cell : line) {
            const eng::Vec2 start = GridMap::cellCentre(cell);
            if (cell.col == GridMap::LEFT_ENTRY_COL) {
                const eng::Vec2 last = GridMap::cellCentre(PointInt(cell.row, LAST_COL));
                flights.push_back(
                    {start - eng::Vec2(SPAWN_OFFSET, 0), last + eng::Vec2(GridMap::CELL_SIZE, 0)});
            } else if (cell.row == GridMap::TOP_ENTRY_ROW) {
                const eng::Vec2 last = GridMap::cellCentre(PointInt(LAST_ROW, cell.col));
                flights.push_back(
                    {start + eng::Vec2(0, SPAWN_OFFSET), last - eng::Vec2(0, GridMap::CELL_SIZE)});
            }
        }
        lines.push_back(std::move(flights));
    }
}

double AirDefence::airRate(int type, int level) {
    // Dart and Bash towers shoot only ground creeps.
    const Tower t = GameConfig::getInstance()->getTower(type, level);
    switch (type) {
    case PELLET:
        return t.damage / tower_fire::shotCycle(PELLET);
    case SQUIRT:
        return t.damage / tower_fire::shotCycle(SQUIRT);
    case FROST:
        return t.damage / tower_fire::shotCycle(FROST); // flyers are immune to the slow
    case SWARM:
        return tower_fire::swarmMissiles() * t.damage / tower_fire::shotCycle(SWARM);
    default:
        return 0;
    }
}

double AirDefence::secondsInRange(const Flight& flight, const eng::Vec2& at, double range, double speed) {
    const auto [in, out] = timesInRange(flight, at, range, speed);
    return out - in;
}

std::pair<double, double> AirDefence::timesInRange(const Flight& flight, const eng::Vec2& at, double range,
                                                   double speed) {
    // The chord of the range circle on the flight's segment.
    const double dx = flight.to.x - flight.from.x;
    const double dy = flight.to.y - flight.from.y;
    const double length = std::sqrt(dx * dx + dy * dy);
    if (length <= 0 || speed <= 0) {
        return {0, 0};
    }
    const double ux = dx / length;
    const double uy = dy / length;
    const double px = at.x - flight.from.x;
    const double py = at.y - flight.from.y;
    const double along = px * ux + py * uy;
    const double across = std::abs(px * uy - py * ux);
    if (across >= range) {
        return {0, 0};
    }
    const double half = std::sqrt(range * range - across * across);
    const double in = std::clamp(along - half, 0.0, length);
    const double out = std::clamp(along + half, 0.0, length);
    return {in / speed, out / speed};
}

std::vector<std::vector<double>> AirDefence::damage(const std::vector<Gun>& guns,
                                                    const Flyers& flyers) const {
    // A gun is busy while some flyer is in its range: no longer than the wave takes to pass it
    // (the last flyers enter (perLine - 1) intervals after the first), and no longer than the
    // flyer-seconds the lines bring it in all. It spreads that damage over the flyer-seconds, so
    // a flyer takes from it in proportion to its time in range.
    std::vector<std::vector<double>> taken(lines.size());
    for (size_t l = 0; l < lines.size(); ++l) {
        taken[l].assign(lines[l].size(), 0.0);
    }
    std::vector<std::vector<double>> seconds(lines.size());
    for (const Gun& gun : guns) {
        const double rate = airRate(gun.type, gun.level);
        if (rate <= 0) {
            continue;
        }
        const double range = GameConfig::getInstance()->getTower(gun.type, gun.level).range;
        // The lines release their flyers at the same moments: the gun has one in range from the
        // first entering it on any line to the last, released last, leaving it.
        double total = 0, first = 1e9, last = 0;
        for (size_t l = 0; l < lines.size(); ++l) {
            seconds[l].clear();
            double sum = 0;
            for (const Flight& flight : lines[l]) {
                const auto [in, out] = timesInRange(flight, gun.at, range, flyers.speed);
                seconds[l].push_back(out - in);
                sum += out - in;
                if (out > in) {
                    first = std::min(first, in);
                    last = std::max(last, (flyers.perLine - 1) * flyers.interval + out);
                }
            }
            total += lines[l].empty() ? 0 : flyers.perLine * sum / static_cast<double>(lines[l].size());
        }
        if (total <= 0) {
            continue;
        }
        const double busy = std::min(total, last - first);
        const double perSecond = DAMAGE_SEEN_OVER_RECKONED * rate * busy / total;
        for (size_t l = 0; l < lines.size(); ++l) {
            for (size_t f = 0; f < seconds[l].size(); ++f) {
                taken[l][f] += perSecond * seconds[l][f];
            }
        }
    }
    return taken;
}

double AirDefence::killChance(double damage, double health) {
    // Damage short of the health kills nothing, so a flyer expected to take nine tenths of it
    // escapes more often than not; partial damage is no part of a kill.
    if (health <= 0) {
        return 1;
    }
    if (damage <= 0) {
        return 0;
    }
    return 0.5 * std::erfc(-std::log(damage / health) / (KILL_SPREAD * std::sqrt(2.0)));
}

std::vector<double> AirDefence::kills(const std::vector<Gun>& guns, const Flyers& flyers) const {
    const std::vector<std::vector<double>> taken = damage(guns, flyers);
    std::vector<double> killed(lines.size(), 0.0);
    for (size_t l = 0; l < lines.size(); ++l) {
        for (double damage : taken[l]) {
            killed[l] += killChance(damage, flyers.health);
        }
        killed[l] *= lines[l].empty() ? 0 : flyers.perLine / static_cast<double>(lines[l].size());
    }
    return killed;
}

double AirDefence::escapes(const std::vector<Gun>& guns, const Flyers& flyers) const {
    double escaped = 0;
    for (double k : kills(guns, flyers)) {
        escaped += flyers.perLine - k;
    }
    return escaped;
}
