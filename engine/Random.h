#pragma once
// The one random generator of the process. Every random draw of the game goes through it, so a
// seeded run is reproducible frame for frame.

#include <cstdint>
#include <string>
#include <string_view>

namespace eng {

void seedRandom(uint64_t seed);
// Uniform integer in [min, max], both included; min > max returns min.
int randomInt(int min, int max);
// Uniform float in [min, max).
float randomFloat(float min, float max);
// Uniform float in [0, 1).
float rand01();

// The generator's whole state as text, for a saved game; setRandomState with it continues the
// same sequence of draws. False (the generator unchanged) for a text that is not such a state.
std::string randomState();
[[nodiscard]] bool setRandomState(std::string_view state);

} // namespace eng
