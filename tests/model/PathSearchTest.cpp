/*
 * Checks route searches on small hand-built maps whose answers are known, together with the map
 * layouts those searches start from. A table of cases goes through checkSearch twice, once for
 * PathSearch and once for the plain literal search, so both forms are held to the same written
 * route. checkSearch builds a map, keeps a copy from before the search and turns that copy into
 * the expected map. The later tests pin the walls and openings of both map kinds, the starts at
 * and beyond the grid's edges, and what a PathSearch object may carry over from one search to the
 * next, inside a batch and outside it.
 */
#include "model/PathSearch.h"

#include <algorithm>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "MapFixture.h"
#include "model/GridMap.h"
#include "support/LiteralPathSearch.h"
#include "support/ParamNames.h"

namespace {

// The count includes the start cell: from (10, 1) with step (0, 1), 28 cells end at (10, 28), and
// from (24, 11) with step (-1, 0), 24 cells end at (1, 11).
std::vector<PointInt> straightRoute(PointInt from, PointInt step, int cells) {
    std::vector<PointInt> route;
    for (int i = 0; i < cells; ++i) {
        route.push_back(PointInt(from.row + i * step.row, from.col + i * step.col));
    }
    return route;
}

// (10, 1), (10, 2), then along row 9 from column 3 to 26, then (10, 27), (10, 28).
std::vector<PointInt> routeAroundTowerAt10x5() {
    // The tower covers rows 10 and 11 in columns 5 and 6. The route leaves row 10 at (10, 2) with
    // a diagonal step to (9, 3), well before the tower, and has 2 + 24 + 2 = 28 cells, as many as
    // the straight one.
    std::vector<PointInt> route = {{10, 1}, {10, 2}};
    for (int col = 3; col <= 26; ++col) {
        route.push_back({9, col});
    }
    // Row 9 has no opening in the wall at column 28, so the route must be back on row 10 by then;
    // it steps diagonally from (9, 26) to (10, 27).
    route.push_back({10, 27});
    route.push_back({10, 28});
    return route;
}

// Anchors 2, 4, ... 22 give eleven towers of two rows, which fill rows 2 to 23 without a gap. That
// is the full height inside the walls, so nothing gets past columns col and col + 1.
void wallOfTowersAcrossColumn(MapCell** map, int col) {
    for (int row = 2; row <= 22; row += 2) {
        placeTower(map, row, col);
    }
}

// Column 10 closed from row 2 to 12 and column 11 from 13 to 23: the two halves touch only at
// the corner between (12, 10) and (13, 11).
void wallsTouchingAtACorner(MapCell** map) {
    // The free cells (13, 10) on the left and (12, 11) on the right are diagonal neighbours, with
    // walls at both cells beside that step. A search that allowed the step would find a way
    // through.
    for (int row = 2; row <= 12; ++row) {
        map[row][10].value = -1;
    }
    for (int row = 13; row <= 23; ++row) {
        map[row][11].value = -1;
    }
}

// One map, one start and the answer expected from both searches. A null build leaves the map as
// createMap made it. When found is false the route is not looked at, since the map must then be
// unchanged.
struct PathCase {
    std::string name;
    int kind;
    std::function<void(MapCell**)> build;
    PointInt start;
    bool found;
    std::vector<PointInt> route; // from start to exit; empty: any route to an exit
};

// GoogleTest finds this by argument-dependent lookup and prints the case's name in place of the
// raw bytes of the struct.
void PrintTo(const PathCase& c, std::ostream* os) {
    *os << c.name;
}

using Search = std::function<bool(MapCell**, int, PointInt)>;

// Checks what one search did to the map: on success exactly the route's cells changed, each with
// value 1 and the step to the next route cell; on failure nothing changed.
void checkSearch(const PathCase& c, const Search& search, const char* which) {
    // Both searches run through this function for the same case, so the trace has to say which of
    // them failed.
    SCOPED_TRACE(std::string(which) + ": " + c.name);
    MapPtr map = makeMap(c.kind);
    if (c.build) {
        c.build(map.get());
    }
    // Taken after build and before the search, so towers and leftover routes count as part of the
    // untouched map.
    MapPtr before = copyMap(map.get());
    bool found = search(map.get(), c.kind, c.start);
    // A failed ASSERT leaves this function but not the calling test, so the other search is still
    // checked.
    ASSERT_EQ(found, c.found);
    if (!found) {
        EXPECT_EQ(mapDifferences(map.get(), before.get()), "");
        return;
    }
    std::vector<PointInt> route = c.route;
    if (route.empty()) {
        // Follow the written steps from the start; they must lead to an exit.
        std::vector<PointInt> exits = GridMap::exitCells(c.kind);
        PointInt p = c.start;
        // Bounded by the number of cells, so steps that run in a circle end the loop instead of
        // hanging the test.
        for (int guard = 0; guard < GridMap::ROWS * GridMap::COLS; ++guard) {
            route.push_back(p);
            // A zero step marks the last cell of a route. A start the search never wrote also
            // stops here, and the check against the exits then reports it.
            if (map.get()[p.row][p.col].dir == PointInt()) {
                break;
            }
            p = p + map.get()[p.row][p.col].dir;
        }
        EXPECT_NE(std::find(exits.begin(), exits.end(), route.back()), exits.end())
            << "route ends off the exits";
    }
    // Built from the earlier copy and not from the searched map, so a write to a cell off the
    // route shows up as a difference. The counts are kept as they were, which means the search may
    // not alter them either.
    MapPtr expected = copyMap(before.get());
    for (size_t i = 0; i < route.size(); ++i) {
        MapCell& cell = expected.get()[route[i].row][route[i].col];
        cell.value = 1;
        // From (10, 2) to (9, 3) the step is (-1, 1). The last cell has no successor and gets the
        // zero step.
        cell.dir = i + 1 < route.size() ? route[i + 1] - route[i] : PointInt();
    }
    EXPECT_EQ(mapDifferences(map.get(), expected.get()), "");
}

class PathExamples : public testing::TestWithParam<PathCase> {};

TEST_P(PathExamples, WritesExactlyTheExpectedRoute) {
    // PathSearch receives its exits when it is constructed, so there is one object for each kind
    // and the lambda below picks between them. The literal search takes the exits with every call.
    PathSearch fast0(GridMap::exitCells(0));
    PathSearch fast1(GridMap::exitCells(1));
    checkSearch(
        GetParam(),
        [&](MapCell** map, int kind, PointInt start) {
            return (kind == 0 ? fast0 : fast1).findPath(map, start);
        },
        "PathSearch");
    checkSearch(
        GetParam(),
        [](MapCell** map, int kind, PointInt start) {
            return literal::findPath(map, GridMap::exitCells(kind), start);
        },
        "literal");
}

// The values follow the order of PathCase: name, kind, build, start, found, route. Kind 0 is
// crossed from column 1 to column 28, kind 1 from row 24 to row 1. An empty route in a case that
// is found leaves the choice of path open, but it must still end on an exit.
INSTANTIATE_TEST_SUITE_P(
    Maps, PathExamples,
    testing::Values(PathCase{"kind 0 from (10, 1) runs straight along row 10",
                             0,
                             nullptr,
                             {10, 1},
                             true,
                             straightRoute({10, 1}, {0, 1}, 28)},
                    PathCase{"kind 0 from (15, 1) runs straight along row 15",
                             0,
                             nullptr,
                             {15, 1},
                             true,
                             straightRoute({15, 1}, {0, 1}, 28)},
                    PathCase{"kind 1 from (24, 11) runs down column 11",
                             1,
                             nullptr,
                             {24, 11},
                             true,
                             straightRoute({24, 11}, {-1, 0}, 24)},
                    PathCase{"kind 1 from (24, 18) runs down column 18",
                             1,
                             nullptr,
                             {24, 18},
                             true,
                             straightRoute({24, 18}, {-1, 0}, 24)},
                    PathCase{"the row penalty moves the route off a tower's row early",
                             0,
                             [](MapCell** map) { placeTower(map, 10, 5); },
                             {10, 1},
                             true,
                             routeAroundTowerAt10x5()},
                    PathCase{
                        "a start on an exit writes that cell alone", 0, nullptr, {12, 28}, true, {{12, 28}}},
                    PathCase{"a start on an exit of kind 1", 1, nullptr, {1, 15}, true, {{1, 15}}},
                    PathCase{"a wall of towers across the building area closes kind 0",
                             0,
                             [](MapCell** map) { wallOfTowersAcrossColumn(map, 10); },
                             {12, 1},
                             false,
                             {}},
                    PathCase{"a wall of towers across the building area closes kind 1",
                             1,
                             [](MapCell** map) {
                                 // Thirteen towers anchored at columns 2 to 26 cover columns 2 to
                                 // 27 in rows 12 and 13, the full width inside the walls.
                                 for (int col = 2; col <= 26; col += 2) {
                                     placeTower(map, 12, col);
                                 }
                             },
                             {24, 14},
                             false,
                             {}},
                    PathCase{"no diagonal step between cells touching at a corner",
                             0,
                             wallsTouchingAtACorner,
                             {12, 1},
                             false,
                             {}},
                    PathCase{"the same walls with the corner cell free leave a way",
                             0,
                             [](MapCell** map) {
                                 wallsTouchingAtACorner(map);
                                 // Frees the end of the upper wall, so (12, 9), (12, 10), (12, 11)
                                 // is a way through by straight steps.
                                 map[12][10].value = 0;
                             },
                             {12, 1},
                             true,
                             {}},
                    PathCase{"an earlier route's cells stay passable",
                             0,
                             [](MapCell** map) {
                                 // The leftover step (0, 1) is also put on the exit (10, 28), so
                                 // the search has to overwrite it with the zero step there.
                                 for (int col = 1; col <= 28; ++col) {
                                     map[10][col].value = 1;
                                     map[10][col].dir = PointInt(0, 1);
                                 }
                             },
                             {10, 1},
                             true,
                             straightRoute({10, 1}, {0, 1}, 28)}),
    testnames::Printed());

TEST(GridMap, NewMapIsWalledOnBothOuterRings) {
    MapPtr map(GridMap::newMap());
    for (int row = 0; row < GridMap::ROWS; ++row) {
        for (int col = 0; col < GridMap::COLS; ++col) {
            // Rows 2 to 23 and columns 2 to 27 are free; the two rings around them hold -2.
            bool inside = row >= 2 && row <= 23 && col >= 2 && col <= 27;
            const MapCell& cell = map.get()[row][col];
            EXPECT_EQ(cell.value, inside ? 0 : -2) << row << ", " << col;
            EXPECT_EQ(cell.dir, PointInt());
            EXPECT_EQ(cell.count, 0);
        }
    }
}

// Rebuilds each kind's map from a bare walled one by opening the listed cells, then compares it
// with what createMap gives. An opening missing from the lists, or a listed cell that createMap
// leaves closed, appears as a difference.
TEST(GridMap, EachKindOpensItsEntriesAndExitsInTheInnerRingOnly) {
    for (int kind : {0, 1}) {
        MapPtr map = makeMap(kind);
        MapPtr walls(GridMap::newMap());
        std::vector<PointInt> openings = GridMap::entryCells(kind);
        for (const PointInt& exit : GridMap::exitCells(kind)) {
            openings.push_back(exit);
        }
        for (const PointInt& cell : openings) {
            // Checked before the cell is opened, so a cell listed twice fails here as well: the
            // second time it already holds 0.
            EXPECT_EQ(walls.get()[cell.row][cell.col].value, -2);
            walls.get()[cell.row][cell.col].value = 0;
        }
        EXPECT_EQ(mapDifferences(map.get(), walls.get()), "") << "kind " << kind;
    }
    // The comparison above shows that the lists and the maps agree, not where the openings lie, so
    // some positions are pinned directly.
    EXPECT_EQ(GridMap::entryCells(0).front(), PointInt(10, 1));
    EXPECT_EQ(GridMap::entryCells(0).back(), PointInt(15, 1));
    EXPECT_EQ(GridMap::exitCells(0).front(), PointInt(10, 28));
    EXPECT_EQ(GridMap::entryCells(1).size(), 8u);
    EXPECT_EQ(GridMap::entryCells(1).front(), PointInt(24, 11));
    EXPECT_EQ(GridMap::exitCells(1).back(), PointInt(1, 18));
}

TEST(GridMap, UnknownKindsHaveNoMapAndNoCells) {
    EXPECT_EQ(GridMap::createMap(2), nullptr);
    EXPECT_EQ(GridMap::createMap(-1), nullptr);
    // A unique_ptr does not call its deleter on null, so MapPtr would never exercise this; the
    // direct call requires that null is accepted.
    GridMap::freeMap(nullptr);
    EXPECT_TRUE(GridMap::entryCells(2).empty());
    EXPECT_TRUE(GridMap::exitCells(-1).empty());
}

TEST(PathSearch, RefusesStartsOffTheGridAndEmptyExitLists) {
    PathSearch search(GridMap::exitCells(0));
    PathSearch nowhere({});
    MapPtr map = makeMap(0);
    MapPtr before = copyMap(map.get());
    // One cell beyond each of the four edges: above, below, left and right.
    for (PointInt start : {PointInt(-1, 5), PointInt(26, 5), PointInt(12, -1), PointInt(12, 30)}) {
        EXPECT_FALSE(search.findPath(map.get(), start)) << start.row << ", " << start.col;
    }
    // The start (12, 1) is an ordinary entry, so the empty exit list is the reason for the
    // refusal.
    EXPECT_FALSE(nowhere.findPath(map.get(), PointInt(12, 1)));
    EXPECT_EQ(mapDifferences(map.get(), before.get()), "");
}

TEST(PathSearch, OuterRingStartSeesWallBeyondTheGrid) {
    // Just outside exit (1, 15) of kind 1: the only free neighbour is the exit itself.
    PathSearch search(GridMap::exitCells(1));
    MapPtr map = makeMap(1);
    // The start lies in row 0 and is itself wall, yet the search must succeed. Its neighbours in
    // row -1 do not exist and have to count as wall.
    ASSERT_TRUE(search.findPath(map.get(), PointInt(0, 15)));
    EXPECT_EQ(map.get()[0][15].dir, PointInt(1, 0));
    EXPECT_EQ(map.get()[1][15].dir, PointInt());
    // In the corner every neighbour on the grid is wall, so there is no way out.
    EXPECT_FALSE(search.findPath(map.get(), PointInt(0, 0)));
}

TEST(PathSearch, StartsOnEveryEdgeOfTheGridAreSearchedFromTheirOpening) {
    struct Case {
        int kind;
        PointInt start; // on the outer ring, beside an opening
        PointInt step;  // the first step, through the opening
    };
    for (const Case& c : {Case{0, {12, 0}, {0, 1}}, Case{0, {12, 29}, {0, -1}}, Case{1, {25, 14}, {-1, 0}},
                          Case{1, {0, 14}, {1, 0}}}) {
        SCOPED_TRACE(testing::Message()
                     << "kind " << c.kind << " from " << c.start.row << ", " << c.start.col);
        PathSearch search(GridMap::exitCells(c.kind));
        MapPtr map = makeMap(c.kind);
        ASSERT_TRUE(search.findPath(map.get(), c.start));
        EXPECT_EQ(map.get()[c.start.row][c.start.col].dir, c.step);
    }
}

TEST(PathSearch, ASecondSearchOnTheSameTablesSeesTheNewMap) {
    // The tables are reused between searches: the state of the first must not leak into the second.
    PathSearch search(GridMap::exitCells(0));
    MapPtr map = makeMap(0);
    ASSERT_TRUE(search.findPath(map.get(), PointInt(10, 1)));
    placeTower(map.get(), 10, 5);
    // Copied after the first search and the new tower, so both searches begin with the same
    // leftover route. The tower changes only the value of its cells; their old steps remain.
    MapPtr reference = copyMap(map.get());
    ASSERT_TRUE(search.findPath(map.get(), PointInt(10, 1)));
    ASSERT_TRUE(literal::findPath(reference.get(), GridMap::exitCells(0), PointInt(10, 1)));
    EXPECT_EQ(mapDifferences(map.get(), reference.get()), "");
    // The first route went straight on from (10, 2) with step (0, 1). With the tower seen, it
    // turns to (9, 3).
    EXPECT_EQ(map.get()[10][2].dir, PointInt(-1, 1));
}

TEST(PathSearch, BatchedSearchesSeeTheCellsEarlierSearchesOpened) {
    // A search from a tower cell writes it as route (value 1), so the next search may cross it.
    // Inside a batch the tables are not read again: they must follow that write.
    struct Case {
        const char* name;
        bool batched;
        bool otherMapBetween; // a search on another map between the two
    };
    const Case cases[] = {{"single searches", false, false},
                          {"one batch", true, false},
                          {"one batch with a search on another map between", true, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PathSearch search(GridMap::exitCells(0));
        MapPtr map = makeMap(0);
        MapPtr other = makeMap(0);
        // Covers rows 10 and 11 in columns 8 and 9, right on the row the first map's route uses.
        // If these walls stayed in the tables, the next search on the first map would differ from
        // the reference.
        placeTower(other.get(), 10, 8); // walls the first map does not have
        map.get()[10][3].value = -1;
        MapPtr reference = copyMap(map.get());
        if (c.batched) {
            search.beginBatch(map.get());
        }
        // The order matters: the first search starts on the walled cell (10, 3) and opens it, and
        // the second must then cross it from (10, 1).
        for (PointInt start : {PointInt(10, 3), PointInt(10, 1), PointInt(11, 2)}) {
            ASSERT_TRUE(search.findPath(map.get(), start));
            ASSERT_TRUE(literal::findPath(reference.get(), GridMap::exitCells(0), start));
            EXPECT_EQ(mapDifferences(map.get(), reference.get()), "")
                << "from " << start.row << ", " << start.col;
            if (c.otherMapBetween) {
                ASSERT_TRUE(search.findPath(other.get(), PointInt(12, 1)));
            }
        }
        // Also reached in the case that never called beginBatch, so ending without an open batch
        // has to be harmless.
        search.endBatch();
        // Straight along row 10: the opened cell is crossed and no wall is left ahead in the row.
        EXPECT_EQ(map.get()[10][2].dir, PointInt(0, 1));
    }
}

} // namespace
