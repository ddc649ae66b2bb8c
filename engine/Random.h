#pragma once
// The one random generator of the process. Every random draw of the game goes through it, so a
// seeded run is reproducible frame for frame.

#include <cstdint>

namespace eng {

void seedRandom(uint64_t seed);
// Uniform integer in [min, max], both included; min > max returns min.
int randomInt(int min, int max);
// Uniform float in [min, max).
float randomFloat(float min, float max);
// Uniform float in [0, 1).
float rand01();

} // namespace eng
