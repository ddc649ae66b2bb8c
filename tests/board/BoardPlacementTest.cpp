// Placement, refusal, selling and touch selection on the board.

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "BoardFixture.h"
#include "support/LiteralPathSearch.h"

using namespace boardtest;

namespace {

const PointInt FOOTPRINT[4] = {{0, 0}, {0, 1}, {1, 0}, {1, 1}};

struct BlockCase {
    const char* name;
    int mode;
    // Builds what must stand before the refused tower; returns false when a step failed.
    std::function<bool()> prepare;
    PointInt refused; // anchor of the tower that is refused
    // Line whose searches all succeed before the failing one (its routes are rewritten), or -1.
    int rewrittenLine;
};

} // namespace

class BoardPlacement : public BoardTest {
  protected:
    bool buildAll(const std::vector<PointInt>& anchors) {
        for (const PointInt& a : anchors) {
            if (build(0, a.row, a.col) == nullptr) {
                ADD_FAILURE() << "tower at " << a.row << ", " << a.col << " was refused";
                return false;
            }
        }
        return true;
    }
    std::vector<std::vector<MapCell>> copyMaps() {
        std::vector<std::vector<MapCell>> all;
        for (int line = 0; line < board->getNumLines(); ++line) {
            all.push_back(copyMap(board->getMap(line)));
        }
        return all;
    }
    void expectFootprintFree(PointInt anchor) {
        for (int line = 0; line < board->getNumLines(); ++line) {
            for (const PointInt& d : FOOTPRINT) {
                EXPECT_EQ(board->getMap(line)[anchor.row + d.row][anchor.col + d.col].value, 0)
                    << "line " << line << " cell " << anchor.row + d.row << ", " << anchor.col + d.col;
            }
        }
    }
};

TEST_F(BoardPlacement, APlacedTowerStandsOnItsCornerAndClosesItsFootprintInEveryMap) {
    for (int mode : {1, 2}) {
        SCOPED_TRACE(mode);
        ASSERT_TRUE(board->initGame(mode));
        Entity* tower = build(4, 7, 12);
        ASSERT_NE(tower, nullptr);
        auto* placed = tower->getComponent<TowerComponent>();
        ASSERT_NE(placed, nullptr);
        EXPECT_EQ(placed->getWeapon(), 4);
        EXPECT_EQ(placed->getRow(), 7);
        EXPECT_EQ(placed->getCol(), 12);
        EXPECT_EQ(tower->getComponent<RenderComponent>()->getSprite()->getPosition(), eng::Vec2(540, 315));
        for (int line = 0; line < board->getNumLines(); ++line) {
            for (const PointInt& d : FOOTPRINT) {
                EXPECT_EQ(board->getMap(line)[7 + d.row][12 + d.col].value, -1);
            }
        }
        EXPECT_EQ(board->getNumCreep(), 0);
    }
}

TEST_F(BoardPlacement, TakenFootprintsAreRefusedWithoutAnySearch) {
    struct Case {
        const char* name;
        PointInt anchor;
    };
    // A tower stands at (10, 10) and a ground creep's logical cell is (6, 7).
    const Case cases[] = {
        {"reaching into the top wall", {23, 5}},
        {"on the left border", {5, 0}},
        {"reaching into the right border below the exit", {4, 27}},
        {"overlapping a tower", {11, 11}},
        {"on a cell where a ground creep stands", {5, 6}},
    };
    for (int mode : {1, 2}) {
        ASSERT_TRUE(board->initGame(mode));
        ASSERT_NE(build(1, 10, 10), nullptr);
        ASSERT_NE(addGroundCreep(0, {6, 7}), nullptr);
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.name) + " in mode " + std::to_string(mode));
            const auto before = copyMaps();
            const int entities = liveEntities();
            const size_t slots = registry().getSlotCount();
            eng::LogCapture::take();
            EXPECT_FALSE(board->checkValidity(c.anchor.row, c.anchor.col));
            EXPECT_FALSE(board->addWeapon(2, c.anchor.row, c.anchor.col));
            EXPECT_TRUE(takeLines("Number creep update path").empty()) << "a search ran";
            EXPECT_EQ(liveEntities(), entities);
            EXPECT_EQ(registry().getSlotCount(), slots);
            const auto after = copyMaps();
            for (size_t line = 0; line < before.size(); ++line) {
                EXPECT_TRUE(sameCells(before[line], after[line])) << "map " << line << " changed";
            }
        }
    }
}

TEST_F(BoardPlacement, AnchorsWhoseFootprintLeavesTheGridAreRefusedWithoutReadingPastIt) {
    // Callers clamp to the interior; a slip must still not read outside the 26 x 30 maps.
    const PointInt anchors[] = {{-1, 10}, {25, 10}, {10, -1}, {10, 29}, {-40, -40}, {60, 70}};
    ASSERT_TRUE(board->initGame(2));
    for (const PointInt& a : anchors) {
        SCOPED_TRACE(std::to_string(a.row) + ", " + std::to_string(a.col));
        EXPECT_FALSE(board->checkValidity(a.row, a.col));
        EXPECT_FALSE(board->addWeapon(0, a.row, a.col));
    }
    EXPECT_EQ(liveEntities(), 0);
    // The last anchors whose footprint still lies on the grid reach the outer wall: refused by it.
    EXPECT_FALSE(board->checkValidity(24, 28));
    EXPECT_FALSE(board->checkValidity(0, 0));
}

TEST_F(BoardPlacement, FlyingCreepsAndUnknownTypesAreNoFootprintObstacleButAnUnknownTypeBuildsNothing) {
    ASSERT_TRUE(board->initGame(2));
    const eng::Vec2 over = GameConfig::pointToPos({6, 7});
    ASSERT_NE(addCreep(0, {6, 7}, flyingWave(), &over), nullptr);
    EXPECT_TRUE(board->checkValidity(5, 6)) << "a flyer is not counted in any cell";
    const int entities = liveEntities();
    for (int type : {-1, 6}) {
        EXPECT_FALSE(board->addWeapon(type, 5, 6));
        EXPECT_EQ(liveEntities(), entities);
        expectFootprintFree({5, 6});
    }
    EXPECT_TRUE(board->addWeapon(5, 5, 6));
    EXPECT_EQ(liveEntities(), entities + 1);
}

TEST_F(BoardPlacement, BlockingTowersAreRefusedAndTheirCellsFreedInEveryMap) {
    // A wall of towers down columns 10-11 from row 2; the last one closes line 0.
    auto columnWall = [this] {
        std::vector<PointInt> anchors;
        for (int row = 2; row <= 20; row += 2) {
            anchors.push_back({row, 10});
        }
        return buildAll(anchors);
    };
    // A ground creep in the bottom-left corner of the interior, walled in on two sides by the
    // border; one tower closes the third side and the refused one the fourth.
    auto pocket = [this] { return addGroundCreep(0, {2, 2}) != nullptr && buildAll({{2, 4}}); };
    // A wall of towers across rows 12-13 from column 4; the last one, in the gap at columns 2-3,
    // closes only the top-to-bottom line, and moves the left-to-right routes that used the gap.
    auto rowWall = [this] {
        std::vector<PointInt> anchors;
        for (int col = 4; col <= 26; col += 2) {
            anchors.push_back({12, col});
        }
        return buildAll(anchors);
    };
    const BlockCase cases[] = {
        {"closing the last gap", 1, columnWall, {22, 10}, -1},
        {"closing the last gap", 2, columnWall, {22, 10}, -1},
        {"trapping a creep in a pocket", 1, pocket, {4, 2}, -1},
        {"trapping a creep in a pocket", 3, pocket, {4, 2}, -1},
        {"blocking only the top-to-bottom line", 2, rowWall, {12, 2}, 0},
    };
    for (const BlockCase& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " in mode " + std::to_string(c.mode));
        ASSERT_TRUE(board->initGame(c.mode));
        ASSERT_TRUE(c.prepare());
        ASSERT_TRUE(board->checkValidity(c.refused.row, c.refused.col)) << "refused for the wrong reason";
        auto before = copyMaps();
        const int entities = liveEntities();
        const size_t slots = registry().getSlotCount();
        // The refusal sets the four cells to 0, also where a route had marked them 1.
        for (std::vector<MapCell>& cells : before) {
            for (const PointInt& d : FOOTPRINT) {
                cells[static_cast<size_t>((c.refused.row + d.row) * COLS + c.refused.col + d.col)].value = 0;
            }
        }

        // What the searches that succeed before the failing one write: the routes of that line's
        // entry cells with the footprint closed.
        std::vector<MapCell> rewritten;
        if (c.rewrittenLine >= 0) {
            OwnedMap expected(before[static_cast<size_t>(c.rewrittenLine)]);
            for (const PointInt& d : FOOTPRINT) {
                expected.get()[c.refused.row + d.row][c.refused.col + d.col].value = -1;
            }
            const std::vector<PointInt> exits = config->getEndPath(c.rewrittenLine);
            for (const PointInt& entry : config->getStartPath(c.rewrittenLine)) {
                ASSERT_TRUE(literal::findPath(expected.get(), exits, entry));
            }
            for (const PointInt& d : FOOTPRINT) {
                expected.get()[c.refused.row + d.row][c.refused.col + d.col].value = 0;
            }
            rewritten = expected.all();
        }

        EXPECT_FALSE(board->addWeapon(0, c.refused.row, c.refused.col));
        expectFootprintFree(c.refused);
        EXPECT_EQ(liveEntities(), entities);
        EXPECT_EQ(registry().getSlotCount(), slots) << "an entity was created and removed";
        const auto after = copyMaps();
        for (int line = 0; line < board->getNumLines(); ++line) {
            if (line == c.rewrittenLine) {
                EXPECT_TRUE(sameCells(after[static_cast<size_t>(line)], rewritten))
                    << "map " << line << " is not what its successful searches wrote";
                EXPECT_FALSE(sameCells(after[static_cast<size_t>(line)], before[static_cast<size_t>(line)]))
                    << "the case does not show the rewritten routes";
            } else {
                EXPECT_TRUE(sameCells(after[static_cast<size_t>(line)], before[static_cast<size_t>(line)]))
                    << "map " << line << " changed";
            }
        }
        // With the cells free again every route exists.
        EXPECT_TRUE(board->updatePath());
    }
}

TEST_F(BoardPlacement, TheUpkeepSearchesFromEveryCreepCellOfItsOwnLineOnly) {
    ASSERT_TRUE(board->initGame(2));
    ASSERT_NE(addGroundCreep(0, {12, 8}), nullptr);
    ASSERT_NE(addGroundCreep(0, {12, 8}), nullptr); // one search per cell, not per creep
    ASSERT_NE(addGroundCreep(0, {3, 20}), nullptr);
    ASSERT_NE(addGroundCreep(1, {20, 22}), nullptr);
    // Outside the interior: on an entry cell, searched as an entry cell only.
    ASSERT_NE(addGroundCreep(0, {11, 1}), nullptr);
    eng::LogCapture::take();
    ASSERT_TRUE(board->addWeapon(0, 16, 16));
    EXPECT_EQ(takeLines("Number creep update path"),
              (std::vector<std::string>{"Number creep update path: 2", "Number creep update path: 1"}));
    // A creep's own cell lies on the route written from it.
    EXPECT_EQ(board->getMap(0)[3][20].value, 1);
    EXPECT_EQ(board->getMap(1)[20][22].value, 1);
}

TEST_F(BoardPlacement, TheUpkeepSearchesCreepCellsRowByRowAndThenTheEntryCells) {
    // Later searches overwrite the steps earlier ones wrote where routes cross, so the order of
    // the searches shows in the map: replay the three orders on copies and compare.
    ASSERT_TRUE(board->initGame(1));
    // A maze where routes from these creep cells and from the entries cross with different steps.
    ASSERT_TRUE(buildAll({{5, 22},
                          {3, 11},
                          {21, 16},
                          {10, 23},
                          {10, 21},
                          {16, 6},
                          {17, 25},
                          {22, 21},
                          {20, 8},
                          {13, 10},
                          {14, 22}}));
    const PointInt creepCells[] = {{21, 22}, {15, 24}};
    for (const PointInt& cell : creepCells) {
        ASSERT_NE(addGroundCreep(0, cell), nullptr);
    }
    MapCell** map = board->getMap(0);
    const std::vector<MapCell> before = copyMap(map);
    auto replay = [&](const std::vector<PointInt>& order) {
        OwnedMap copy(before);
        for (const PointInt& start : order) {
            EXPECT_TRUE(config->findPath(copy.get(), 0, start));
        }
        return copy.all();
    };
    std::vector<PointInt> rowMajor, columnMajor;
    for (int row = 2; row <= 23; ++row) {
        for (int col = 2; col <= 27; ++col) {
            if (map[row][col].count > 0) {
                rowMajor.push_back({row, col});
            }
        }
    }
    for (int col = 2; col <= 27; ++col) {
        for (int row = 2; row <= 23; ++row) {
            if (map[row][col].count > 0) {
                columnMajor.push_back({row, col});
            }
        }
    }
    const std::vector<PointInt> entries = config->getStartPath(0);
    auto join = [](std::vector<PointInt> a, const std::vector<PointInt>& b) {
        a.insert(a.end(), b.begin(), b.end());
        return a;
    };
    const std::vector<MapCell> expected = replay(join(rowMajor, entries));
    ASSERT_FALSE(sameCells(expected, replay(join(entries, rowMajor)))) << "the fixture hides the order";
    ASSERT_FALSE(sameCells(expected, replay(join(columnMajor, entries)))) << "the fixture hides the order";

    ASSERT_TRUE(board->updatePath());
    EXPECT_TRUE(sameCells(copyMap(map), expected));
}

TEST_F(BoardPlacement, SellingReroutesACreepFromTheCellItEntersNext) {
    ASSERT_TRUE(board->initGame(1));
    Entity* creep = addGroundCreep(0, {10, 2});
    ASSERT_NE(creep, nullptr);
    // A tower ahead on row 10 moves the route off the row before it.
    Entity* tower = build(0, 10, 5);
    ASSERT_NE(tower, nullptr);
    const PointInt detour = board->getMap(0)[10][2].dir;
    ASSERT_FALSE(detour == PointInt(0, 1)) << "the tower does not change the creep's route";

    const int towerId = tower->getID();
    board->removeWeapon(tower);
    EXPECT_EQ(registry().getEntity(towerId), nullptr);
    EXPECT_EQ(liveEntities(), 1);
    for (const PointInt& d : FOOTPRINT) {
        EXPECT_GE(board->getMap(0)[10 + d.row][5 + d.col].value, 0);
    }
    EXPECT_EQ(board->getMap(0)[10][2].dir, PointInt(0, 1));

    // The creep stands on its cell's centre: this frame it takes the next step of the new route.
    board->update(1.0f / 30);
    EXPECT_EQ(creep->getComponent<MoveComponent>()->getPos(), PointInt(10, 3));
}

TEST_F(BoardPlacement, TouchSelectsWithinACellOnFreeCellsAndTheNearestAnywhereElse) {
    struct Touch {
        const char* name;
        eng::Vec2 boardPoint;
        const char* expectEasy;   // entity name, or "" for none
        const char* expectMedium; // a line-0 creep's cell is free of creeps in the other map
    };
    const Touch touches[] = {
        {"free cell, nothing within a cell", {700, 800}, "", ""},
        {"free cell, a flyer 30 units away", {930, 300}, "flyer", "flyer"},
        {"free cell, a flyer exactly 45 units away", {945, 300}, "", ""},
        {"free cell, a flyer 44.5 units away", {944.5f, 300}, "flyer", "flyer"},
        {"tower cell, the tower nearest", {470, 420}, "tower", "tower"},
        {"tower cell, a creep nearer than the tower", {430, 480}, "near", "near"},
        {"a ground creep's own cell", {202.5f, 697.5f}, "ground", "ground"},
        {"a creep's cell, its sprite far away: the nearest entity", {1057.5f, 877.5f}, "flyer", ""},
    };
    for (int mode : {1, 2}) {
        ASSERT_TRUE(board->initGame(mode));
        std::map<std::string, int> ids;
        ids[""] = -1;
        ids["tower"] = build(0, 10, 10)->getID(); // sprite at (450, 450)
        ids["ground"] = addGroundCreep(0, {16, 5})->getID();
        const eng::Vec2 flyerPos(900, 300), nearPos(440, 480), farPos(1000, 100);
        ids["flyer"] = addCreep(0, {7, 20}, flyingWave(), &flyerPos)->getID();
        ids["near"] = addCreep(0, {9, 9}, flyingWave(), &nearPos)->getID();
        ids["far"] = addCreep(0, {20, 24}, groundWave(), &farPos)->getID();
        for (const Touch& t : touches) {
            SCOPED_TRACE(std::string(t.name) + " in mode " + std::to_string(mode));
            const eng::Vec2 layerPoint = t.boardPoint + eng::Vec2(45, 45);
            EXPECT_EQ(board->checkTouchBegan(layerPoint), ids[mode == 1 ? t.expectEasy : t.expectMedium]);
        }
    }
}

TEST_F(BoardPlacement, TouchTiesKeepTheEarlierEntity) {
    ASSERT_TRUE(board->initGame(1));
    const eng::Vec2 left(500, 300), right(560, 300);
    Entity* first = addCreep(0, {7, 12}, flyingWave(), &right);
    Entity* second = addCreep(0, {7, 12}, flyingWave(), &left);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(board->checkTouchBegan(eng::Vec2(530, 300) + eng::Vec2(45, 45)), first->getID());
}
