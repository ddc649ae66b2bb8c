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
// Share of that damage that lands: shots at flyers that die or leave the range before the shot
// arrives are lost (measured over whole games against the kills this model expected).
constexpr double SHOTS_LANDING = 0.75;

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
    // The chord of the range circle on the flight's segment.
    const double dx = flight.to.x - flight.from.x;
    const double dy = flight.to.y - flight.from.y;
    const double length = std::sqrt(dx * dx + dy * dy);
    if (length <= 0 || speed <= 0) {
        return 0;
    }
    const double ux = dx / length;
    const double uy = dy / length;
    const double px = at.x - flight.from.x;
    const double py = at.y - flight.from.y;
    const double along = px * ux + py * uy;
    const double across = std::abs(px * uy - py * ux);
    if (across >= range) {
        return 0;
    }
    const double half = std::sqrt(range * range - across * across);
    const double in = std::clamp(along - half, 0.0, length);
    const double out = std::clamp(along + half, 0.0, length);
    return (out - in) / speed;
}

std::vector<double> AirDefence::kills(const std::vector<Gun>& guns, const Flyers& flyers) const {
    // A gun is busy while some flyer is in its range: no longer than the wave takes to pass it
    // (the last flyer enters (perLine - 1) intervals after the first), and no longer than the
    // flyer-seconds the lines bring it in all. It spreads that damage over the flyer-seconds, so
    // a flyer takes from it in proportion to its time in range. A flyer on a flight that takes
    // more than its health has the rest wasted on it; one that takes less counts for its share.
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
        double total = 0, longest = 0;
        for (size_t l = 0; l < lines.size(); ++l) {
            seconds[l].clear();
            double sum = 0;
            for (const Flight& flight : lines[l]) {
                seconds[l].push_back(secondsInRange(flight, gun.at, range, flyers.speed));
                sum += seconds[l].back();
                longest = std::max(longest, seconds[l].back());
            }
            total += lines[l].empty() ? 0 : flyers.perLine * sum / static_cast<double>(lines[l].size());
        }
        if (total <= 0) {
            continue;
        }
        const double busy = std::min(total, (flyers.perLine - 1) * flyers.interval + longest);
        const double perSecond = SHOTS_LANDING * rate * busy / total;
        for (size_t l = 0; l < lines.size(); ++l) {
            for (size_t f = 0; f < seconds[l].size(); ++f) {
                taken[l][f] += perSecond * seconds[l][f];
            }
        }
    }
    std::vector<double> killed(lines.size(), 0.0);
    for (size_t l = 0; l < lines.size(); ++l) {
        for (double damage : taken[l]) {
            killed[l] += flyers.health > 0 ? std::min(1.0, damage / flyers.health) : 1.0;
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
