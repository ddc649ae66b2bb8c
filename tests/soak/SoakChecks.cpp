/*
 * Compares the state of a running game with itself and describes each contradiction in a line of
 * text. Once a mode is chosen, check() recounts creeps per cell, follows their routes, looks at
 * gold and lives, then at entity ids, targets and the selection, and last at the ground under
 * towers. The checks append to one list, so a single call can report several faults, and they
 * leave the game unchanged. Lives are compared with the previous call through lastLives, so one
 * object has to follow the games in order.
 */
#include "soak/SoakChecks.h"

#include <array>
#include <cstdio>

#include "board/Board.h"
#include "ecs/Entity.h"
#include "ecs/EntityManager.h"
#include "ecs/GunComponent.h"
#include "ecs/MoveComponent.h"
#include "ecs/SwarmComponent.h"
#include "ecs/TowerComponent.h"
#include "ecs/WaveComponent.h"
#include "engine/StringUtils.h"
#include "game/GameLayer.h"
#include "game/GameLayerParts.h"
#include "model/GameConfig.h"
#include "model/GridMap.h"

namespace {

constexpr int ROWS = GridMap::ROWS;
constexpr int COLS = GridMap::COLS;

bool inGrid(PointInt p) {
    return p.row >= 0 && p.row < ROWS && p.col >= 0 && p.col < COLS;
}

bool isExit(int line, PointInt p) {
    for (PointInt exit : GridMap::exitCells(line)) {
        if (exit == p) {
            return true;
        }
    }
    return false;
}

std::string cellText(PointInt p) {
    return eng::format("(%d, %d)", p.row, p.col);
}

// Follows the written directions from start; empty when they lead to an exit of the line
// through walkable cells without cutting a corner, otherwise what went wrong.
std::string followRoute(MapCell** map, int line, PointInt start) {
    // The start has to be inside the grid, as its cell is read without a test; later cells are
    // tested before they are entered.
    PointInt cell = start;
    // The loop looks at one cell more than the grid has, so a route still going at the end has
    // visited some cell twice. Directions do not change during the walk, so that means a circle.
    for (int steps = 0; steps <= ROWS * COLS; ++steps) {
        const PointInt dir = map[cell.row][cell.col].dir;
        // A zero direction ends the route, which is right only on an exit of this same line.
        if (dir == PointInt(0, 0)) {
            return isExit(line, cell) ? std::string() : "stops at " + cellText(cell) + ", not an exit";
        }
        // The grid test has to come first, because it guards the read of the map. Any negative
        // value blocks, not just the -1 of a tower.
        const PointInt next = cell + dir;
        if (!inGrid(next) || map[next.row][next.col].value < 0) {
            return "steps from " + cellText(cell) + " into the blocked " + cellText(next);
        }
        // A diagonal step needs both cells beside it open: going from (5, 5) to (6, 6) requires
        // (5, 6) and (6, 5). Both are inside the grid because the two ends are.
        if (dir.row != 0 && dir.col != 0 &&
            (map[cell.row][next.col].value < 0 || map[next.row][cell.col].value < 0)) {
            return "cuts the corner from " + cellText(cell) + " to " + cellText(next);
        }
        cell = next;
    }
    return "loops without reaching an exit";
}

} // namespace

// Lets checkPurse tell the full lives of a new game from lives gained during one. The queue size
// is tested before its first entry is read, so an empty queue simply gives false.
bool isFreshGame(const GameLayer& layer) {
    // Not one running frame since the game started: its first wave has released nothing and its
    // timer has not moved (it returns to 0 at every release). Towers
    // may already stand (a paused game takes placements).
    const Board& board = *layer.getBoard();
    const std::vector<WaveQueue>& queue = board.getWaveQueue();
    return layer.getLives() == 20 && layer.getScore() == 0 && board.getLevel() == 1 && queue.size() == 1 &&
           queue[0].timer == 0 && queue[0].remaining == GameConfig::getInstance()->getWave(0).count;
}

std::vector<std::string> SoakChecks::check(const GameLayer& layer, bool fingerDown) {
    std::vector<std::string> faults;
    // Leaving here also keeps lastLives, so the first check of the next game still compares with
    // the value from before.
    if (layer.getMode() == 0) {
        return faults; // no game yet: the board has no maps
    }
    checkCounts(layer, faults);
    checkRoutes(layer, faults);
    checkPurse(layer, faults);
    checkRegistry(layer, fingerDown, faults);
    checkTowers(layer, faults);
    return faults;
}

// Counts the creeps anew from their components and compares the result with the count stored in
// each map cell. Differences show both ways: a count left behind by a creep that has gone, and a
// creep that was never counted.
void SoakChecks::checkCounts(const GameLayer& layer, std::vector<std::string>& faults) const {
    const Board& board = *layer.getBoard();
    // One list per line, with room for two; a board with more lines would need a larger array.
    std::array<std::vector<int>, 2> expected;
    for (int line = 0; line < board.getNumLines(); ++line) {
        expected[line].assign(ROWS * COLS, 0);
    }
    for (Entity* entity : board.getEntityManager()->getAllEntity()) {
        auto* move = entity != nullptr ? entity->getComponent<MoveComponent>() : nullptr;
        if (move == nullptr) {
            continue;
        }
        int line = -1;
        // A creep belongs to the line whose map it points to; the pointers are compared, not the
        // contents.
        for (int l = 0; l < board.getNumLines(); ++l) {
            if (board.getMap(l) == move->getMap()) {
                line = l;
            }
        }
        // Such a creep is left out of the recount, since its line or position would index outside
        // the lists. The map's own count for it may then be reported as well.
        if (line < 0 || !inGrid(move->getPos())) {
            faults.push_back(eng::format("creep %d walks a map the board does not have or leaves the grid",
                                         entity->getID()));
            continue;
        }
        expected[line][move->getPos().row * COLS + move->getPos().col] += 1;
    }
    for (int line = 0; line < board.getNumLines(); ++line) {
        MapCell** map = board.getMap(line);
        for (int row = 0; row < ROWS; ++row) {
            for (int col = 0; col < COLS; ++col) {
                const int want = expected[line][row * COLS + col];
                if (map[row][col].count != want) {
                    faults.push_back(eng::format("line %d cell (%d, %d) counts %d creeps, %d stand there",
                                                 line, row, col, map[row][col].count, want));
                }
            }
        }
    }
}

// Follows routes only from cells where the map counts creeps and from the entries; a bad direction
// on a cell no such route crosses goes unreported.
void SoakChecks::checkRoutes(const GameLayer& layer, std::vector<std::string>& faults) const {
    const Board& board = *layer.getBoard();
    GameConfig* config = GameConfig::getInstance();
    for (int line = 0; line < board.getNumLines(); ++line) {
        MapCell** map = board.getMap(line);
        for (int row = 0; row < ROWS; ++row) {
            for (int col = 0; col < COLS; ++col) {
                if (map[row][col].count > 0) {
                    std::string fault = followRoute(map, line, PointInt(row, col));
                    if (!fault.empty()) {
                        faults.push_back(eng::format("line %d: the route of the creeps at (%d, %d) %s", line,
                                                     row, col, fault.c_str()));
                    }
                }
            }
        }
        // Entries are followed even while empty, so a closed route is found before a creep sets
        // out on it.
        for (PointInt entry : config->getStartPath(line)) {
            std::string fault = followRoute(map, line, entry);
            if (!fault.empty()) {
                faults.push_back(eng::format("line %d: the route from entry %s %s", line,
                                             cellText(entry).c_str(), fault.c_str()));
            }
        }
    }
}

void SoakChecks::checkPurse(const GameLayer& layer, std::vector<std::string>& faults) {
    if (layer.getGold() < 0) {
        faults.push_back(eng::format("gold is %d", layer.getGold()));
    }
    const int lives = layer.getLives();
    // A negative lastLives means there is nothing to compare with. Going from 3 to 20 passes in a
    // fresh game, while 3 to 4 in the middle of one is a fault.
    if (lastLives >= 0 && lives > lastLives && !isFreshGame(layer)) {
        faults.push_back(eng::format("lives rose from %d to %d within a game", lastLives, lives));
    }
    // Stored after a fault too, so one rise is reported once and not on each later call.
    lastLives = lives;
}

void SoakChecks::checkRegistry(const GameLayer& layer, bool fingerDown,
                               std::vector<std::string>& faults) const {
    const EntityManager& registry = *layer.getBoard()->getEntityManager();
    const std::vector<Entity*> slots = registry.getAllEntity();
    // What makes an entity a creep here is its WaveComponent; an empty slot is not one.
    auto isCreep = [&](int id) {
        Entity* e = registry.getEntity(id);
        return e != nullptr && e->getComponent<WaveComponent>() != nullptr;
    };
    // A target id may name a slot emptied this frame (the systems look every id up again), but
    // never an entity that is not a creep: that is an id freed and handed to a tower.
    auto checkTarget = [&](int holder, int id) {
        // A negative id means no target, and an empty slot is accepted, so only an occupied slot
        // without a creep is a fault.
        if (id >= 0 && registry.getEntity(id) != nullptr && !isCreep(id)) {
            faults.push_back(eng::format("tower %d aims at entity %d, which is not a creep", holder, id));
        }
    };
    for (size_t i = 0; i < slots.size(); ++i) {
        Entity* entity = slots[i];
        if (entity == nullptr) {
            continue;
        }
        // An entity's id is its index in the registry: slot 7 must hold entity 7, or lookups by id
        // would find the wrong one.
        if (entity->getID() != static_cast<int>(i)) {
            faults.push_back(eng::format("slot %zu holds entity %d", i, entity->getID()));
        }
        if (auto* gun = entity->getComponent<GunComponent>()) {
            checkTarget(entity->getID(), gun->getEidTarget());
        }
        // A swarm keeps a target for each bullet, so every one is looked at.
        if (auto* swarm = entity->getComponent<SwarmComponent>()) {
            for (size_t m = 0; m < swarm->getBulletsSize(); ++m) {
                checkTarget(entity->getID(), swarm->getEidTarget(m));
            }
        }
    }
    // Between touches the selection is nothing or a standing tower: creeps are let go when the
    // finger lifts, and selling or a new game clears a tower's selection.
    const int selected = layer.getEntitySelected();
    // Either sign of a touch, the caller's flag or the layer's own, suspends this check, because a
    // creep may be selected while the finger is down.
    if (!fingerDown && !GameLayerParts(&layer).isTouching() && selected != -1) {
        Entity* entity = registry.getEntity(selected);
        if (entity == nullptr || entity->getComponent<TowerComponent>() == nullptr) {
            faults.push_back(eng::format("the selection %d is not a standing tower", selected));
        }
    }
}

// First notes which tower covers each cell, then requires every line's map to mark exactly those
// cells with -1.
void SoakChecks::checkTowers(const GameLayer& layer, std::vector<std::string>& faults) const {
    const Board& board = *layer.getBoard();
    std::vector<int> owner(ROWS * COLS, -1);
    for (Entity* entity : board.getEntityManager()->getAllEntity()) {
        auto* tower = entity != nullptr ? entity->getComponent<TowerComponent>() : nullptr;
        if (tower == nullptr) {
            continue;
        }
        const int row = tower->getRow(), col = tower->getCol();
        // The limits leave room for the second row and column of a tower: row 22 and column 26
        // reach row 23 and column 27. A tower outside them claims no cells, so its marks can also
        // be reported below as having no tower.
        if (row < 2 || row > 22 || col < 2 || col > 26) {
            faults.push_back(
                eng::format("tower %d stands at (%d, %d), outside the interior", entity->getID(), row, col));
            continue;
        }
        // A tower covers two by two cells from its own position: one at (4, 6) takes (4, 6), (4,
        // 7), (5, 6) and (5, 7).
        for (int r = row; r <= row + 1; ++r) {
            for (int c = col; c <= col + 1; ++c) {
                int& cellOwner = owner[r * COLS + c];
                if (cellOwner != -1) {
                    faults.push_back(eng::format("towers %d and %d both cover (%d, %d)", cellOwner,
                                                 entity->getID(), r, c));
                }
                // The later tower takes the cell over, so a third one on it is reported against
                // the second.
                cellOwner = entity->getID();
            }
        }
    }
    for (int line = 0; line < board.getNumLines(); ++line) {
        MapCell** map = board.getMap(line);
        for (int row = 0; row < ROWS; ++row) {
            for (int col = 0; col < COLS; ++col) {
                const bool covered = owner[row * COLS + col] != -1;
                const int value = map[row][col].value;
                // Only -1 stands for a tower. An uncovered cell may hold any other value,
                // including other negative ones, without a fault.
                if (covered && value != -1) {
                    faults.push_back(eng::format("line %d cell (%d, %d) under tower %d has value %d", line,
                                                 row, col, owner[row * COLS + col], value));
                } else if (!covered && value == -1) {
                    faults.push_back(eng::format("line %d cell (%d, %d) is marked as tower with none on it",
                                                 line, row, col));
                }
            }
        }
    }
}
