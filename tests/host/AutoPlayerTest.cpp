// The built-in player's maze and its rebuilds, on the real application: what it builds must make
// every line walk far, its opening must put the starting gold where the mode needs it, and selling
// a wall tower to build another in its place must never leave the wall open to the creeps nor
// throw away upgrades.

#include <map>
#include <vector>

#include <gtest/gtest.h>

#include "engine/Director.h"

#include "board/Board.h"
#include "ecs/Entity.h"
#include "ecs/EntityManager.h"
#include "ecs/TowerComponent.h"
#include "game/GameLayer.h"
#include "host/AutoPlayer.h"
#include "model/GameConfig.h"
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

// A level pays no less per gold than the one below it, so the gold goes to raising a few towers
// far rather than many by one level: by level 20 of Medium no raised tower has stopped at its first
// upgrade.
TEST(AutoPlayer, UpgradesClimbInChainsInsteadOfSpreadingFirstSteps) {
    VELTRANE_START_HOST(t);
    ASSERT_TRUE(t.untilGame());
    eng::Director::getInstance()->setRenderingEnabled(false); // the pictures do not matter here
    AutoPlayer player(t.host(), 2);
    GameLayer* layer =
        playUntil(player, 2, 40000, [](GameLayer* game) { return game->getBoard()->getLevel() >= 20; });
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

} // namespace
