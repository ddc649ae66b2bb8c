// The game's route search against the plain form on many random maps: same answer and the same
// map afterwards, cell for cell. Every map comes from its own seed; a failure names it, and
// VELTRANE_PATH_SEED=<seed> reruns that map alone.

#include "model/PathSearch.h"

#include <cstdint>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "MapFixture.h"
#include "model/GridMap.h"
#include "support/LiteralPathSearch.h"

namespace {

constexpr uint32_t FIRST_SEED = 0x7e1a0000;
constexpr int MAPS = 12000;

int pick(std::mt19937& rng, int low, int high) {
    return std::uniform_int_distribution<int>(low, high)(rng);
}

// Walls and towers of one random map: sparse or dense towers, stray single cells (some on the
// openings of the wall ring), leftover routes with counts, and sometimes a line across the grid.
void buildRandomMap(std::mt19937& rng, MapCell** map, int kind) {
    int style = pick(rng, 0, 3);
    int towers = style == 0 ? pick(rng, 0, 12) : style == 1 ? pick(rng, 40, 110) : pick(rng, 5, 40);
    for (int i = 0; i < towers; ++i) {
        placeTower(map, pick(rng, 2, 22), pick(rng, 2, 26));
    }
    int singles = style == 3 ? pick(rng, 20, 120) : pick(rng, 0, 6);
    for (int i = 0; i < singles; ++i) {
        map[pick(rng, 1, 24)][pick(rng, 1, 28)].value = pick(rng, 0, 1) ? -1 : -2;
    }
    int leftovers = pick(rng, 0, 30);
    for (int i = 0; i < leftovers; ++i) {
        MapCell& cell = map[pick(rng, 2, 23)][pick(rng, 2, 27)];
        if (cell.value == 0) {
            cell.value = 1;
        }
        cell.dir = PointInt(pick(rng, -1, 1), pick(rng, -1, 1));
        cell.count = pick(rng, 0, 3);
    }
    if (style == 2) {
        // A line of towers across the grid, closed or with one gap.
        int across = kind == 0 ? pick(rng, 3, 26) : pick(rng, 3, 22);
        int gap = pick(rng, 0, 1) ? -1 : pick(rng, 2, kind == 0 ? 23 : 27);
        for (int i = 2; i <= (kind == 0 ? 23 : 27); ++i) {
            if (i != gap) {
                (kind == 0 ? map[i][across] : map[across][i]).value = -1;
            }
        }
    }
}

PointInt randomStart(std::mt19937& rng, MapCell** map, int kind) {
    switch (pick(rng, 0, 4)) {
    case 0: {
        std::vector<PointInt> entries = GridMap::entryCells(kind);
        return entries[static_cast<size_t>(pick(rng, 0, static_cast<int>(entries.size()) - 1))];
    }
    case 1: {
        std::vector<PointInt> exits = GridMap::exitCells(kind);
        return exits[static_cast<size_t>(pick(rng, 0, static_cast<int>(exits.size()) - 1))];
    }
    case 2:
        // A wall or tower cell, found by probing.
        for (int tries = 0; tries < 50; ++tries) {
            PointInt p(pick(rng, 1, 24), pick(rng, 1, 28));
            if (map[p.row][p.col].value < 0) {
                return p;
            }
        }
        return PointInt(1, 1);
    default:
        return PointInt(pick(rng, 1, 24), pick(rng, 1, 28));
    }
}

// Runs one seeded map: a few searches in a row on the same maps, as the board does after a
// placement, with now and then a tower added between two searches.
struct SeedResult {
    std::string failure; // empty when both searches agreed every time
    int found = 0;
    int notFound = 0;
};

SeedResult runSeed(uint32_t seed, PathSearch (&fast)[2]) {
    SeedResult result;
    std::mt19937 rng(seed);
    int kind = static_cast<int>(seed & 1u);
    MapPtr mapFast = makeMap(kind);
    buildRandomMap(rng, mapFast.get(), kind);
    MapPtr mapLiteral = copyMap(mapFast.get());
    std::vector<PointInt> exits = GridMap::exitCells(kind);
    int searches = pick(rng, 1, 4);
    for (int s = 0; s < searches; ++s) {
        if (s > 0 && pick(rng, 0, 2) == 0) {
            int row = pick(rng, 2, 22);
            int col = pick(rng, 2, 26);
            placeTower(mapFast.get(), row, col);
            placeTower(mapLiteral.get(), row, col);
        }
        PointInt start = randomStart(rng, mapFast.get(), kind);
        bool got = fast[kind].findPath(mapFast.get(), start);
        bool want = literal::findPath(mapLiteral.get(), exits, start);
        std::string where = "seed " + std::to_string(seed) + " (VELTRANE_PATH_SEED=" + std::to_string(seed) +
                            "), kind " + std::to_string(kind) + ", search " + std::to_string(s) + " from (" +
                            std::to_string(start.row) + ", " + std::to_string(start.col) + ")";
        if (got != want) {
            result.failure =
                where + ": found " + std::to_string(got) + ", the plain search " + std::to_string(want);
            return result;
        }
        std::string differences = mapDifferences(mapFast.get(), mapLiteral.get());
        if (!differences.empty()) {
            result.failure = where + ": maps differ (fast vs plain)\n" + differences;
            return result;
        }
        ++(got ? result.found : result.notFound);
    }
    return result;
}

// Runs one seeded map as one batch: many searches in a row, as the board's upkeep does, from
// random starts (walls and towers among them, which a found route opens for the later searches).
std::string runBatchSeed(uint32_t seed, PathSearch (&fast)[2]) {
    std::mt19937 rng(seed);
    int kind = static_cast<int>(seed & 1u);
    MapPtr mapFast = makeMap(kind);
    buildRandomMap(rng, mapFast.get(), kind);
    MapPtr mapLiteral = copyMap(mapFast.get());
    std::vector<PointInt> exits = GridMap::exitCells(kind);
    int searches = pick(rng, 2, 16);
    fast[kind].beginBatch(mapFast.get());
    std::string failure;
    for (int s = 0; s < searches && failure.empty(); ++s) {
        PointInt start = randomStart(rng, mapFast.get(), kind);
        bool got = fast[kind].findPath(mapFast.get(), start);
        bool want = literal::findPath(mapLiteral.get(), exits, start);
        std::string where = "batch seed " + std::to_string(seed) + ", kind " + std::to_string(kind) +
                            ", search " + std::to_string(s) + " from (" + std::to_string(start.row) + ", " +
                            std::to_string(start.col) + ")";
        if (got != want) {
            failure = where + ": found " + std::to_string(got) + ", the plain search " + std::to_string(want);
        } else if (std::string differences = mapDifferences(mapFast.get(), mapLiteral.get());
                   !differences.empty()) {
            failure = where + ": maps differ (fast vs plain)\n" + differences;
        }
    }
    fast[kind].endBatch();
    return failure;
}

TEST(PathSearchEquivalence, MatchesThePlainSearchInBatchesOnRandomMaps) {
    PathSearch fast[2] = {PathSearch(GridMap::exitCells(0)), PathSearch(GridMap::exitCells(1))};
    for (int i = 0; i < MAPS / 4; ++i) {
        ASSERT_EQ(runBatchSeed(FIRST_SEED + static_cast<uint32_t>(i), fast), "");
    }
}

TEST(PathSearchEquivalence, MatchesThePlainSearchOnRandomMaps) {
    PathSearch fast[2] = {PathSearch(GridMap::exitCells(0)), PathSearch(GridMap::exitCells(1))};
    if (const char* only = std::getenv("VELTRANE_PATH_SEED")) {
        uint32_t seed = static_cast<uint32_t>(std::strtoul(only, nullptr, 0));
        EXPECT_EQ(runSeed(seed, fast).failure, "");
        return;
    }
    int found = 0;
    int notFound = 0;
    for (int i = 0; i < MAPS; ++i) {
        SeedResult result = runSeed(FIRST_SEED + static_cast<uint32_t>(i), fast);
        ASSERT_EQ(result.failure, "");
        found += result.found;
        notFound += result.notFound;
    }
    // The maps must exercise both answers in earnest, or the comparison proves little.
    EXPECT_GT(found, MAPS / 4);
    EXPECT_GT(notFound, MAPS / 4);
}

} // namespace
