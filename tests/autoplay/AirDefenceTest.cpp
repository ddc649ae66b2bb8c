// The player's anti-air arithmetic decides how many missile towers it buys before each flying
// wave. These cases play real flying waves of Hard against fixed tower sets through the game's own
// systems, released as the board releases them, and check the kills the arithmetic expects
// against the kills the systems deal.

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "autoplay/AirDefence.h"
#include "autoplay/PlayerRules.h"
#include "autoplay/TowerFire.h"
#include "ecs/SystemManager.h"
#include "model/GridMap.h"
#include "systems/SystemsFixture.h"

namespace {

struct Placed {
    int type;
    int level;
    PointInt anchor;
};

struct WaveCase {
    const char* name;
    int level; // 1-based, as the top bar shows it
    std::vector<Placed> towers;
};

std::vector<Placed> swarms(int level, const std::vector<PointInt>& anchors) {
    std::vector<Placed> towers;
    for (const PointInt& anchor : anchors) {
        towers.push_back({tower_fire::SWARM, level, anchor});
    }
    return towers;
}

// Anchors packed around the crossing of the two flight lanes, nearest first.
const std::vector<PointInt> CROSSING = {{12, 14}, {10, 14}, {14, 14}, {12, 12}, {12, 16}, {10, 12}, {14, 16}};

class AirDefenceTest : public SystemsTest, public ::testing::WithParamInterface<WaveCase> {
  protected:
    // Plays the wave against the towers with the generator seeded so; the flyers killed.
    int playWave(const std::vector<Placed>& towers, const Wave& wave, unsigned seed) {
        manager = std::make_unique<EntityManager>(board);
        eng::seedRandom(seed);
        for (const Placed& p : towers) {
            Entity* tower = addTower(p.type, p.anchor);
            for (int l = 0; l < p.level; ++l) {
                get<TowerComponent>(tower)->upgrade();
            }
        }
        SystemManager systems(manager.get());
        const float dt = 1.0f / 30;
        const int killsBefore = kills;
        const int escapesBefore = escapes;
        int remaining = wave.count;
        float timer = 0;
        // As the board does: the systems step, then every interval one flyer enters on each line,
        // two cells outside an entry cell picked at random.
        for (int frame = 0; frame < 30 * 120; ++frame) {
            systems.update(dt);
            timer += dt;
            if (remaining > 0 && timer >= wave.interval) {
                timer = 0;
                --remaining;
                for (int line = 0; line < 2; ++line) {
                    const std::vector<PointInt> entries = config->getStartPath(line);
                    const PointInt cell =
                        entries[static_cast<size_t>(eng::randomInt(0, static_cast<int>(entries.size()) - 1))];
                    const eng::Vec2 outside = cell.col == GridMap::LEFT_ENTRY_COL
                                                  ? eng::Vec2(-2 * GridMap::CELL_SIZE, 0)
                                                  : eng::Vec2(0, 2 * GridMap::CELL_SIZE);
                    addCreep(wave, line, GameConfig::pointToPos(cell) + outside, cell);
                }
            }
            if (remaining == 0 && kills - killsBefore + escapes - escapesBefore == 2 * wave.count) {
                break;
            }
        }
        EXPECT_EQ(kills - killsBefore + escapes - escapesBefore, 2 * wave.count) << "flyers still about";
        return kills - killsBefore;
    }
};

TEST_P(AirDefenceTest, ExpectedKillsAreTheKillsTheSystemsDeal) {
    const WaveCase& c = GetParam();
    config->initWaves(3);
    const Wave wave = config->getWave(c.level - 1);
    ASSERT_TRUE(wave.flying);
    std::vector<AirDefence::Gun> guns;
    for (const Placed& p : c.towers) {
        guns.push_back({p.type, p.level, eng::Vec2(45.0f * p.anchor.col, 45.0f * p.anchor.row)});
    }
    const double expected = 2 * wave.count - player::airDefenceOf(2).escapes(guns, player::flyersOf(wave));
    constexpr int PLAYS = 8;
    double seen = 0;
    for (unsigned seed = 0; seed < PLAYS; ++seed) {
        seen += playWave(c.towers, wave, 1000 + seed) / static_cast<double>(PLAYS);
    }
    // A few kills either way: single plays of a wave differ by more than that.
    EXPECT_NEAR(expected, seen, 3.0) << c.name << ": expected " << expected << ", the systems killed "
                                     << seen;
}

INSTANTIATE_TEST_SUITE_P(
    AutoPlayer, AirDefenceTest,
    ::testing::Values(
        // Tough flyers against a few missile towers: most of them take most of their health and
        // live, which partial damage counted as part of a kill reckons as nearly all killed.
        WaveCase{"FiveSwarmsAtTheCrossingAgainstLevel42", 42,
                 swarms(4, {CROSSING.begin(), CROSSING.begin() + 5})},
        WaveCase{"SevenSwarmsAtTheCrossingAgainstLevel42", 42, swarms(4, CROSSING)},
        WaveCase{"ThreeSwarmsAtTheCrossingAgainstLevel35", 35,
                 swarms(4, {CROSSING.begin(), CROSSING.begin() + 3})},
        WaveCase{"FiveStormsAtTheCrossingAgainstLevel49", 49,
                 swarms(5, {CROSSING.begin(), CROSSING.begin() + 5})},
        // Missile towers far from the crossing each reach one line's flights only.
        WaveCase{"SixSwarmsSpreadOutAgainstLevel42", 42,
                 swarms(4, {{4, 9}, {22, 10}, {20, 18}, {4, 17}, {8, 3}, {8, 5}})},
        // What the player stood with at level 42 of Hard's first seed (its unraised Pellets left
        // out): four missile towers and Pellets of all levels around the middle.
        WaveCase{"ThePlayersTowersOfSeedOneAgainstLevel42",
                 42,
                 {{tower_fire::PELLET, 5, {18, 12}},
                  {tower_fire::SWARM, 4, {16, 12}},
                  {tower_fire::SWARM, 3, {12, 12}},
                  {tower_fire::PELLET, 5, {10, 12}},
                  {tower_fire::SWARM, 4, {10, 15}},
                  {tower_fire::SWARM, 4, {12, 15}},
                  {tower_fire::PELLET, 5, {14, 15}},
                  {tower_fire::PELLET, 4, {12, 9}},
                  {tower_fire::PELLET, 3, {14, 9}},
                  {tower_fire::PELLET, 5, {14, 19}},
                  {tower_fire::PELLET, 3, {16, 19}},
                  {tower_fire::PELLET, 3, {18, 19}},
                  {tower_fire::PELLET, 4, {10, 19}},
                  {tower_fire::PELLET, 2, {8, 22}},
                  {tower_fire::PELLET, 3, {10, 22}},
                  {tower_fire::PELLET, 2, {16, 22}},
                  {tower_fire::PELLET, 3, {18, 22}},
                  {tower_fire::PELLET, 2, {18, 25}}}},
        // Snipers and one missile tower in the middle against the quicker-dying flyers of 28.
        WaveCase{"SnipersAndASwarmAgainstLevel28",
                 28,
                 {{tower_fire::PELLET, 5, {10, 12}},
                  {tower_fire::PELLET, 5, {14, 15}},
                  {tower_fire::PELLET, 3, {18, 12}},
                  {tower_fire::SWARM, 4, {12, 15}}}}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
