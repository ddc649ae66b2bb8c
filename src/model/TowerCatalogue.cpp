/*
 * Joins two tables into one tower record: the numbers come from a constant grid indexed by type
 * and level, the names and target from the type's TowerKind row. Both tables are indexed by the
 * same type number, so their rows must stay in the same order. Each call builds a fresh value and
 * changes no shared state.
 */
#include "model/TowerCatalogue.h"

#include <cassert>

#include "model/TowerKind.h"

namespace {

// The rows below fill these fields by position, and all are int, so reordering them would still
// compile while swapping statistics.
struct TowerStats {
    int cost, range, damage, splash, slow, stun;
};

// A row left short would be filled with zeros without an error.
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
    assert(type >= 0 && type < TYPES && level >= 0 && level < LEVELS);
    const TowerStats& stats = STATS[type][level];
    Tower tower;
    const TowerKind& kind = TowerKind::of(type);
    // Only level 5 takes the special name: entry(0, 4) is "Pellet Tower" with damage 160, entry(0,
    // 5) "Sniper Tower" with damage 400.
    tower.name = level == LEVEL_MAX ? kind.specialName : kind.name;
    tower.cost = stats.cost;
    tower.range = stats.range;
    tower.damage = stats.damage;
    tower.splash = stats.splash;
    tower.slow = stats.slow;
    tower.stun = stats.stun;
    tower.target = kind.target;
    return tower;
}
