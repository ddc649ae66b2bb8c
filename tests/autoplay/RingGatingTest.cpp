// Hard's ring is gated by selling one gate tower and building the other, through the player's
// touches: the swaps must come a second apart at least even when creeps press on both gates at
// once, and a placement the board refuses must be tried again until the gate is closed, with no
// second swap before it. Both are staged on the real game: the player builds its whole maze with
// gold granted, then creeps of the test's own, too tough to die, are put on the ring.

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

// Starts Hard without calling waves early, grants the gold for the whole maze and plays until it
// stands with the top gate closed and the serpentine's end open, well before the first wave is
// let in; the game layer, or none.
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

} // namespace
