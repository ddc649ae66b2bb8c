// The routes planned for a tower being placed, checked against the board itself: the planner
// refuses exactly the spots the board refuses, its routes are the ones the creeps walk once the
// tower is built, and it never changes the live maps.

#include <gtest/gtest.h>

#include <vector>

#include "board/BoardFixture.h"
#include "game/RoutePlanner.h"
#include "model/GridMap.h"

using boardtest::BoardTest;
using boardtest::copyMap;
using boardtest::sameCells;

namespace {

class RoutePlannerTest : public BoardTest {
  protected:
    void SetUp() override {
        BoardTest::SetUp();
        config->setPause(true);
    }
    std::vector<MapCell**> maps() const { return {board->getMap(0), board->getMap(1)}; }

    // Hard: a row of towers across the middle with one two-column gap at the right end, a pocket
    // around a ground creep of each line, and towers walling the lower left.
    void buildMaze() {
        ASSERT_TRUE(board->initGame(3));
        for (int col = 2; col <= 24; col += 2) {
            ASSERT_NE(build(0, 12, col), nullptr) << col;
        }
        // Pocket open to the right at rows 5-6: cells (5, 5) to (6, 6) inside towers.
        for (PointInt anchor : {PointInt(3, 3), PointInt(3, 5), PointInt(3, 7), PointInt(5, 3),
                                PointInt(7, 3), PointInt(7, 5), PointInt(7, 7)}) {
            ASSERT_NE(build(0, anchor.row, anchor.col), nullptr) << anchor.row << "," << anchor.col;
        }
        ASSERT_NE(addGroundCreep(0, {5, 5}), nullptr);
        ASSERT_NE(addGroundCreep(1, {6, 6}), nullptr);
        ASSERT_NE(addGroundCreep(0, {18, 20}), nullptr);
        ASSERT_TRUE(board->updatePath());
    }

    // The tower just built at (row, col), found by its footprint.
    Entity* towerAt(int row, int col) {
        for (Entity* e : registry().getAllEntity()) {
            TowerComponent* t = e ? e->getComponent<TowerComponent>() : nullptr;
            if (t != nullptr && t->getRow() == row && t->getCol() == col) {
                return e;
            }
        }
        return nullptr;
    }

    RoutePlanner planner;
};

// Every walk of a line starts on one of its entry cells or joins an earlier walk, and each walk
// ends on an exit cell or where it joins.
void expectWalksFromEntriesToExits(const std::vector<RoutePlanner::Step>& steps, int line) {
    const std::vector<PointInt> entries = GridMap::entryCells(line);
    const std::vector<PointInt> exits = GridMap::exitCells(line);
    auto contains = [](const std::vector<PointInt>& cells, PointInt p) {
        for (const PointInt& c : cells) {
            if (c == p) {
                return true;
            }
        }
        return false;
    };
    ASSERT_FALSE(steps.empty());
    std::vector<PointInt> reached;
    for (size_t i = 0; i < steps.size(); ++i) {
        const bool walkStarts = i == 0 || !(steps[i - 1].to == steps[i].from);
        if (walkStarts) {
            EXPECT_TRUE(contains(entries, steps[i].from)) << steps[i].from.row << "," << steps[i].from.col;
            if (i > 0) {
                const PointInt end = steps[i - 1].to;
                EXPECT_TRUE(contains(exits, end) || contains(reached, end)) << end.row << "," << end.col;
            }
        }
        reached.push_back(steps[i].from);
        const PointInt step = steps[i].to - steps[i].from;
        EXPECT_TRUE(std::abs(step.row) <= 1 && std::abs(step.col) <= 1 && !(step == PointInt(0, 0)));
    }
    EXPECT_TRUE(contains(exits, steps.back().to) || contains(reached, steps.back().to));
}

} // namespace

TEST_F(RoutePlannerTest, RefusesExactlyTheSpotsTheBoardRefusesAndPlansTheRoutesItThenWrites) {
    buildMaze();
    int built = 0;
    int refusedForTheRoute = 0;
    for (int row = 2; row <= 22; ++row) {
        for (int col = 2; col <= 26; ++col) {
            SCOPED_TRACE(testing::Message() << "anchor " << row << ", " << col);
            const std::vector<MapCell> before0 = copyMap(board->getMap(0));
            const std::vector<MapCell> before1 = copyMap(board->getMap(1));
            const bool planned = planner.planPlacement(maps().data(), 2, row, col);
            // Planning reads the live maps only.
            ASSERT_TRUE(sameCells(copyMap(board->getMap(0)), before0));
            ASSERT_TRUE(sameCells(copyMap(board->getMap(1)), before1));
            const bool free = board->checkValidity(row, col);
            const bool placed = board->addWeapon(0, row, col);
            ASSERT_EQ(planned, placed);
            if (!placed) {
                refusedForTheRoute += free;
                EXPECT_TRUE(planner.getSteps(0).empty());
                EXPECT_TRUE(planner.getSteps(1).empty());
                continue;
            }
            ++built;
            const std::vector<RoutePlanner::Step> planned0 = planner.getSteps(0);
            const std::vector<RoutePlanner::Step> planned1 = planner.getSteps(1);
            RoutePlanner after;
            ASSERT_TRUE(after.traceCurrent(maps().data(), 2));
            ASSERT_EQ(planned0, after.getSteps(0));
            ASSERT_EQ(planned1, after.getSteps(1));
            Entity* tower = towerAt(row, col);
            ASSERT_NE(tower, nullptr);
            board->removeWeapon(tower);
        }
    }
    // The maze has spots of both kinds: the gap of the middle row, the pocket's mouth.
    EXPECT_GT(built, 100);
    EXPECT_GE(refusedForTheRoute, 2);
}

TEST_F(RoutePlannerTest, ASpotThatShutsACreepInIsRefusedThoughTheEntriesStillHaveARoute) {
    buildMaze();
    struct Case {
        const char* name;
        int row, col;
        bool allowed;
    };
    const Case cases[] = {
        {"the mouth of the pocket shuts in both creeps", 5, 7, false},
        {"closing the gap of the middle row cuts line 1 off its exit", 12, 26, false},
        {"the pocket's mouth closed: only corner-to-corner gaps are left", 5, 9, false},
        {"beside the pocket", 5, 11, true},
        {"on a creep's cell", 18, 19, false},
        {"on a tower", 12, 4, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(planner.planPlacement(maps().data(), 2, c.row, c.col), c.allowed);
        EXPECT_EQ(planner.getLines(), c.allowed ? 2 : 0);
    }
}

// The planner's flood takes the search's own steps, no longer ones: a creep inside a ring of wall
// one cell thick (thinner than any tower, so written into the map by hand) whose only gap a tower
// closes is shut in, though a hop of two columns would cross the ring.
TEST_F(RoutePlannerTest, ACreepInARingOneCellThickIsShutInOnceItsGapIsClosed) {
    ASSERT_TRUE(board->initGame(1));
    MapCell** map = board->getMap(0);
    // The ring: rows 3 and 10, columns 9 and 14, open at rows 6-7 of column 14.
    for (int row = 3; row <= 10; ++row) {
        for (int col = 9; col <= 14; ++col) {
            const bool ring = row == 3 || row == 10 || col == 9 || col == 14;
            const bool gap = col == 14 && (row == 6 || row == 7);
            if (ring && !gap) {
                map[row][col].value = -1;
            }
        }
    }
    ASSERT_NE(addGroundCreep(0, {6, 11}), nullptr);
    ASSERT_TRUE(board->updatePath());
    struct Case {
        const char* name;
        int row, col;
        bool allowed;
    };
    const Case cases[] = {
        {"the tower fills the gap", 6, 14, false},
        {"a tower a column away from the gap leaves it open", 6, 16, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(planner.planPlacement(maps().data(), 1, c.row, c.col), c.allowed);
        EXPECT_EQ(board->checkValidity(c.row, c.col) && board->addWeapon(0, c.row, c.col), c.allowed);
        if (Entity* tower = towerAt(c.row, c.col)) {
            board->removeWeapon(tower);
        }
    }
}

TEST_F(RoutePlannerTest, CurrentRoutesWalkFromEveryEntryToAnExitOfTheirLine) {
    for (int mode : {1, 3}) {
        SCOPED_TRACE(mode);
        ASSERT_TRUE(board->initGame(mode));
        ASSERT_NE(build(0, 12, 10), nullptr);
        const int lines = mode == 1 ? 1 : 2;
        ASSERT_TRUE(planner.traceCurrent(maps().data(), lines));
        for (int line = 0; line < lines; ++line) {
            SCOPED_TRACE(line);
            expectWalksFromEntriesToExits(planner.getSteps(line), line);
        }
        if (lines == 1) {
            EXPECT_TRUE(planner.getSteps(1).empty());
        }
    }
}

TEST_F(RoutePlannerTest, MissingMapsAndLineCountsOutOfRangePlanNothing) {
    ASSERT_TRUE(board->initGame(1)); // one line: no map for line 1
    MapCell** none[2] = {nullptr, nullptr};
    struct Case {
        const char* name;
        MapCell** const* maps;
        int lines;
        int row, col;
    };
    const std::vector<MapCell**> live = maps();
    const Case cases[] = {
        {"no game yet", none, 1, 10, 10},
        {"line 1 asked for in Easy", live.data(), 2, 10, 10},
        {"no line", live.data(), 0, 10, 10},
        {"three lines", live.data(), 3, 10, 10},
        {"footprint off the grid", live.data(), 1, 25, 10},
        {"anchor below the grid", live.data(), 1, GridMap::ROWS, 10},
        {"negative anchor", live.data(), 1, -1, 10},
        {"negative column", live.data(), 1, 10, -1},
        {"footprint past the right edge", live.data(), 1, 10, GridMap::COLS - 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_FALSE(planner.planPlacement(c.maps, c.lines, c.row, c.col));
        EXPECT_TRUE(planner.getSteps(0).empty());
        EXPECT_EQ(planner.getLines(), 0);
    }
    EXPECT_FALSE(planner.traceCurrent(none, 1));
    EXPECT_FALSE(planner.traceCurrent(live.data(), 2));
    EXPECT_TRUE(planner.getSteps(0).empty());
}
