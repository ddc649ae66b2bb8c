#include "ecs/MoveComponent.h"

#include <cassert>

#include "ecs/NodeState.h"
#include "engine/ByteStream.h"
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

void MoveComponent::save(eng::ByteWriter& out) const {
    out.i32(type);
    out.i32(pos.row);
    out.i32(pos.col);
    out.f32(speed);
    out.u8(static_cast<uint8_t>(state));
    out.f32(posTarget.x);
    out.f32(posTarget.y);
}

void MoveComponent::restore(eng::ByteReader& in) {
    // The factory counted the creep into the cell it was built on; the board's saved maps
    // replace every count afterwards, so the cell here must be that one.
    in.expect(in.i32() == type, "walking creep's path kind differs from its line");
    PointInt cell;
    cell.row = in.i32();
    cell.col = in.i32();
    in.expect(cell == pos, "walking creep's cell differs from the one it was built on");
    float s = in.f32();
    uint8_t st = in.u8();
    in.expect(st <= MOVE_LEAVING, "walking creep's state unknown");
    float x = in.f32();
    float y = in.f32();
    if (in.ok()) {
        speed = s;
        state = static_cast<MoveState>(st);
        posTarget = eng::Vec2(x, y);
    }
}
