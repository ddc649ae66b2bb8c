/*
 * Pins down the numbers the game is balanced on: screen geometry, cell positions and tower
 * statistics. Parameterized tables feed literal rows to ScreenGeometry::fromVisibleSize and
 * TowerCatalogue::entry, giving one named test per row. Plain tests then check what single rows
 * cannot show, such as the completeness of the tower table, the rules between neighbouring levels
 * and the independence of copies. The tower table is written out by hand rather than derived from
 * the catalogue, so a deliberate change of balance has to be made in both places.
 */
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "model/GameConfig.h"
#include "model/PointInt.h"
#include "model/ScreenGeometry.h"
#include "model/Tower.h"
#include "model/TowerCatalogue.h"
#include "support/ParamNames.h"

namespace {

// There is no design height because the test expects 1280 in each row; only the width and the
// factor vary.
struct GeometryCase {
    float width, height;
    int screenType;
    float designWidth;
    float factor;
};

// Has to share the namespace of GeometryCase, since GoogleTest finds it by argument-dependent
// lookup.
void PrintTo(const GeometryCase& c, std::ostream* os) {
    *os << c.width << " x " << c.height;
}

class ScreenGeometryTable : public testing::TestWithParam<GeometryCase> {};

TEST_P(ScreenGeometryTable, PicksTheDesignSizeAndScalesByTheHeight) {
    const GeometryCase& c = GetParam();
    ScreenGeometry geometry = ScreenGeometry::fromVisibleSize({c.width, c.height});
    EXPECT_EQ(geometry.screenType, c.screenType);
    EXPECT_EQ(geometry.screenSize, eng::Size(c.designWidth, 1280));
    // Allows a few units of rounding in the last place, as a value such as 0.6 has no exact float
    // form.
    EXPECT_FLOAT_EQ(geometry.factor, c.factor);
}

// The factor is the height divided by 1280: 1080 / 1280 = 0.84375 and 768 / 1280 = 0.6. A width to
// height ratio of 1.5 or more picks type 0 and width 1920, and 1024 / 768 = 1.33 picks type 1 and
// 1707. For 600 x 1000 the height is first limited to 600 * 4 / 3 = 800, which gives 800 / 1280 =
// 0.625.
INSTANTIATE_TEST_SUITE_P(VisibleSizes, ScreenGeometryTable,
                         testing::Values(GeometryCase{1920, 1080, 0, 1920, 0.84375f},
                                         GeometryCase{1024, 768, 1, 1707, 0.6f},
                                         // Exactly 1.5 is still the wide design.
                                         GeometryCase{1440, 960, 0, 1920, 0.75f},
                                         GeometryCase{2560, 1280, 0, 1920, 1.0f},
                                         // Portrait: taller than 4:3 of the width, so the height is
                                         // the width's 4:3 and the factor follows the width.
                                         GeometryCase{600, 1000, 1, 1707, 0.625f},
                                         // Portrait at exactly 3:4 keeps its own height.
                                         GeometryCase{768, 1024, 1, 1707, 0.8f}),
                         testnames::Printed());

TEST(PointInt, ArithmeticLeavesTheOperandsUnchanged) {
    const PointInt a(3, 4);
    const PointInt b(1, 6);
    EXPECT_EQ(a - b, PointInt(2, -2));
    EXPECT_EQ(a + b, PointInt(4, 10));
    EXPECT_EQ(a, PointInt(3, 4));
    EXPECT_EQ(b, PointInt(1, 6));
    // One unequal pair differs only in the second coordinate and the other only in the first, so
    // an equality that ignored either of them would fail.
    EXPECT_FALSE(a == PointInt(3, 5));
    EXPECT_FALSE(a == PointInt(4, 4));
    EXPECT_EQ(PointInt(), PointInt(0, 0));
}

// Cells are 45 units wide and count from 1, so a centre lies at (index - 0.5) * 45. Cell 1 gives
// 22.5; row 24, column 28 gives x = 27.5 * 45 = 1237.5 and y = 23.5 * 45 = 1057.5. PointInt holds
// the row first while Vec2 holds x first, so the order swaps on the way.
TEST(GameConfigGeometry, CellCentresLieHalfACellInsideTheirCorner) {
    EXPECT_EQ(GameConfig::pointToPos(PointInt(1, 1)), eng::Vec2(22.5f, 22.5f));
    EXPECT_EQ(GameConfig::pointToPos(PointInt(24, 28)), eng::Vec2(1237.5f, 1057.5f));
    // x follows the column and y the row.
    EXPECT_EQ(GameConfig::pointToPos(PointInt(2, 10)), eng::Vec2(427.5f, 67.5f));
}

// The rows are initialized by position, and seven of the fields are neighbouring ints, so
// reordering them here would still compile while shifting the meaning of the whole table.
struct TowerCase {
    int type, level;
    const char* name;
    int cost, range, damage, splash, slow, stun, target;
};

void PrintTo(const TowerCase& c, std::ostream* os) {
    *os << "type " << c.type << " level " << c.level;
}

class TowerCatalogueTable : public testing::TestWithParam<TowerCase> {};

TEST_P(TowerCatalogueTable, EntryHasTheListedStatistics) {
    const TowerCase& c = GetParam();
    Tower tower = TowerCatalogue::entry(c.type, c.level);
    // Tower's name is a std::string, so this compares the characters and not the pointer in the
    // row.
    EXPECT_EQ(tower.name, c.name);
    EXPECT_EQ(tower.cost, c.cost);
    EXPECT_EQ(tower.range, c.range);
    EXPECT_EQ(tower.damage, c.damage);
    EXPECT_EQ(tower.splash, c.splash);
    EXPECT_EQ(tower.slow, c.slow);
    EXPECT_EQ(tower.stun, c.stun);
    EXPECT_EQ(tower.target, c.target);
}

// Every entry, every field: one changed splash, slow or stun of a single level is a different game.
const TowerCase kCatalogue[] = {
    TowerCase{0, 0, "Pellet Tower", 5, 180, 10, 0, 0, 0, 2},
    TowerCase{0, 1, "Pellet Tower", 10, 180, 20, 0, 0, 0, 2},
    TowerCase{0, 2, "Pellet Tower", 20, 180, 40, 0, 0, 0, 2},
    TowerCase{0, 3, "Pellet Tower", 40, 180, 80, 0, 0, 0, 2},
    TowerCase{0, 4, "Pellet Tower", 80, 180, 160, 0, 0, 0, 2},
    TowerCase{0, 5, "Sniper Tower", 200, 240, 400, 0, 0, 0, 2},
    TowerCase{1, 0, "Squirt Tower", 15, 210, 5, 0, 0, 0, 2},
    TowerCase{1, 1, "Squirt Tower", 27, 210, 10, 0, 0, 0, 2},
    TowerCase{1, 2, "Squirt Tower", 50, 210, 18, 0, 0, 0, 2},
    TowerCase{1, 3, "Squirt Tower", 85, 210, 34, 0, 0, 0, 2},
    TowerCase{1, 4, "Squirt Tower", 160, 210, 65, 0, 0, 0, 2},
    TowerCase{1, 5, "Typhoon Tower", 450, 270, 320, 0, 0, 0, 2},
    TowerCase{2, 0, "Dart Tower", 20, 270, 10, 35, 0, 0, 0},
    TowerCase{2, 1, "Dart Tower", 35, 300, 20, 40, 0, 0, 0},
    TowerCase{2, 2, "Dart Tower", 70, 330, 40, 45, 0, 0, 0},
    TowerCase{2, 3, "Dart Tower", 130, 330, 80, 55, 0, 0, 0},
    TowerCase{2, 4, "Dart Tower", 240, 390, 160, 60, 0, 0, 0},
    TowerCase{2, 5, "ICBM Tower", 400, 420, 300, 65, 0, 0, 0},
    TowerCase{3, 0, "Swarm Tower", 50, 180, 20, 0, 0, 0, 1},
    TowerCase{3, 1, "Swarm Tower", 80, 180, 40, 0, 0, 0, 1},
    TowerCase{3, 2, "Swarm Tower", 130, 195, 80, 5, 0, 0, 1},
    TowerCase{3, 3, "Swarm Tower", 205, 195, 160, 10, 0, 0, 1},
    TowerCase{3, 4, "Swarm Tower", 330, 210, 320, 15, 0, 0, 1},
    TowerCase{3, 5, "Storm Tower", 640, 225, 480, 20, 0, 0, 1},
    TowerCase{4, 0, "Frost Tower", 50, 150, 10, 35, 15, 0, 2},
    TowerCase{4, 1, "Frost Tower", 75, 150, 15, 35, 20, 0, 2},
    TowerCase{4, 2, "Frost Tower", 100, 150, 20, 40, 25, 0, 2},
    TowerCase{4, 3, "Frost Tower", 125, 150, 25, 45, 30, 0, 2},
    TowerCase{4, 4, "Frost Tower", 150, 150, 30, 50, 35, 0, 2},
    TowerCase{4, 5, "Blizzard Tower", 200, 225, 40, 50, 40, 0, 2},
    TowerCase{5, 0, "Bash Tower", 30, 120, 15, 40, 0, 4, 0},
    TowerCase{5, 1, "Bash Tower", 55, 120, 27, 40, 0, 7, 0},
    TowerCase{5, 2, "Bash Tower", 90, 120, 50, 40, 0, 10, 0},
    TowerCase{5, 3, "Bash Tower", 160, 120, 90, 40, 0, 13, 0},
    TowerCase{5, 4, "Bash Tower", 280, 120, 160, 40, 0, 15, 0},
    TowerCase{5, 5, "Quake Tower", 490, 120, 285, 40, 0, 17, 0},
};

// Each row becomes a test of its own, so one wrong statistic names its type and level and the
// other rows still run.
INSTANTIATE_TEST_SUITE_P(Entries, TowerCatalogueTable, testing::ValuesIn(kCatalogue), testnames::Printed());

TEST(TowerCatalogue, TheTableCoversEveryTypeAndLevelOnceAndTheConfigurationHandsOutTheSame) {
    bool seen[TowerCatalogue::TYPES][TowerCatalogue::LEVELS] = {};
    for (const TowerCase& c : kCatalogue) {
        // Fatal on a repeated row. The type and level index the array directly, so the rows must
        // stay within TYPES and LEVELS.
        ASSERT_FALSE(seen[c.type][c.level]) << c.type << "/" << c.level;
        seen[c.type][c.level] = true;
        Tower fromConfig = GameConfig::getInstance()->getTower(c.type, c.level);
        Tower entry = TowerCatalogue::entry(c.type, c.level);
        EXPECT_EQ(fromConfig.name, entry.name);
        // Packing the seven numbers into vectors lets one check compare and print them together.
        // The outer parentheses are needed because the preprocessor would otherwise split the
        // macro arguments at the commas inside the braces.
        EXPECT_EQ((std::vector<int>{fromConfig.cost, fromConfig.range, fromConfig.damage, fromConfig.splash,
                                    fromConfig.slow, fromConfig.stun, fromConfig.target}),
                  (std::vector<int>{entry.cost, entry.range, entry.damage, entry.splash, entry.slow,
                                    entry.stun, entry.target}))
            << c.type << "/" << c.level;
    }
    // With duplicates ruled out above, a matching count proves that no entry is missing: 36
    // distinct rows fill 6 types of 6 levels.
    EXPECT_EQ(std::size(kCatalogue), static_cast<size_t>(TowerCatalogue::TYPES * TowerCatalogue::LEVELS));
}

TEST(TowerCatalogue, EveryUpgradeCostsMoreAndKeepsTheTargetAndBaseName) {
    for (int type = 0; type < TowerCatalogue::TYPES; ++type) {
        Tower base = TowerCatalogue::entry(type, 0);
        // Starts at 1 because each level is compared with the one below it.
        for (int level = 1; level < TowerCatalogue::LEVELS; ++level) {
            Tower below = TowerCatalogue::entry(type, level - 1);
            Tower tower = TowerCatalogue::entry(type, level);
            EXPECT_GT(tower.cost, below.cost) << type << "/" << level;
            // Damage may stay equal between levels, whereas cost must strictly rise, or the price
            // of an upgrade would be zero or negative.
            EXPECT_GE(tower.damage, below.damage) << type << "/" << level;
            EXPECT_EQ(tower.target, base.target) << type << "/" << level;
            // Levels below LEVEL_MAX keep the name of level 0, and the last one must change it, as
            // Pellet Tower becomes Sniper Tower at level 5.
            if (level < TowerCatalogue::LEVEL_MAX) {
                EXPECT_EQ(tower.name, base.name) << type << "/" << level;
            } else {
                EXPECT_NE(tower.name, base.name) << type;
            }
        }
    }
}

TEST(TowerCatalogue, UpgradePricesAreDifferencesOfTotalCosts) {
    // Pellet to Sniper: 5, then 5, 10, 20, 40 and 120 more.
    int paid = TowerCatalogue::entry(0, 0).cost;
    // Entry level - 1 is the price of reaching that level. The last one is 200 - 80 = 120, and
    // with the first tower the sum is 5 + 5 + 10 + 20 + 40 + 120 = 200, the listed cost of the
    // Sniper Tower. A player who upgrades step by step therefore pays exactly the listed total.
    const int steps[] = {5, 10, 20, 40, 120};
    for (int level = 1; level <= TowerCatalogue::LEVEL_MAX; ++level) {
        int step = TowerCatalogue::entry(0, level).cost - TowerCatalogue::entry(0, level - 1).cost;
        EXPECT_EQ(step, steps[level - 1]);
        paid += step;
    }
    EXPECT_EQ(paid, 200);
    EXPECT_EQ(TowerCatalogue::entry(1, 5).cost - TowerCatalogue::entry(1, 4).cost, 290);
}

TEST(Tower, ACopyOwnsItsName) {
    Tower original = TowerCatalogue::entry(2, 1);
    Tower copy = original;
    copy.name = "Renamed";
    EXPECT_EQ(original.name, "Dart Tower");
    Tower moved;
    // Exercises assignment into an existing default-built tower, unlike the copy construction
    // above. The moved-from copy is not read again, since its name is then unspecified.
    moved = std::move(copy);
    EXPECT_EQ(moved.name, "Renamed");
    EXPECT_EQ(moved.cost, 35);
    // Asks the catalogue again to show that neither the rename nor the move reached its own data.
    EXPECT_EQ(TowerCatalogue::entry(2, 1).name, "Dart Tower");
}

} // namespace
