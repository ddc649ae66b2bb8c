#include "ecs/MoveComponent.h"

#include <cassert>

#include "model/GameConfig.h"
#include "model/GridMap.h"

MoveComponent::MoveComponent(MapCell** map, int kind, PointInt pos, float speed)
    : Component(TYPE), map(map), type(kind), pos(pos), speed(speed), posTarget(GameConfig::pointToPos(pos)) {
    assert(pos.row >= 0 && pos.row < GridMap::ROWS && pos.col >= 0 && pos.col < GridMap::COLS &&
           "a creep starts on the grid");
    if (map) {
        map[pos.row][pos.col].count += 1;
    }
}
