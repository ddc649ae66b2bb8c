/*
 * Writes the creep's wave record field by field and reads it back in the same order, into a local
 * copy that replaces the creep's own once every check has passed.
 */
#include "ecs/WaveComponent.h"

#include "engine/ByteStream.h"

namespace {
// More pieces than any catalogue wave splits into would only flood the board.
constexpr int MAX_SPAWN = 8;
} // namespace

void WaveComponent::save(eng::ByteWriter& out) const {
    out.i32(wave.kind);
    out.i32(wave.count);
    out.i32(wave.gold);
    out.i32(wave.health);
    out.f32(wave.speed);
    out.boolean(wave.flying);
    out.boolean(wave.immune);
    out.i32(wave.spawn);
    out.f32(wave.interval);
    out.boolean(piece);
}

void WaveComponent::restore(eng::ByteReader& in) {
    Wave w;
    w.kind = in.intIn(WAVE_NORMAL, WAVE_FLYING, "creep kind");
    w.count = in.intIn(0, INT32_MAX, "wave size");
    w.gold = in.intIn(0, INT32_MAX, "creep gold");
    w.health = in.intIn(1, INT32_MAX, "wave health");
    w.speed = in.f32();
    w.flying = in.boolean();
    w.immune = in.boolean();
    // Starts at 1, not 0: removeSpawn() leaves 1 for a creep that will not split.
    w.spawn = in.intIn(1, MAX_SPAWN, "split count");
    w.interval = in.f32();
    // Set at construction, so the saved flag is compared and not assigned.
    bool p = in.boolean();
    in.expect(p == piece, "split piece differs from the creep built");
    if (in.ok()) {
        wave = w;
    }
}
