/*
 * Keeps the tower statistics in constant tables and joins them into one Tower per request. The
 * number rows are indexed by type and level, while names and target classes sit in separate tables
 * indexed by type alone, so all the tables must list the types in the same order. Each call builds
 * a fresh value and nothing is stored between calls.
 */
#include "model/TowerCatalogue.h"

#include <cassert>

namespace {

struct TowerStats {
    int cost, range, damage, splash, slow, stun;
};

// Names of the base tower (levels 0 to 4) and of the special tower at the last level.
constexpr const char* BASE_NAMES[TowerCatalogue::TYPES] = {"Pellet Tower", "Squirt Tower", "Dart Tower",
                                                           "Swarm Tower",  "Frost Tower",  "Bash Tower"};
constexpr const char* SPECIAL_NAMES[TowerCatalogue::TYPES] = {
    "Sniper Tower", "Typhoon Tower", "ICBM Tower", "Storm Tower", "Blizzard Tower", "Quake Tower"};
// 0 ground only, 1 flying only, 2 any; one value for every level of a type.
constexpr int TARGETS[TowerCatalogue::TYPES] = {2, 2, 0, 1, 2, 0};

// Costs are totals, not steps: a Pellet is listed at 10 for level 1 and 20 for level 2, so the
// step between them is 20 - 10 = 10.
constexpr TowerStats STATS[TowerCatalogue::TYPES][TowerCatalogue::LEVELS] = {
    // Pellet
    {{5, 180, 10, 0, 0, 0},
     {10, 180, 20, 0, 0, 0},
     {20, 180, 40, 0, 0, 0},
     {40, 180, 80, 0, 0, 0},
     {80, 180, 160, 0, 0, 0},
     {200, 240, 400, 0, 0, 0}},
    // Squirt
    {{15, 210, 5, 0, 0, 0},
     {27, 210, 10, 0, 0, 0},
     {50, 210, 18, 0, 0, 0},
     {85, 210, 34, 0, 0, 0},
     {160, 210, 65, 0, 0, 0},
     {450, 270, 320, 0, 0, 0}},
    // Dart
    {{20, 270, 10, 35, 0, 0},
     {35, 300, 20, 40, 0, 0},
     {70, 330, 40, 45, 0, 0},
     {130, 330, 80, 55, 0, 0},
     {240, 390, 160, 60, 0, 0},
     {400, 420, 300, 65, 0, 0}},
    // Swarm
    {{50, 180, 20, 0, 0, 0},
     {80, 180, 40, 0, 0, 0},
     {130, 195, 80, 5, 0, 0},
     {205, 195, 160, 10, 0, 0},
     {330, 210, 320, 15, 0, 0},
     {640, 225, 480, 20, 0, 0}},
    // Frost
    {{50, 150, 10, 35, 15, 0},
     {75, 150, 15, 35, 20, 0},
     {100, 150, 20, 40, 25, 0},
     {125, 150, 25, 45, 30, 0},
     {150, 150, 30, 50, 35, 0},
     {200, 225, 40, 50, 40, 0}},
    // Bash
    {{30, 120, 15, 40, 0, 4},
     {55, 120, 27, 40, 0, 7},
     {90, 120, 50, 40, 0, 10},
     {160, 120, 90, 40, 0, 13},
     {280, 120, 160, 40, 0, 15},
     {490, 120, 285, 40, 0, 17}},
};

} // namespace

Tower TowerCatalogue::entry(int type, int level) {
    // With NDEBUG defined this check compiles to nothing, and keeping both indices in 0 to 5 rests
    // with the caller.
    assert(type >= 0 && type < TYPES && level >= 0 && level < LEVELS);
    const TowerStats& stats = STATS[type][level];
    Tower tower;
    // Level 5 switches tables: type 0 is Pellet Tower at levels 0 to 4 and Sniper Tower at 5.
    tower.name = level == LEVEL_MAX ? SPECIAL_NAMES[type] : BASE_NAMES[type];
    tower.cost = stats.cost;
    tower.range = stats.range;
    tower.damage = stats.damage;
    tower.splash = stats.splash;
    tower.slow = stats.slow;
    tower.stun = stats.stun;
    tower.target = TARGETS[type];
    return tower;
}
