/*
 * Picks a flyer's fixed step from its spawn point and carries its flight state to and from a saved
 * game. Restore needs a component already built on the saved cell, because it compares that cell
 * instead of loading it. The other fields change together, and only if the whole record was read
 * and passed its checks.
 */
#include "ecs/FlyComponent.h"

#include <cmath>

#include "ecs/NodeState.h"
#include "engine/ByteStream.h"
#include "model/GameConfig.h"

FlyComponent::FlyComponent(eng::Vec2 spawn, PointInt pos, float speed)
    : Component(TYPE), pos(pos), speed(speed), posTarget(GameConfig::pointToPos(pos)) {
    float across = std::fabs(posTarget.x - spawn.x);
    float upDown = std::fabs(posTarget.y - spawn.y);
    // A spawn 80 to the side and 10 above gives (0, 1); 30 and 30 is a tie and gives (-1, 0).
    dir = across > upDown ? PointInt(0, 1) : PointInt(-1, 0);
}

void FlyComponent::save(eng::ByteWriter& out) const {
    out.i32(pos.row);
    out.i32(pos.col);
    out.i32(dir.row);
    out.i32(dir.col);
    out.f32(speed);
    out.u8(static_cast<uint8_t>(state));
    out.f32(posTarget.x);
    out.f32(posTarget.y);
}

void FlyComponent::restore(eng::ByteReader& in) {
    PointInt cell;
    cell.row = in.i32();
    cell.col = in.i32();
    in.expect(cell == pos, "flyer's cell differs from the one it was built on");
    PointInt step;
    step.row = in.i32();
    step.col = in.i32();
    // Flyers cross the grid rightwards or downwards only.
    in.expect(step == PointInt(0, 1) || step == PointInt(-1, 0), "flyer's direction unknown");
    float s = in.f32();
    uint8_t st = in.u8();
    in.expect(st <= FLY_LEAVING, "flyer's state unknown");
    float x = in.f32();
    float y = in.f32();
    if (in.ok()) {
        dir = step;
        speed = s;
        state = static_cast<FlyState>(st);
        posTarget = eng::Vec2(x, y);
    }
}
