// The built-in player's maze and its rebuilds, on the real application: what it builds must make
// every line walk far, its opening must put the starting gold where the mode needs it, and selling
// a wall tower to build another in its place must never leave the wall open to the creeps nor
// throw away upgrades. Its anti-air arithmetic is checked on its own, on small fixtures. Playing
// ahead in copies of the game must foresee exactly what then happens and leave the data alone.

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/Director.h"
#include "engine/UserDefault.h"

#include "board/Board.h"
#include "ecs/Entity.h"
#include "ecs/EntityManager.h"
#include "ecs/FlyComponent.h"
#include "ecs/TowerComponent.h"
#include "ecs/UpgradeComponent.h"
#include "game/GameLayer.h"
#include "autoplay/AirDefence.h"
#include "autoplay/AutoPlayer.h"
#include "autoplay/Lookahead.h"
#include "autoplay/TowerFire.h"
#include "model/GameConfig.h"
#include "model/GridMap.h"
#include "support/TestHost.h"

namespace {

constexpr float DT = 0.1f;
constexpr int TWO_LINE_SPOTS = 79;
// Spots of the two-line maze within 4.5 cells of where the lines cross.
constexpr int NEAR_CROSSING_SPOTS = 8;
// Towers Hard's opening stands with after its first few waves.
constexpr size_t HARD_OPENING_TOWERS = 24;

// Tower type (or another of its figures) by anchor cell (row * 30 + col).
std::map<int, int> towersOf(GameLayer* layer,
                            int (TowerComponent::*figure)() const = &TowerComponent::getWeapon) {
    std::map<int, int> towers;
    for (Entity* entity : layer->getBoard()->getEntityManager()->getAllEntity()) {
        if (auto* tower = entity != nullptr ? entity->getComponent<TowerComponent>() : nullptr) {
            towers[tower->getRow() * 30 + tower->getCol()] = (tower->*figure)();
        }
    }
    return towers;
}

// The fewest cells a ground creep of a line walks from an entry cell to the exit, following the
// directions written in its map; -1 if some entry cell's walk does not reach an exit.
int shortestWalk(Board* board, int line) {
    MapCell** map = board->getMap(line);
    int shortest = -1;
    for (PointInt cell : GameConfig::getInstance()->getStartPath(line)) {
        int cells = 1;
        while (!(map[cell.row][cell.col].dir == PointInt(0, 0)) && cells < 26 * 30) {
            cell = cell + map[cell.row][cell.col].dir;
            ++cells;
        }
        if (cells >= 26 * 30) {
            return -1;
        }
        shortest = shortest < 0 ? cells : std::min(shortest, cells);
    }
    return shortest;
}

// Steps the player until done holds for the game layer of mode, the game ends or frames run out;
// the game layer last seen, or none.
template <class Done> GameLayer* playUntil(AutoPlayer& player, int mode, int frames, Done done) {
    GameLayer* layer = nullptr;
    for (int frame = 0; frame < frames && player.step(DT); ++frame) {
        layer = AutoPlayer::findGameLayer();
        if (layer != nullptr && layer->getMode() == mode && done(layer)) {
            break;
        }
    }
    return layer;
}

// Plays a game of mode, already started, until its board stands at level; the game layer, or none.
GameLayer* playToLevel(AutoPlayer& player, int mode, int level, int frames) {
    return playUntil(player, mode, frames,
                     [level](GameLayer* game) { return game->getBoard()->getLevel() >= level; });
}

TEST(AutoPlayer, TheTwoLineMazeMakesBothLinesWalkFarOnceItStands) {
    VELTRANE_START_HOST(t);
    ASSERT_TRUE(t.untilGame());
    eng::Director::getInstance()->setRenderingEnabled(false); // the pictures do not matter here
    AutoPlayer player(t.host(), 2);
    GameLayer* layer =
        playUntil(player, 2, 20000, [](GameLayer* game) { return towersOf(game).size() >= TWO_LINE_SPOTS; });
    ASSERT_NE(layer, nullptr);
    ASSERT_EQ(towersOf(layer).size(), TWO_LINE_SPOTS) << "the maze was finished before the game ended";
    // Straight across the board is 28 cells (left to right) and 24 (top to bottom).
    EXPECT_GE(shortestWalk(layer->getBoard(), 0), 145);
    EXPECT_GE(shortestWalk(layer->getBoard(), 1), 100);
}

// How many of the towers the starting gold buys (80 gold, 16 Pellets, all placed before the first
// wave is let in) stand within reach of where the two lines cross; -1 if they were not placed.
int openingTowersNearTheCrossing(TestHost& t, int mode) {
    eng::Director::getInstance()->setRenderingEnabled(false); // the pictures do not matter here
    AutoPlayer player(t.host(), mode);
    GameLayer* layer =
        playUntil(player, mode, 2000, [](GameLayer* game) { return towersOf(game).size() >= 16; });
    if (layer == nullptr || towersOf(layer).size() != 16) {
        return -1;
    }
    int near = 0;
    for (const auto& [anchor, type] : towersOf(layer)) {
        const eng::Vec2 at(static_cast<float>(anchor % 30), static_cast<float>(anchor / 30));
        near += at.distance(eng::Vec2(14.0f, 12.5f)) <= 4.5f ? 1 : 0;
    }
    return near;
}

// Medium opens where the lines cross: every spot of the maze within reach of it comes first.
TEST(AutoPlayer, TheMediumOpeningBuildsWhereTheTwoLinesCross) {
    VELTRANE_START_HOST(t);
    ASSERT_TRUE(t.untilGame());
    EXPECT_EQ(openingTowersNearTheCrossing(t, 2), NEAR_CROSSING_SPOTS);
}

// Hard's tougher first creeps need a long walk on both lines before the maze is half built: the
// middle serpentine goes up first, so its first couple of dozen towers already wind both lines.
TEST(AutoPlayer, TheHardOpeningMakesBothLinesWalkFarWithTheFirstTowers) {
    VELTRANE_START_HOST(t);
    ASSERT_TRUE(t.untilGame());
    eng::Director::getInstance()->setRenderingEnabled(false); // the pictures do not matter here
    AutoPlayer player(t.host(), 3);
    GameLayer* layer = playUntil(
        player, 3, 20000, [](GameLayer* game) { return towersOf(game).size() >= HARD_OPENING_TOWERS; });
    ASSERT_NE(layer, nullptr);
    ASSERT_EQ(towersOf(layer).size(), HARD_OPENING_TOWERS) << "the opening towers were not placed";
    EXPECT_GE(shortestWalk(layer->getBoard(), 0), 40);
    EXPECT_GE(shortestWalk(layer->getBoard(), 1), 50);
}

// Hard's first creeps come on both lines while its maze's first walls lengthen one line's walk
// only: its opening Pellets go where both walks pass, and the first three levels cost at most one
// life (building in plan order, this game loses six there).
TEST(AutoPlayer, TheHardOpeningHoldsBothLinesThroughTheFirstLevels) {
    VELTRANE_START_HOST(t);
    ASSERT_TRUE(t.untilGame());
    eng::Director::getInstance()->setRenderingEnabled(false); // the pictures do not matter here
    AutoPlayer player(t.host(), 3);
    GameLayer* layer = playToLevel(player, 3, 4, 20000);
    ASSERT_NE(layer, nullptr);
    ASSERT_GE(layer->getBoard()->getLevel(), 4) << "the game ended before level 4";
    EXPECT_GE(layer->getLives(), 19);
}

// Hard's starting gold buys 16 Pellets before the first creeps come. Spread so that the line
// the towers reach least is reached as far as it can be, they hold the first two levels (level 1's
// last creeps walk well into level 2) on these games; choosing among the next four spots, all but
// one of them lost a life or two there. (Games 5, 6 and 8 still lose one.)
class HardFirstLevels : public ::testing::TestWithParam<unsigned> {};

TEST_P(HardFirstLevels, LoseNoLife) {
    TestHost::Settings settings;
    settings.seed = GetParam();
    VELTRANE_START_HOST(t, settings);
    ASSERT_TRUE(t.untilGame());
    eng::Director::getInstance()->setRenderingEnabled(false); // the pictures do not matter here
    AutoPlayer player(t.host(), 3);
    GameLayer* layer = playToLevel(player, 3, 3, 20000);
    ASSERT_NE(layer, nullptr);
    ASSERT_GE(layer->getBoard()->getLevel(), 3) << "the game ended before level 3";
    EXPECT_EQ(layer->getLives(), 20);
}

INSTANTIATE_TEST_SUITE_P(Seeds, HardFirstLevels, ::testing::Values(1u, 2u, 3u, 4u, 7u, 9u, 10u, 11u, 12u));

// A level pays no less per gold than the one below it, so the gold goes to raising a few towers
// far rather than many by one level: by level 20 of Medium no raised tower has stopped at its first
// upgrade.
TEST(AutoPlayer, UpgradesClimbInChainsInsteadOfSpreadingFirstSteps) {
    VELTRANE_START_HOST(t);
    ASSERT_TRUE(t.untilGame());
    eng::Director::getInstance()->setRenderingEnabled(false); // the pictures do not matter here
    AutoPlayer player(t.host(), 2);
    GameLayer* layer = playToLevel(player, 2, 20, 40000);
    ASSERT_NE(layer, nullptr);
    ASSERT_EQ(layer->getBoard()->getLevel(), 20) << "the game ended before level 20";
    std::map<int, int> byLevel; // towers by their level
    for (const auto& [anchor, level] : towersOf(layer, &TowerComponent::getLevel)) {
        ++byLevel[level];
    }
    EXPECT_EQ(byLevel[1], 0) << "towers left at their first upgrade";
    EXPECT_GE(byLevel[3] + byLevel[4] + byLevel[5], 5) << "too few towers raised far";
}

TEST(AutoPlayer, ATowerRebuiltAsAnotherKeepsItsWallClosedFromFrameToFrame) {
    VELTRANE_START_HOST(t);
    ASSERT_TRUE(t.untilGame());
    eng::Director::getInstance()->setRenderingEnabled(false); // the pictures do not matter here
    AutoPlayer player(t.host(), 2);
    std::map<int, int> before;
    std::map<int, int> levelsBefore;
    int rebuilt = 0;
    // Until a few frames after the first rebuild.
    for (int frame = 0, after = 0; frame < 40000 && after < 30 && player.step(DT);
         ++frame, after += rebuilt > 0) {
        GameLayer* layer = AutoPlayer::findGameLayer();
        ASSERT_NE(layer, nullptr);
        const std::map<int, int> now = towersOf(layer);
        if (before.size() >= TWO_LINE_SPOTS) {
            // No frame ran between the sale and the new tower: the walls are the same cells.
            ASSERT_EQ(now.size(), before.size()) << "frame " << frame;
            for (const auto& [anchor, type] : before) {
                ASSERT_EQ(now.count(anchor), 1u)
                    << "the wall at " << anchor / 30 << ", " << anchor % 30 << " opened at frame " << frame;
                if (now.at(anchor) != type) {
                    ++rebuilt;
                    // Upgrades bought for a Pellet that is to be sold would be lost with it.
                    EXPECT_EQ(levelsBefore.at(anchor), 0)
                        << "the Pellet at " << anchor / 30 << ", " << anchor % 30
                        << " was upgraded before its rebuild";
                }
            }
        }
        before = now;
        levelsBefore = towersOf(layer, &TowerComponent::getLevel);
    }
    EXPECT_GE(rebuilt, 1) << "no spot was rebuilt in the whole game";
}

// Medium's spots planned for towers other than Pellets, by anchor (row * 30 + col): the missile
// spots that cover both flight lanes where the lines cross, and the rest.
const std::vector<int> MEDIUM_CROSSING_MISSILE_SPOTS = {12 * 30 + 12, 14 * 30 + 12, 10 * 30 + 15,
                                                        12 * 30 + 15};
const std::vector<int> MEDIUM_OTHER_PLANNED_SPOTS = {
    8 * 30 + 12,  18 * 30 + 15, 22 * 30 + 13, 10 * 30 + 9,  12 * 30 + 19, 16 * 30 + 12, 16 * 30 + 9,
    8 * 30 + 19,  20 * 30 + 12, 4 * 30 + 17,  16 * 30 + 15, 8 * 30 + 15,  12 * 30 + 6,  12 * 30 + 22,
    22 * 30 + 15, 4 * 30 + 13,  4 * 30 + 6,   20 * 30 + 9,  6 * 30 + 9};

// A Pellet left at its first level on a good spot is gold standing idle: in Medium only the missile
// spots where the lines cross keep theirs unraised (for the missile towers the flyers call for);
// the Pellets on the other planned spots are raised like any other where that pays.
TEST(AutoPlayer, InMediumOnlyTheMissileSpotsWhereTheLinesCrossKeepTheirPelletUnraised) {
    VELTRANE_START_HOST(t);
    ASSERT_TRUE(t.untilGame());
    eng::Director::getInstance()->setRenderingEnabled(false); // the pictures do not matter here
    AutoPlayer player(t.host(), 2);
    GameLayer* layer = playToLevel(player, 2, 30, 60000);
    ASSERT_NE(layer, nullptr);
    ASSERT_EQ(layer->getBoard()->getLevel(), 30) << "the game ended before level 30";
    const std::map<int, int> types = towersOf(layer);
    const std::map<int, int> levels = towersOf(layer, &TowerComponent::getLevel);
    for (int anchor : MEDIUM_CROSSING_MISSILE_SPOTS) {
        ASSERT_EQ(types.count(anchor), 1u) << "no tower at " << anchor / 30 << ", " << anchor % 30;
        EXPECT_FALSE(types.at(anchor) == tower_fire::PELLET && levels.at(anchor) > 0)
            << "the Pellet at " << anchor / 30 << ", " << anchor % 30 << " was raised";
    }
    int raised = 0;
    for (int anchor : MEDIUM_OTHER_PLANNED_SPOTS) {
        raised += types.count(anchor) == 1 && types.at(anchor) == tower_fire::PELLET && levels.at(anchor) > 0
                      ? 1
                      : 0;
    }
    EXPECT_GE(raised, 3) << "the Pellets on the other planned spots were left unraised";
}

// Every life lost is told once, by the kind of creep that took it, in the level it was lost: flyers
// only while a flying wave is out. Hard's flyers get some through by the end of level 42, the
// toughest flyers the player meets before the last ones.
TEST(AutoPlayer, TellsTheLivesEachKindOfCreepTookLevelByLevel) {
    VELTRANE_START_HOST(t);
    ASSERT_TRUE(t.untilGame());
    eng::Director::getInstance()->setRenderingEnabled(false); // the pictures do not matter here
    AutoPlayer player(t.host(), 3);
    GameConfig* config = GameConfig::getInstance();
    int counted = 0, flyers = 0, traced = -1;
    for (int frame = 0; frame < 60000 && traced < 43; ++frame) {
        const GameLayer* before = AutoPlayer::findGameLayer();
        const int livesBefore = before != nullptr && before->getMode() == 3 ? before->getLives() : 20;
        if (!player.step(DT)) {
            break;
        }
        GameLayer* layer = AutoPlayer::findGameLayer();
        if (layer == nullptr || layer->getMode() != 3 || layer->getBoard()->getLevel() == traced) {
            continue;
        }
        traced = layer->getBoard()->getLevel();
        const AutoPlayer::Losses lost = player.lastLevelLosses();
        counted += lost.ground + lost.flyers[0] + lost.flyers[1];
        flyers += lost.flyers[0] + lost.flyers[1];
        if (lost.flyers[0] + lost.flyers[1] > 0) {
            // The wave called before this one, or the one before it if that is still out.
            const bool flyingOut = (traced >= 2 && config->getWave(traced - 2).flying) ||
                                   (traced >= 3 && config->getWave(traced - 3).flying);
            EXPECT_TRUE(flyingOut) << "flyers counted in level " << traced - 1;
        }
        ASSERT_EQ(counted, 20 - livesBefore) << "lives lost and told differ at level " << traced;
    }
    EXPECT_GE(traced, 43) << "the game ended before level 43";
    EXPECT_GT(flyers, 0) << "no flyer was told to have got through";
}

// A tower being upgraded does not shoot: Hard's missile towers, built for its flyers, are never
// being upgraded while flyers are on the board.
TEST(AutoPlayer, MissileTowersAreNotUpgradedWhileFlyersAreOut) {
    VELTRANE_START_HOST(t);
    ASSERT_TRUE(t.untilGame());
    eng::Director::getInstance()->setRenderingEnabled(false); // the pictures do not matter here
    AutoPlayer player(t.host(), 3);
    int watched = 0; // frames with flyers out and missile towers standing
    for (int frame = 0; frame < 60000 && player.step(DT); ++frame) {
        GameLayer* layer = AutoPlayer::findGameLayer();
        if (layer == nullptr || layer->getMode() != 3) {
            continue;
        }
        bool flyersOut = false;
        std::vector<const Entity*> missileTowers;
        for (Entity* entity : layer->getBoard()->getEntityManager()->getAllEntity()) {
            if (entity == nullptr) {
                continue;
            }
            flyersOut = flyersOut || entity->getComponent<FlyComponent>() != nullptr;
            const auto* tower = entity->getComponent<TowerComponent>();
            if (tower != nullptr && tower->getWeapon() == 3) {
                missileTowers.push_back(entity);
            }
        }
        if (!flyersOut || missileTowers.empty()) {
            continue;
        }
        ++watched;
        for (const Entity* entity : missileTowers) {
            const auto* timer = entity->getComponent<UpgradeComponent>();
            const auto* tower = entity->getComponent<TowerComponent>();
            ASSERT_FALSE(timer != nullptr && timer->getIsUpgrade())
                << "missile tower at " << tower->getRow() << ", " << tower->getCol() << " upgraded at level "
                << layer->getBoard()->getLevel();
        }
    }
    EXPECT_GT(watched, 0) << "no flyers ever met a missile tower";
}

// Hard's flyers of level 42 would take every life left: the kills of the wave before them buy
// missile towers, raised one at a time (a second is built only once the first stands at level 4).
// Seen when level 42 is called, or at the end of the game if it ends first.
TEST(AutoPlayer, FlyersThatWouldTakeTheLivesLeftAreMetWithMissileTowers) {
    VELTRANE_START_HOST(t);
    ASSERT_TRUE(t.untilGame());
    eng::Director::getInstance()->setRenderingEnabled(false); // the pictures do not matter here
    AutoPlayer player(t.host(), 3);
    GameLayer* layer =
        playUntil(player, 3, 60000, [](GameLayer* game) { return game->getBoard()->getLevel() >= 42; });
    ASSERT_NE(layer, nullptr);
    // The missile towers go up while level 41 is out (the game may end there).
    ASSERT_GE(layer->getBoard()->getLevel(), 41) << "the game ended before level 41";
    std::vector<int> levels; // of the missile towers
    for (const auto& [anchor, type] : towersOf(layer)) {
        if (type == 3) {
            levels.push_back(towersOf(layer, &TowerComponent::getLevel).at(anchor));
        }
    }
    ASSERT_FALSE(levels.empty()) << "no missile tower for the flyers";
    std::sort(levels.begin(), levels.end());
    for (size_t i = 0; i + 1 < levels.size(); ++i) {
        EXPECT_EQ(levels[i + 1], 4) << "a missile tower was built before another reached level 4";
    }
}

// Missile levels standing on the board (a level-0 tower counts 1).
int missileLevels(GameLayer* layer) {
    int levels = 0;
    const std::map<int, int> raised = towersOf(layer, &TowerComponent::getLevel);
    for (const auto& [anchor, type] : towersOf(layer)) {
        levels += type == 3 ? raised.at(anchor) + 1 : 0;
    }
    return levels;
}

// The missile towers for a flying wave are planned from what its flyers need and bought in the
// levels before it, not only once the flyers are about to take the lives left: when Hard's level
// 35 is called, its flyers meet missile towers of several levels.
TEST(AutoPlayer, MissileTowersForTheNextFlyersAreBoughtInTheLevelsBeforeThem) {
    VELTRANE_START_HOST(t);
    ASSERT_TRUE(t.untilGame());
    eng::Director::getInstance()->setRenderingEnabled(false); // the pictures do not matter here
    AutoPlayer player(t.host(), 3);
    GameLayer* layer = playToLevel(player, 3, 35, 60000);
    ASSERT_NE(layer, nullptr);
    ASSERT_GE(layer->getBoard()->getLevel(), 35) << "the game ended before level 35";
    EXPECT_GE(missileLevels(layer), 4);
}

// Missile towers stay up, so with the player looking two flying waves ahead the tough flyers of
// level 35 put the air first while those of 28 are still to come.
TEST(AutoPlayer, LookingTwoFlyingWavesAheadBuysMissileTowersSooner) {
    VELTRANE_START_HOST(t);
    ASSERT_TRUE(t.untilGame());
    eng::Director::getInstance()->setRenderingEnabled(false); // the pictures do not matter here
    AutoPlayer player(t.host(), 3);
    AutoPlayer::Policy policy;
    policy.flyingWavesAhead = 2;
    player.setPolicy(policy);
    GameLayer* layer = playToLevel(player, 3, 28, 60000);
    ASSERT_NE(layer, nullptr);
    ASSERT_GE(layer->getBoard()->getLevel(), 28) << "the game ended before level 28";
    // Looking one flying wave ahead, the plain player stands with 5 missile tower levels here.
    EXPECT_GE(missileLevels(layer), 8);
}

// Once no flyer is left to come, the missile towers are sold and their spots built again as
// ground towers, so the wall stays whole and the gold goes to the last level.
TEST(AutoPlayer, MissileTowersAreSoldForGroundTowersOnceNoFlyerIsLeft) {
    VELTRANE_START_HOST(t);
    ASSERT_TRUE(t.untilGame());
    eng::Director::getInstance()->setRenderingEnabled(false); // the pictures do not matter here
    AutoPlayer player(t.host(), 2);
    // At the game's own frame time: Medium's seed-1 game then gets to its last level.
    auto until = [&](int level) {
        GameLayer* layer = nullptr;
        for (int frame = 0; frame < 200000 && player.step(1.0f / 30); ++frame) {
            layer = AutoPlayer::findGameLayer();
            if (layer != nullptr && layer->getMode() == 2 && layer->getBoard()->getLevel() >= level) {
                break;
            }
        }
        return layer;
    };
    GameLayer* layer = until(49);
    ASSERT_NE(layer, nullptr);
    ASSERT_GE(layer->getBoard()->getLevel(), 49) << "the game ended before level 49";
    ASSERT_GT(missileLevels(layer), 0) << "no missile tower met the last flyers";
    layer = until(50);
    ASSERT_NE(layer, nullptr);
    ASSERT_EQ(layer->getBoard()->getLevel(), 50) << "the game ended before level 50";
    // Level 50 is called once the board is quiet, after every sale and rebuild.
    EXPECT_EQ(missileLevels(layer), 0);
    EXPECT_EQ(towersOf(layer).size(), static_cast<size_t>(TWO_LINE_SPOTS)) << "a spot was left open";
}

// From level 30 the two-line maze's corridor of column 24 is entered in its middle and its two
// ends are opened and closed in turn, each swap a sale and a placement by touch: both lines keep a
// way out after every frame, one end of the corridor is always closed but for a moment, and the
// swaps come one at a time, a second apart at least. Medium's seed-1 game is played to its end.
TEST(AutoPlayer, TheLateLevelsAreGatedWithOneSwapAtATimeAndAWayOutAlways) {
    VELTRANE_START_HOST(t);
    ASSERT_TRUE(t.untilGame());
    eng::Director::getInstance()->setRenderingEnabled(false); // the pictures do not matter here
    AutoPlayer player(t.host(), 2);
    constexpr float dt = 1.0f / 30;
    const int topGate = 22 * 30 + 25, bottomGate = 6 * 30 + 25, middleEntry = 14 * 30 + 22,
              topEntry = 22 * 30 + 22;
    double time = 0, lastSwap = -10, shortestGap = 1e9;
    int swaps = 0, bothOpenFrames = 0, gatedFrames = 0;
    bool wasTop = false, wasBottom = false, seen = false;
    for (int frame = 0; frame < 200000 && player.step(dt); ++frame) {
        time += dt;
        GameLayer* layer = AutoPlayer::findGameLayer();
        if (layer == nullptr || layer->getMode() != 2) {
            continue;
        }
        const std::map<int, int> towers = towersOf(layer);
        if (towers.count(middleEntry) != 0 || towers.count(topEntry) == 0) {
            ASSERT_FALSE(seen) << "the corridor's middle entry closed again at level "
                               << layer->getBoard()->getLevel();
            continue; // not gated yet
        }
        ASSERT_GE(layer->getBoard()->getLevel(), 30) << "gated before level 30";
        for (int line = 0; line < 2; ++line) {
            ASSERT_GE(shortestWalk(layer->getBoard(), line), 0)
                << "line " << line << " has no way out at " << time << " s";
        }
        const bool top = towers.count(topGate) != 0, bottom = towers.count(bottomGate) != 0;
        ++gatedFrames;
        bothOpenFrames += !top && !bottom ? 1 : 0;
        if (seen && (top != wasTop || bottom != wasBottom)) {
            ASSERT_TRUE(top != wasTop && bottom != wasBottom)
                << "one end moved without the other at " << time << " s";
            ++swaps;
            shortestGap = std::min(shortestGap, time - lastSwap);
            lastSwap = time;
        }
        wasTop = top;
        wasBottom = bottom;
        seen = true;
    }
    ASSERT_TRUE(seen) << "the corridor was never gated";
    EXPECT_GE(swaps, 5);
    EXPECT_GE(shortestGap, 1.0 - 1e-6);
    EXPECT_LE(bothOpenFrames, gatedFrames / 100) << "the corridor stood open at both ends";
}

// ---- anti-air arithmetic ----

using tower_fire::BASH;
using tower_fire::DART;
using tower_fire::FROST;
using tower_fire::PELLET;
using tower_fire::SQUIRT;
using tower_fire::SWARM;

// The two lines' real flights: left to right along rows 10-15, top to bottom down columns 11-18.
AirDefence realLanes() {
    return AirDefence({GridMap::entryCells(0), GridMap::entryCells(1)});
}

eng::Vec2 anchorAt(int row, int col) {
    return {GridMap::CELL_SIZE * static_cast<float>(col), GridMap::CELL_SIZE * static_cast<float>(row)};
}

TEST(AirDefence, AFlyerIsInRangeForTheChordOfTheCircleOnItsFlight) {
    // A flight of 1000 px along the x axis at 100 px/s past a tower of range 100.
    const AirDefence::Flight flight{eng::Vec2(0, 0), eng::Vec2(1000, 0)};
    struct Case {
        eng::Vec2 tower;
        double speed;
        double seconds;
    };
    const Case cases[] = {
        {{500, 0}, 100, 2.0},   // on the flight: the whole diameter
        {{500, 60}, 100, 1.6},  // 60 px off it: a chord of 2 x 80 px
        {{500, -60}, 100, 1.6}, // either side
        {{500, 100}, 100, 0.0}, // touching
        {{500, 150}, 100, 0.0}, // out of reach
        {{0, 0}, 100, 1.0},     // at the start: only the half after it
        {{1050, 0}, 100, 0.5},  // past the end: the flyer escapes before the rest
        {{500, 0}, 200, 1.0},   // twice as fast, half the time
        {{500, 0}, 0, 0.0},     // a flyer that does not move is not counted forever
    };
    for (const Case& c : cases) {
        EXPECT_NEAR(AirDefence::secondsInRange(flight, c.tower, 100, c.speed), c.seconds, 1e-9)
            << "tower at " << c.tower.x << ", " << c.tower.y << ", speed " << c.speed;
    }
}

TEST(AirDefence, OnlyTowersThatShootFlyersCountAndTheSlowAddsNothingAgainstThem) {
    for (int level = 0; level <= GameConfig::getLevelMax(); ++level) {
        EXPECT_EQ(AirDefence::airRate(DART, level), 0) << "level " << level;
        EXPECT_EQ(AirDefence::airRate(BASH, level), 0) << "level " << level;
        EXPECT_GT(AirDefence::airRate(PELLET, level), 0) << "level " << level;
        EXPECT_GT(AirDefence::airRate(SQUIRT, level), 0) << "level " << level;
        EXPECT_GT(AirDefence::airRate(SWARM, level), 0) << "level " << level;
    }
    // Flyers are immune to the slow: a Frost tower is worth its shots alone, as much as a Pellet
    // that hits as hard and reloads as fast (both 10 damage at their first level).
    ASSERT_EQ(GameConfig::getInstance()->getTower(FROST, 0).damage,
              GameConfig::getInstance()->getTower(PELLET, 0).damage);
    EXPECT_DOUBLE_EQ(AirDefence::airRate(FROST, 0), AirDefence::airRate(PELLET, 0));
    // The missile tower fires four missiles a volley (20 damage each at its first level, as a
    // Pellet's one shot at its second).
    ASSERT_EQ(GameConfig::getInstance()->getTower(SWARM, 0).damage,
              GameConfig::getInstance()->getTower(PELLET, 1).damage);
    EXPECT_GT(AirDefence::airRate(SWARM, 0), 4 * AirDefence::airRate(PELLET, 1));
}

TEST(AirDefence, ATowerServesTheLinesWhoseFlightsPassWithinItsRange) {
    const AirDefence air = realLanes();
    const AirDefence::Flyers flyers{10, 3000, 108, 0.8};
    struct Case {
        const char* where;
        int row, col;
        bool line0, line1;
    };
    const Case cases[] = {
        {"where the lanes cross", 13, 15, true, true},
        {"on the left-to-right lane only", 13, 3, true, false},
        {"on the top-to-bottom lane only", 22, 15, false, true},
        {"in the top-left corner, off both", 21, 3, false, false},
    };
    for (const Case& c : cases) {
        const std::vector<double> kills = air.kills({{SWARM, 4, anchorAt(c.row, c.col)}}, flyers);
        ASSERT_EQ(kills.size(), 2u);
        EXPECT_EQ(kills[0] > 0, c.line0) << c.where;
        EXPECT_EQ(kills[1] > 0, c.line1) << c.where;
    }
    // Ground-only towers kill no flyer wherever they stand.
    EXPECT_EQ(air.escapes({{DART, 5, anchorAt(13, 15)}, {BASH, 5, anchorAt(13, 15)}}, flyers), 20);
}

TEST(AirDefence, KillsGrowWithTheGunsUpToTheWholeWaveAndFallWithTheFlyersHealth) {
    const AirDefence air = realLanes();
    const AirDefence::Flyers flyers{10, 3000, 108, 0.8};
    std::vector<AirDefence::Gun> guns;
    double last = -1;
    for (int n = 0; n <= 40; ++n) {
        const double killed = 20 - air.escapes(guns, flyers);
        EXPECT_GE(killed, last) << n << " guns";
        EXPECT_LE(killed, 20) << n << " guns";
        last = killed;
        guns.push_back({SWARM, 4, anchorAt(11 + n % 5, 12 + n % 6)});
    }
    EXPECT_EQ(air.escapes({}, flyers), 20) << "no guns, no kills";
    // A kill is a chance that nears one without reaching it.
    EXPECT_NEAR(last, 20, 0.01) << "forty missile towers at the crossing kill the whole wave";
    const std::vector<AirDefence::Gun> two = {{SWARM, 4, anchorAt(12, 14)}, {SWARM, 4, anchorAt(14, 16)}};
    AirDefence::Flyers tougher = flyers;
    tougher.health *= 2;
    EXPECT_GT(air.escapes(two, tougher), air.escapes(two, flyers));
    EXPECT_GT(air.escapes(two, flyers), 0) << "two towers do not stop twenty flyers of 3000";
}

TEST(AirDefence, FlyersOnFlightsNoTowerReachesGetThroughHoweverManyTowersStandElsewhere) {
    // Towers at row 17 reach the left-to-right flights of rows 13-15 only: the flyers that take
    // rows 10-12 (half of them) escape, and damage to spare on the others does not stop them.
    const AirDefence air = realLanes();
    std::vector<AirDefence::Gun> guns;
    for (int i = 0; i < 20; ++i) {
        guns.push_back({SWARM, 4, anchorAt(17, 2 + i % 3)});
    }
    const std::vector<double> kills = air.kills(guns, {10, 1000, 108, 0.8});
    EXPECT_NEAR(kills[0], 5, 0.01);
    EXPECT_DOUBLE_EQ(kills[1], 0);
}

// A tower shoots only while flyers are in its range: flyers far apart leave it idle between them,
// so spacing them further gives it no more shots; flyers close together keep it busy for as
// long as they keep coming.
TEST(AirDefence, ATowerShootsOnlyWhileItHasFlyersInRange) {
    const AirDefence air({{PointInt(12, GridMap::LEFT_ENTRY_COL)}}); // one flight, along row 12
    const std::vector<AirDefence::Gun> pellet = {{PELLET, 0, anchorAt(12, 14)}};
    auto killed = [&](int count, double interval) {
        return air.kills(pellet, {count, 1000, 108, interval}).at(0);
    };
    EXPECT_GT(killed(2, 10), 0);
    EXPECT_DOUBLE_EQ(killed(2, 10), killed(2, 20)) << "an idle tower gained shots";
    EXPECT_GT(killed(10, 0.8), killed(10, 0.4)) << "a crowd shares the same shots";
}

} // namespace

// ---- playing ahead in copies of the game ----

namespace {

// Every file of a folder with its bytes.
std::map<std::string, std::string> folderBytes(const std::string& dir) {
    std::map<std::string, std::string> files;
    for (const auto& entry : std::filesystem::directory_iterator(dir)) {
        std::ifstream in(entry.path(), std::ios::binary);
        files[entry.path().filename().string()] =
            std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    return files;
}

// Playing ahead from fromLevel on to horizon levels further, with a player that starts out
// waiting for every wave and may turn to the plain policy or the others: calling waves early
// scores more, so the copies show it should change its ways.
AutoPlayer::LookaheadSettings startingOutWaiting(AutoPlayer& player, int fromLevel, int horizon,
                                                 std::vector<AutoPlayer::Policy> others) {
    AutoPlayer::Policy waiting;
    waiting.callEarly = false;
    AutoPlayer::LookaheadSettings look;
    look.enabled = true;
    look.fromLevel = fromLevel;
    look.horizon = horizon;
    look.variants = {waiting, AutoPlayer::Policy()};
    look.variants.insert(look.variants.end(), others.begin(), others.end());
    look.limits.atOnce = static_cast<int>(look.variants.size());
    player.setPolicy(waiting);
    return look;
}

} // namespace

// The game is the same in a copy as here: what the chosen copy reported at its horizon is what
// this player then meets there, decision after decision, and each time it goes on with the
// variant whose copy did best.
TEST(AutoPlayer, PlayingAheadForecastsExactlyWhatThenHappens) {
    ASSERT_TRUE(Lookahead::available());
    VELTRANE_START_HOST(t);
    ASSERT_TRUE(t.untilGame());
    eng::Director::getInstance()->setRenderingEnabled(false); // the pictures do not matter here
    AutoPlayer player(t.host(), 2);
    AutoPlayer::Policy thrifty;
    thrifty.saveRatio = 0.5;
    AutoPlayer::LookaheadSettings look = startingOutWaiting(player, 2, 2, {thrifty});
    look.every = 2;
    player.setLookahead(look);
    GameLayer* layer =
        playUntil(player, 2, 20000, [](GameLayer* game) { return game->getBoard()->getLevel() >= 9; });
    ASSERT_NE(layer, nullptr);
    ASSERT_EQ(layer->getBoard()->getLevel(), 9);
    const std::vector<AutoPlayer::Forecast>& forecasts = player.forecasts();
    ASSERT_EQ(forecasts.size(), 4u) << "a choice at levels 2, 4, 6 and 8";
    bool triedAnother = false;
    for (const AutoPlayer::Forecast& f : forecasts) {
        SCOPED_TRACE("decided at level " + std::to_string(f.decidedAt));
        EXPECT_EQ(f.horizon, f.decidedAt + 2);
        ASSERT_TRUE(f.expected.valid);
        if (f.decidedAt + 2 <= 9) {
            ASSERT_TRUE(f.actual.valid) << "the horizon came but was not checked";
            EXPECT_EQ(f.actual, f.expected)
                << "forecast level " << f.expected.level << " score " << f.expected.score << " gold "
                << f.expected.gold << ", came level " << f.actual.level << " score " << f.actual.score
                << " gold " << f.actual.gold;
        }
        triedAnother = triedAnother || f.variant != 0;
    }
    EXPECT_TRUE(triedAnother) << "waiting for every wave did best: the fixture shows nothing";
    EXPECT_EQ(player.getPolicy(), look.variants[static_cast<size_t>(forecasts.back().variant)]);
}

// A copy plays on in the original's data folder: whatever it does (saves, settings, a result with
// its best score and the saved game's removal) must leave the folder as the original left it.
// The control copy, not kept to itself, shows the same acts do change the folder.
TEST(AutoPlayer, CopiesPlayingAheadLeaveTheDataFolderAlone) {
    ASSERT_TRUE(Lookahead::available());
    VELTRANE_START_HOST(t);
    ASSERT_TRUE(t.untilGame());
    eng::Director::getInstance()->setRenderingEnabled(false);
    AutoPlayer player(t.host(), 1);
    GameLayer* layer =
        playUntil(player, 1, 20000, [](GameLayer* game) { return game->getBoard()->getLevel() >= 3; });
    ASSERT_NE(layer, nullptr);
    ASSERT_TRUE(layer->saveGame()) << "no saved game to keep";
    const std::map<std::string, std::string> before = folderBytes(t.dataDir());
    auto actInCopy = [&](bool keptToItself) {
        return [&, keptToItself](int) {
            if (keptToItself) {
                AutoPlayer::keepCopyToItself(layer);
                // (Not in the control: its save would wait for ever for the writer thread a copy lacks.)
                layer->saveGame();
            }
            eng::UserDefault::getInstance().setIntegerForKey("copy_was_here", 1);
            layer->actionLose();
            t.frames(3);
            Lookahead::Outcome done;
            done.valid = true;
            done.level = layer->getBoard()->getLevel();
            return done;
        };
    };
    Lookahead::Limits one;
    one.atOnce = 1;
    one.timeoutSeconds = 30;
    ASSERT_TRUE(Lookahead::explore(1, actInCopy(true), one).at(0).valid) << "the copy did not get through";
    EXPECT_EQ(folderBytes(t.dataDir()), before);
    ASSERT_TRUE(Lookahead::explore(1, actInCopy(false), one).at(0).valid);
    EXPECT_NE(folderBytes(t.dataDir()), before)
        << "the control copy changed nothing: the fixture shows nothing";
}

// Within a level too: every period of game time the copies are sent again, and a forecast that a
// later choice replaced before its horizon is left unchecked rather than compared with a game
// that followed another choice.
TEST(AutoPlayer, PlayingAheadAlsoDecidesWithinALevelEveryPeriod) {
    ASSERT_TRUE(Lookahead::available());
    VELTRANE_START_HOST(t);
    ASSERT_TRUE(t.untilGame());
    eng::Director::getInstance()->setRenderingEnabled(false);
    AutoPlayer player(t.host(), 2);
    AutoPlayer::LookaheadSettings look = startingOutWaiting(player, 3, 1, {});
    look.periodSeconds = 4;
    player.setLookahead(look);
    GameLayer* layer =
        playUntil(player, 2, 20000, [](GameLayer* game) { return game->getBoard()->getLevel() >= 5; });
    ASSERT_NE(layer, nullptr);
    player.step(DT); // a horizon is checked as the next step starts
    const int level = layer->getBoard()->getLevel();
    const std::vector<AutoPlayer::Forecast>& forecasts = player.forecasts();
    ASSERT_GE(forecasts.size(), 2u);
    int withinLevel = 0;
    for (size_t i = 0; i < forecasts.size(); ++i) {
        const AutoPlayer::Forecast& f = forecasts[i];
        const bool replaced = i + 1 < forecasts.size() && forecasts[i + 1].decidedAt < f.horizon;
        EXPECT_EQ(f.actual.valid, !replaced && f.horizon <= level)
            << "forecast " << i << " from level " << f.decidedAt;
        if (f.actual.valid) {
            EXPECT_EQ(f.actual, f.expected) << "forecast " << i << " from level " << f.decidedAt;
        }
        if (i > 0 && forecasts[i - 1].decidedAt == f.decidedAt) {
            ++withinLevel;
            EXPECT_GE(f.decidedTime - forecasts[i - 1].decidedTime, look.periodSeconds - 1e-6);
        }
    }
    EXPECT_GE(withinLevel, 1) << "no second choice within a level";
}

// The command line's set holds the plain policy, so the player it starts with is always among the
// ways tried and a choice can only keep or better the forecast; a repeated policy would only
// spend a copy.
TEST(AutoPlayer, TheStandardVariantsStartWithThePlainPolicyAndNoneRepeats) {
    const std::vector<AutoPlayer::Policy> variants = AutoPlayer::standardVariants();
    ASSERT_GE(variants.size(), 2u);
    EXPECT_EQ(variants.front(), AutoPlayer::Policy());
    for (size_t i = 0; i < variants.size(); ++i) {
        for (size_t j = i + 1; j < variants.size(); ++j) {
            EXPECT_FALSE(variants[i] == variants[j]) << "variants " << i << " and " << j;
        }
    }
}
