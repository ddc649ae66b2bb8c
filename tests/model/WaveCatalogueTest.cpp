/*
 * Pins the generated waves to fixed figures and checks how a wave is named and coloured. A table
 * gives selected levels of modes 1 to 3, and each row is compared with a freshly generated list in
 * which level n sits at index n - 1. The tests after it cover what single rows cannot show: list
 * sizes, the spacing of bosses, the immune flag of the last level and the late start of special
 * kinds in mode 1. Names and colours are also tried on waves built by hand, to reach the limit
 * between boss and ordinary wave and kinds outside the known range.
 */
#include <cstdio>
#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "model/Wave.h"
#include "model/WaveCatalogue.h"
#include "support/ParamNames.h"

namespace {

// The level counts from 1. The flying and immune flags are not part of the row; separate tests
// below look at them.
struct WaveCase {
    int mode, level;
    const char* name;
    int kind, count, gold, health;
    float speed;
    int spawn;
    float interval;
};

void PrintTo(const WaveCase& c, std::ostream* os) {
    *os << "mode " << c.mode << " level " << c.level;
}

std::string describe(const WaveCase& c) {
    char text[64];
    // Even two ints of 11 characters need 12 + 22 + 1 = 35 bytes, so the text fits the buffer;
    // snprintf would cut it off rather than overrun.
    std::snprintf(text, sizeof text, "mode %d level %d", c.mode, c.level);
    return text;
}

class WaveCheckValues : public testing::TestWithParam<WaveCase> {};

TEST_P(WaveCheckValues, LevelHasTheCheckValues) {
    const WaveCase& c = GetParam();
    std::vector<Wave> waves = WaveCatalogue::generate(c.mode);
    // An ASSERT, because the next line indexes up to 49 and would read past the end of a shorter
    // list.
    ASSERT_EQ(waves.size(), 50u);
    const Wave& wave = waves[static_cast<size_t>(c.level - 1)];
    SCOPED_TRACE(describe(c));
    EXPECT_EQ(WaveCatalogue::getName(wave), c.name);
    EXPECT_EQ(wave.kind, c.kind);
    EXPECT_EQ(wave.count, c.count);
    EXPECT_EQ(wave.gold, c.gold);
    EXPECT_EQ(wave.health, c.health);
    // Speed and interval are compared exactly, with no tolerance, so the generator must arrive at
    // the very float written in the table.
    EXPECT_EQ(wave.speed, c.speed);
    EXPECT_EQ(wave.spawn, c.spawn);
    EXPECT_EQ(wave.interval, c.interval);
}

// After mode and level come name, kind, count, gold, health, speed, spawn and interval. A boss
// keeps its own kind: in mode 2, levels 24, 32, 40 and 48 have kinds 1 to 4. Mode 3 health cannot
// simply be scaled from mode 2: level 8 goes from 528 to 792, a factor of 1.5, but level 50 goes
// from 3796 to 5740 where 1.5 would give 5694.
INSTANTIATE_TEST_SUITE_P(Levels, WaveCheckValues,
                         testing::Values(WaveCase{1, 1, "Normal", 0, 10, 1, 20, 108, 1, 0.8f},
                                         WaveCase{1, 6, "Normal", 0, 10, 3, 60, 108, 1, 0.8f},
                                         WaveCase{1, 7, "Normal", 0, 10, 1, 40, 108, 1, 0.8f},
                                         WaveCase{1, 8, "Boss", 0, 1, 40, 528, 86.5f, 1, 0.8f},
                                         WaveCase{1, 13, "Spawn", 4, 4, 7, 132, 108, 2, 0.8f},
                                         WaveCase{1, 14, "Flying", 5, 10, 3, 44, 108, 1, 0.8f},
                                         WaveCase{1, 50, "Normal", 0, 30, 8, 3796, 108, 1, 0.8f},
                                         WaveCase{2, 1, "Normal", 0, 10, 1, 20, 108, 1, 0.8f},
                                         WaveCase{2, 2, "Normal", 0, 10, 1, 26, 108, 1, 0.8f},
                                         WaveCase{2, 3, "Group", 1, 10, 1, 30, 108, 1, 0.2f},
                                         WaveCase{2, 4, "Immune", 2, 10, 1, 33, 108, 1, 0.8f},
                                         WaveCase{2, 5, "Fast", 3, 10, 1, 36, 162, 1, 0.8f},
                                         WaveCase{2, 6, "Spawn", 4, 4, 2, 60, 108, 2, 0.8f},
                                         WaveCase{2, 7, "Flying", 5, 10, 1, 40, 108, 1, 0.8f},
                                         WaveCase{2, 8, "Boss", 0, 1, 40, 528, 86.5f, 1, 0.8f},
                                         WaveCase{2, 9, "Normal", 0, 10, 2, 58, 108, 1, 0.8f},
                                         WaveCase{2, 15, "Normal", 0, 10, 3, 96, 108, 1, 0.8f},
                                         WaveCase{2, 16, "Boss", 0, 1, 60, 1524, 86.5f, 1, 0.8f},
                                         WaveCase{2, 24, "Boss", 1, 3, 24, 1580, 108, 1, 0.2f},
                                         WaveCase{2, 32, "Boss", 2, 1, 100, 9240, 86.5f, 1, 0.8f},
                                         WaveCase{2, 40, "Boss", 3, 1, 120, 22032, 135, 1, 0.8f},
                                         WaveCase{2, 48, "Boss", 4, 1, 140, 20196, 86.5f, 2, 0.8f},
                                         WaveCase{2, 49, "Flying", 5, 10, 7, 4488, 108, 1, 0.8f},
                                         WaveCase{2, 50, "Normal", 0, 30, 8, 3796, 108, 1, 0.8f},
                                         WaveCase{3, 1, "Normal", 0, 10, 1, 30, 108, 1, 0.8f},
                                         WaveCase{3, 6, "Spawn", 4, 4, 2, 90, 108, 3, 0.8f},
                                         WaveCase{3, 8, "Boss", 0, 1, 40, 792, 86.5f, 1, 0.8f},
                                         WaveCase{3, 48, "Boss", 4, 1, 140, 30528, 86.5f, 3, 0.8f},
                                         WaveCase{3, 50, "Normal", 0, 30, 8, 5740, 108, 1, 0.8f}),
                         testnames::Printed());

TEST(WaveCatalogue, ListSizesByMode) {
    EXPECT_EQ(WaveCatalogue::generate(0).size(), 4u);
    EXPECT_EQ(WaveCatalogue::generate(1).size(), 50u);
    EXPECT_EQ(WaveCatalogue::generate(2).size(), 50u);
    EXPECT_EQ(WaveCatalogue::generate(3).size(), 50u);
    // A mode outside 0 to 3 yields an empty list, not an error.
    EXPECT_TRUE(WaveCatalogue::generate(4).empty());
    EXPECT_TRUE(WaveCatalogue::generate(-1).empty());
}

TEST(WaveCatalogue, PlaceholderModeHasFourSlowNormalWaves) {
    // The loop would pass on an empty list; the size of four is pinned by the test above.
    for (const Wave& wave : WaveCatalogue::generate(0)) {
        EXPECT_EQ(wave.kind, 0);
        EXPECT_EQ(wave.count, 10);
        EXPECT_EQ(wave.gold, 1);
        EXPECT_EQ(wave.health, 1);
        EXPECT_EQ(wave.speed, 1.0f);
        EXPECT_FALSE(wave.flying);
        EXPECT_FALSE(wave.immune);
        EXPECT_EQ(wave.spawn, 1);
        EXPECT_EQ(wave.interval, 1.0f);
    }
}

TEST(WaveCatalogue, LastLevelIsImmuneExceptInMedium) {
    // The flag is read within the same expression, while the temporary vector still exists.
    EXPECT_TRUE(WaveCatalogue::generate(1).back().immune);
    EXPECT_FALSE(WaveCatalogue::generate(2).back().immune);
    EXPECT_TRUE(WaveCatalogue::generate(3).back().immune);
    // The flag does not make it an Immune wave: its kind is fixed.
    EXPECT_EQ(WaveCatalogue::generate(3).back().kind, 0);
}

TEST(WaveCatalogue, BossesComeEveryEighthLevelOnly) {
    for (int mode = 1; mode <= 3; ++mode) {
        std::vector<Wave> waves = WaveCatalogue::generate(mode);
        for (int level = 1; level <= 49; ++level) {
            // Bosses are told by their count: 1 as a rule, 3 for the Group boss at level 24. The
            // smallest ordinary wave in the table, Spawn, has 4.
            bool boss = waves[static_cast<size_t>(level - 1)].count <= 3;
            EXPECT_EQ(boss, level % 8 == 0) << "mode " << mode << " level " << level;
        }
    }
}

TEST(WaveCatalogue, EasyHasNoSpecialKindsInItsFirstEightLevels) {
    std::vector<Wave> waves = WaveCatalogue::generate(1);
    for (int level = 1; level <= 8; ++level) {
        // Level 8 is a boss, but its kind is 0 too, so the loop needs no exception for it.
        EXPECT_EQ(waves[static_cast<size_t>(level - 1)].kind, 0) << "level " << level;
    }
    EXPECT_EQ(waves[8].kind, 0);   // level 9 starts a new cycle with a Normal wave
    EXPECT_EQ(waves[9].kind, 1);   // level 10 is the first Group
    EXPECT_FALSE(waves[6].flying); // level 7 would be Flying in the other modes
    EXPECT_TRUE(WaveCatalogue::generate(2)[6].flying);
}

// The kind may lie outside 0 to 5, to test the fallback.
struct ColourCase {
    int kind;
    eng::Color3B colour;
    const char* name;
};

void PrintTo(const ColourCase& c, std::ostream* os) {
    *os << "kind " << c.kind;
}

class WaveColours : public testing::TestWithParam<ColourCase> {};

TEST_P(WaveColours, KindHasItsColourAndName) {
    const ColourCase& c = GetParam();
    // Built by hand, with just the two fields this test varies, so any kind can be paired with any
    // count.
    Wave wave;
    wave.kind = c.kind;
    wave.count = 10;
    EXPECT_EQ(WaveCatalogue::getColor(wave), c.colour);
    EXPECT_EQ(WaveCatalogue::getName(wave), c.name);
    // A boss of any kind is named "Boss" and keeps its kind's colour.
    wave.count = 3;
    EXPECT_EQ(WaveCatalogue::getName(wave), "Boss");
    EXPECT_EQ(WaveCatalogue::getColor(wave), c.colour);
    // The other side of the limit: 3 is still a boss, 4 is not and gets its kind's name back.
    wave.count = 4;
    EXPECT_EQ(WaveCatalogue::getName(wave), c.name);
}

// The last two rows, kinds 6 and -1, are unknown and must fall back to the name and grey of kind
// 0.
INSTANTIATE_TEST_SUITE_P(
    Kinds, WaveColours,
    testing::Values(ColourCase{0, {102, 102, 102}, "Normal"}, ColourCase{1, {102, 153, 204}, "Group"},
                    ColourCase{2, {153, 102, 153}, "Immune"}, ColourCase{3, {204, 153, 153}, "Fast"},
                    ColourCase{4, {102, 153, 102}, "Spawn"}, ColourCase{5, {152, 152, 85}, "Flying"},
                    ColourCase{6, {102, 102, 102}, "Normal"}, ColourCase{-1, {102, 102, 102}, "Normal"}),
    testnames::Printed());

TEST(WaveCatalogue, GroupBossIsABossColouredLikeAGroup) {
    // Index 23 is level 24, the third boss. The wave is copied because the list is a temporary
    // that ends with this statement; a reference to its element would dangle.
    const Wave boss = WaveCatalogue::generate(2)[23];
    EXPECT_EQ(boss.count, 3);
    EXPECT_EQ(WaveCatalogue::getName(boss), "Boss");
    EXPECT_EQ(WaveCatalogue::getColor(boss), eng::Color3B(102, 153, 204));
}

} // namespace
