#pragma once
// What the built-in player knows of the six tower types beyond the catalogue: their type numbers
// by name, and how often each fires. A shot cycle is the reload (the factory's reload period
// times its ticks) and about half a range of flight; a missile tower fires its four missiles
// together; a bash tower strikes every creep around it once per wave. Kept in one place so the
// player's damage rates and its anti-air arithmetic agree.

namespace tower_fire {

inline constexpr int PELLET = 0;
inline constexpr int SQUIRT = 1;
inline constexpr int DART = 2;
inline constexpr int SWARM = 3;
inline constexpr int FROST = 4;
inline constexpr int BASH = 5;

// Seconds from one shot to the next.
inline constexpr double PELLET_CYCLE = 1.6;
inline constexpr double SQUIRT_CYCLE = 0.6;
inline constexpr double DART_CYCLE = 2.1;
inline constexpr double SWARM_CYCLE = 1.35;
inline constexpr double FROST_CYCLE = 1.6;
inline constexpr double BASH_CYCLE = 2.07;
inline constexpr int SWARM_MISSILES = 4;

} // namespace tower_fire
