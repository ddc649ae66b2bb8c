#pragma once
// What the built-in player knows of the six tower types beyond the catalogue: their type numbers
// by name, and how often each strikes, from the firing parameters the tower factories give them.
// A projectile tower reloads for its period times its ticks (whole frames, the first one counted
// after the hit), then its shot flies to the target, at its range per period; the player reckons
// with a target half the range away, so the flight takes half a period at every level. A missile
// tower's four missiles do the same each on its own. A bash tower reloads, then its wave grows
// for a fifth of a second. Kept in one place so the player's damage rates and its anti-air
// arithmetic agree.

#include <cmath>

#include "model/TowerKind.h"

namespace tower_fire {

inline constexpr int PELLET = 0;
inline constexpr int SQUIRT = 1;
inline constexpr int DART = 2;
inline constexpr int SWARM = 3;
inline constexpr int FROST = 4;
inline constexpr int BASH = 5;

// The firing of a type as the factories build it (model/TowerKind): a gun's or missile tower's
// reload period (seconds) and ticks per shot; a bash tower's reload and wave time. The row's
// single-precision figures are read to the microsecond, the precision they are written in.
struct Firing {
    double period;
    double ticks;
};
inline double microseconds(float seconds) {
    return std::round(static_cast<double>(seconds) * 1e6) / 1e6;
}
inline Firing firing(int type) {
    const TowerKind& kind = TowerKind::of(type);
    if (kind.firing == TowerFiring::BASH) {
        return {microseconds(kind.ticks), 1};
    }
    return {microseconds(kind.reload), microseconds(kind.ticks)};
}
inline double bashWave() {
    return microseconds(TowerKind::of(BASH).reload);
}
// A missile tower's volley.
inline int swarmMissiles() {
    return TowerKind::of(SWARM).projectiles;
}

// Seconds from one strike of a tower (one missile's, for a missile tower) to the next against a
// target that stays half its range away, with frames of dt seconds: the reload, the flight, and
// the frame the hit takes; a bash tower's reload is seen one frame late and its wave takes whole
// frames too.
inline double shotCycle(int type, double dt = 1.0 / 30) {
    const Firing f = firing(type);
    if (type == BASH) {
        return f.period + bashWave() + 3 * dt;
    }
    return f.period * f.ticks + f.period / 2 + dt;
}

} // namespace tower_fire
