#pragma once
// What the built-in player knows of the six tower types beyond the catalogue: their type numbers
// by name, and how often each strikes, from the firing parameters the tower factories give them.
// A projectile tower reloads for its period times its ticks (whole frames, the first one counted
// after the hit), then its shot flies to the target, at its range per period; the player reckons
// with a target half the range away, so the flight takes half a period at every level. A missile
// tower's four missiles do the same each on its own. A bash tower reloads, then its wave grows
// for a fifth of a second. Kept in one place so the player's damage rates and its anti-air
// arithmetic agree.

namespace tower_fire {

inline constexpr int PELLET = 0;
inline constexpr int SQUIRT = 1;
inline constexpr int DART = 2;
inline constexpr int SWARM = 3;
inline constexpr int FROST = 4;
inline constexpr int BASH = 5;

inline constexpr int SWARM_MISSILES = 4;

// The factories' reload period (seconds) and ticks per shot; a bash tower's reload and wave time.
struct Firing {
    double period;
    int ticks;
};
inline constexpr Firing FIRING[] = {{0.45, 3}, {0.35, 1}, {1.3, 1}, {0.5, 2}, {0.45, 3}, {1.8, 1}};
inline constexpr double BASH_WAVE = 0.2;

// Seconds from one strike of a tower (one missile's, for a missile tower) to the next against a
// target that stays half its range away, with frames of dt seconds: the reload, the flight, and
// the frame the hit takes; a bash tower's reload is seen one frame late and its wave takes whole
// frames too.
inline constexpr double shotCycle(int type, double dt = 1.0 / 30) {
    const Firing f = FIRING[type];
    if (type == BASH) {
        return f.period + BASH_WAVE + 3 * dt;
    }
    return f.period * f.ticks + f.period / 2 + dt;
}

} // namespace tower_fire
