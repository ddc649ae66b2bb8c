// Hard's ring is gated by selling one gate tower and building the other, through the player's
// touches: in a whole game the ring lets no ground creep through once it stands, every line keeps
// a way out after every frame and the gates move together; the swaps must come a second apart at
// least even when creeps press on both gates at once, and a placement the board refuses must be
// tried again until the gate is closed, with no second swap before it. The last two are staged on
// the real game: the player builds its whole maze with gold granted, then creeps of the test's
// own, too tough to die, are put on the ring.

#include <algorithm>
#include <map>
#include <vector>

#include <gtest/gtest.h>

#include "engine/Director.h"

#include "board/Board.h"
#include "ecs/Entity.h"
#include "ecs/EntityManager.h"
#include "ecs/TowerComponent.h"
#include "game/GameLayer.h"
#include "autoplay/AutoPlayer.h"
#include "model/GameConfig.h"
#include "model/Wave.h"
#include "support/TestHost.h"

namespace {

constexpr float DT = 1.0f / 30;
// The ring's gates by anchor (row * 30 + col): the serpentine's end and the top corridor's.
constexpr int END_GATE = 16 * 30 + 24;
constexpr int TOP_GATE = 18 * 30 + 26;
// The ring's missile spots by anchor, the walls nearest the middle of the flight lanes (rows 10-15,
// columns 11-18).
const std::vector<int> MISSILE_SPOTS = {12 * 30 + 12, 12 * 30 + 15, 10 * 30 + 12, 10 * 30 + 15,
                                        14 * 30 + 12, 14 * 30 + 15, 8 * 30 + 12,  8 * 30 + 15,
                                        16 * 30 + 12, 16 * 30 + 15, 12 * 30 + 9,  12 * 30 + 18};
// Every spot of Hard's maze, the top gate among them.
constexpr size_t HARD_SPOTS = 74;

// The entity of the tower anchored at each cell (row * 30 + col).
std::map<int, Entity*> towersOf(GameLayer* layer) {
    std::map<int, Entity*> towers;
    for (Entity* entity : layer->getBoard()->getEntityManager()->getAllEntity()) {
        if (auto* tower = entity != nullptr ? entity->getComponent<TowerComponent>() : nullptr) {
            towers[tower->getRow() * 30 + tower->getCol()] = entity;
        }
    }
    return towers;
}

// Whether every entry cell of a line walks to an exit by the directions in its map.
bool hasWayOut(Board* board, int line) {
    MapCell** map = board->getMap(line);
    for (PointInt cell : GameConfig::getInstance()->getStartPath(line)) {
        int cells = 0;
        while (!(map[cell.row][cell.col].dir == PointInt(0, 0)) && ++cells < 26 * 30) {
            cell = cell + map[cell.row][cell.col].dir;
        }
        if (cells >= 26 * 30) {
            return false;
        }
    }
    return true;
}

// Starts Hard without calling waves early and grants gold enough for the opening maze, its turn into
// the ring and the ring's towers; plays until the ring stands with the top gate closed and the
// serpentine's end open, well before the first wave is let in; the game layer, or none.
GameLayer* hardRingStanding(AutoPlayer& player) {
    AutoPlayer::Policy waiting;
    waiting.callEarly = false;
    player.setPolicy(waiting);
    GameLayer* layer = nullptr;
    bool granted = false;
    for (int frame = 0; frame < 3000 && player.step(DT); ++frame) {
        layer = AutoPlayer::findGameLayer();
        if (layer == nullptr || layer->getMode() != 3) {
            continue;
        }
        if (!granted) {
            layer->onAddGold(2000);
            granted = true;
        }
        const std::map<int, Entity*> towers = towersOf(layer);
        if (towers.size() >= HARD_SPOTS && towers.count(TOP_GATE) == 1 && towers.count(END_GATE) == 0) {
            return layer->getBoard()->getLevel() <= 1 ? layer : nullptr;
        }
    }
    return nullptr;
}

// A Normal creep of line 0 standing on a cell, with health enough to outlive the test.
void addToughCreep(Board* board, PointInt cell, int* escapes) {
    Wave wave;
    wave.kind = WAVE_NORMAL;
    wave.count = 1;
    wave.health = 100000000;
    wave.speed = 108;
    wave.interval = 0.8f;
    board->getEntityManager()->createCreep(
        wave, board->getMap(0), 0, GameConfig::pointToPos(cell), cell, [](int) {}, [escapes] { ++*escapes; });
}

TEST(RingGating, OnceTheRingStandsNoGroundCreepGetsThroughAndEveryLineKeepsAWayOut) {
    VELTRANE_START_HOST(t);
    ASSERT_TRUE(t.untilGame());
    eng::Director::getInstance()->setRenderingEnabled(false); // the pictures do not matter here
    AutoPlayer player(t.host(), 3);
    int ringFrom = -1, level = 0, swaps = 0, bothOpenFrames = 0, ringFrames = 0;
    double lastSwap = -10, shortestGap = 1e9;
    bool wasEnd = false, wasTop = false;
    for (int frame = 0; frame < 200000 && player.step(DT); ++frame) {
        GameLayer* layer = AutoPlayer::findGameLayer();
        if (layer == nullptr || layer->getMode() != 3) {
            continue;
        }
        Board* board = layer->getBoard();
        if (board->getLevel() != level) {
            level = board->getLevel();
            // The lives of the level before, from the first whole level in the ring on.
            if (ringFrom >= 0 && level > ringFrom + 1) {
                EXPECT_EQ(player.lastLevelLosses().ground, 0)
                    << "ground creeps got through in level " << level - 1;
            }
            if (level > 41) {
                break;
            }
        }
        const std::map<int, Entity*> towers = towersOf(layer);
        const bool end = towers.count(END_GATE) == 1, top = towers.count(TOP_GATE) == 1;
        if (ringFrom < 0 && !top) {
            continue; // still the opening maze: neither gate is one of its spots
        }
        ringFrom = ringFrom < 0 ? level : ringFrom;
        ++ringFrames;
        for (int line = 0; line < 2; ++line) {
            ASSERT_TRUE(hasWayOut(board, line)) << "line " << line << " shut in at frame " << frame;
        }
        ASSERT_FALSE(end && top) << "both gates closed at frame " << frame;
        bothOpenFrames += !end && !top ? 1 : 0;
        if (ringFrames > 1 && (end != wasEnd || top != wasTop)) {
            ++swaps;
            if (end != wasEnd && top != wasTop) {
                shortestGap = std::min(shortestGap, frame * DT - lastSwap);
                lastSwap = frame * DT;
            }
        }
        wasEnd = end;
        wasTop = top;
    }
    ASSERT_GE(ringFrom, 0) << "the maze never turned into the ring";
    EXPECT_LE(ringFrom, 20) << "the ring came late";
    EXPECT_GT(level, 41) << "the game ended before level 41";
    EXPECT_GE(swaps, 20);
    EXPECT_GE(shortestGap, 1.0 - 1e-3);
    EXPECT_LE(bothOpenFrames, ringFrames / 100) << "the ring stood open at both gates";
}

TEST(RingGating, SwapsComeASecondApartEvenWithCreepsPressingOnBothGates) {
    VELTRANE_START_HOST(t);
    ASSERT_TRUE(t.untilGame());
    eng::Director::getInstance()->setRenderingEnabled(false); // the pictures do not matter here
    AutoPlayer player(t.host(), 3);
    GameLayer* layer = hardRingStanding(player);
    ASSERT_NE(layer, nullptr) << "the maze was not built before the first wave";
    Board* board = layer->getBoard();
    // One creep four cells of the ring before each gate: whichever gate is open, a creep nears it,
    // so every swap calls for the next at once.
    int escapes = 0;
    addToughCreep(board, PointInt(12, 23), &escapes);
    addToughCreep(board, PointInt(22, 24), &escapes);
    std::vector<double> swapTimes;
    bool wasEnd = false, wasTop = true;
    for (int frame = 0; frame < 8 * 30 && player.step(DT); ++frame) {
        const std::map<int, Entity*> towers = towersOf(layer);
        const bool end = towers.count(END_GATE) == 1, top = towers.count(TOP_GATE) == 1;
        for (int line = 0; line < 2; ++line) {
            ASSERT_TRUE(hasWayOut(board, line)) << "line " << line << " shut in at frame " << frame;
        }
        ASSERT_FALSE(end && top) << "both gates closed at frame " << frame;
        if (end != wasEnd || top != wasTop) {
            ASSERT_TRUE(end != wasEnd && top != wasTop) << "one gate moved alone at frame " << frame;
            swapTimes.push_back(frame * DT);
        }
        wasEnd = end;
        wasTop = top;
    }
    ASSERT_GE(swapTimes.size(), 4u) << "the creeps did not keep the gates turning";
    for (size_t i = 1; i < swapTimes.size(); ++i) {
        EXPECT_GE(swapTimes[i] - swapTimes[i - 1], 1.0 - 1e-3) << "swaps " << i << " and " << i + 1;
    }
}

TEST(RingGating, ARefusedGatePlacementIsTriedAgainUntilTheBoardTakesIt) {
    VELTRANE_START_HOST(t);
    ASSERT_TRUE(t.untilGame());
    eng::Director::getInstance()->setRenderingEnabled(false); // the pictures do not matter here
    AutoPlayer player(t.host(), 3);
    GameLayer* layer = hardRingStanding(player);
    ASSERT_NE(layer, nullptr) << "the maze was not built before the first wave";
    Board* board = layer->getBoard();
    // A tower of the test's own above the top gate: once that gate is sold, closing the other
    // would leave the creeps no way out, so the board refuses it.
    ASSERT_TRUE(board->addWeapon(0, 20, 26));
    int escapes = 0;
    addToughCreep(board, PointInt(12, 23), &escapes);
    bool refused = false;
    int frame = 0;
    for (; frame < 6 * 30 && !refused && player.step(DT); ++frame) {
        const std::map<int, Entity*> towers = towersOf(layer);
        refused = towers.count(TOP_GATE) == 0 && towers.count(END_GATE) == 0;
    }
    ASSERT_TRUE(refused) << "the creep by the open gate did not set off a swap";
    // While the board refuses, the gate stays open and no other swap comes.
    for (int wait = 0; wait < 3 * 30 && player.step(DT); ++wait) {
        const std::map<int, Entity*> towers = towersOf(layer);
        ASSERT_EQ(towers.count(END_GATE), 0u) << "the board took a placement that shuts the creeps in";
        ASSERT_EQ(towers.count(TOP_GATE), 0u) << "another swap came before the refused one was done";
    }
    // Once the way round is free again, the next try closes the gate.
    board->removeWeapon(towersOf(layer).at(20 * 30 + 26));
    bool closed = false;
    for (int wait = 0; wait < 30 && !closed && player.step(DT); ++wait) {
        closed = towersOf(layer).count(END_GATE) == 1;
    }
    EXPECT_TRUE(closed) << "the refused gate was left open";
    for (int line = 0; line < 2; ++line) {
        EXPECT_TRUE(hasWayOut(board, line)) << "line " << line;
    }
}

TEST(RingGating, MissileTowersGoOnlyWhereBothFlightLanesCross) {
    // Hard's ring plans its missile spots on the walls nearest the middle of the flight lanes
    // (rows 10-15, columns 11-18); on any other wall a missile tower covers one lane's edge only.
    // Played through the real game to level 36, every missile tower stands on those spots.
    VELTRANE_START_HOST(t);
    ASSERT_TRUE(t.untilGame());
    eng::Director::getInstance()->setRenderingEnabled(false); // the pictures do not matter here
    AutoPlayer player(t.host(), 3);
    GameLayer* layer = nullptr;
    for (int frame = 0; frame < 200000 && player.step(DT); ++frame) {
        layer = AutoPlayer::findGameLayer();
        if (layer != nullptr && layer->getMode() == 3 && layer->getBoard()->getLevel() > 35) {
            break;
        }
    }
    ASSERT_NE(layer, nullptr);
    ASSERT_GT(layer->getBoard()->getLevel(), 35) << "the game ended before level 36";
    int missileTowers = 0;
    for (const auto& [anchor, entity] : towersOf(layer)) {
        if (entity->getComponent<TowerComponent>()->getWeapon() != 3) { // Swarm
            continue;
        }
        ++missileTowers;
        EXPECT_NE(std::find(MISSILE_SPOTS.begin(), MISSILE_SPOTS.end(), anchor), MISSILE_SPOTS.end())
            << "a missile tower at (" << anchor / 30 << ", " << anchor % 30 << ")";
    }
    EXPECT_GE(missileTowers, 3) << "the flyers of level 35 met too few missile towers";
}

TEST(RingGating, ARaisedPelletOnAMissileSpotIsRebuiltAsAMissileTower) {
    // Pellets raised on the missile spots (as the opening maze leaves some) keep their spots for
    // missile towers: with every one of them raised, the air's gold still buys missile towers
    // there, selling the Pellets.
    VELTRANE_START_HOST(t);
    ASSERT_TRUE(t.untilGame());
    eng::Director::getInstance()->setRenderingEnabled(false); // the pictures do not matter here
    AutoPlayer player(t.host(), 3);
    GameLayer* layer = hardRingStanding(player);
    ASSERT_NE(layer, nullptr) << "the maze was not built before the first wave";
    for (int anchor : MISSILE_SPOTS) {
        const std::map<int, Entity*> towers = towersOf(layer);
        ASSERT_EQ(towers.count(anchor), 1u) << "no tower at (" << anchor / 30 << ", " << anchor % 30 << ")";
        auto* tower = towers.at(anchor)->getComponent<TowerComponent>();
        ASSERT_EQ(tower->getWeapon(), 0) << "not a Pellet at (" << anchor / 30 << ", " << anchor % 30 << ")";
        tower->upgrade();
    }
    layer->onAddGold(1000);
    int missileTowers = 0;
    for (int frame = 0; frame < 60 * 30 && missileTowers < 2 && player.step(DT); ++frame) {
        missileTowers = 0;
        for (const auto& [anchor, entity] : towersOf(layer)) {
            if (entity->getComponent<TowerComponent>()->getWeapon() == 3) { // Swarm
                ++missileTowers;
                EXPECT_NE(std::find(MISSILE_SPOTS.begin(), MISSILE_SPOTS.end(), anchor), MISSILE_SPOTS.end())
                    << "a missile tower at (" << anchor / 30 << ", " << anchor % 30 << ")";
            }
        }
    }
    EXPECT_GE(missileTowers, 2) << "the raised Pellets kept the missile towers out";
}

} // namespace
