/*
 * Saves a tower's type, level and cell, and on restore checks type and cell against the tower
 * already built, taking over just the level.
 */
#include "ecs/TowerComponent.h"

#include "engine/ByteStream.h"
#include "model/GameConfig.h"

bool TowerComponent::isMaxLevel() const {
    return level >= GameConfig::getLevelMax();
}

void TowerComponent::save(eng::ByteWriter& out) const {
    out.i32(weapon);
    out.i32(level);
    out.i32(row);
    out.i32(col);
}

void TowerComponent::restore(eng::ByteReader& in) {
    in.expect(in.i32() == weapon, "tower type differs from the one built");
    int l = in.intIn(0, GameConfig::getLevelMax(), "tower level");
    // A row mismatch leaves col unread, but the record is refused by then.
    in.expect(in.i32() == row && in.i32() == col, "tower cell differs from the one built");
    if (in.ok()) {
        level = l;
    }
}
