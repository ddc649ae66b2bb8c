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

// The generator's whole state for a saved game, the same bytes on every platform and library: its
// 312 words, then the position of the next word to use (0 to 312), each little-endian (8 bytes a
// word, 4 for the position). setRandomState with it continues the same sequence of draws; false
// (the generator unchanged) for bytes that are not such a state.
std::string randomState();
[[nodiscard]] bool setRandomState(std::string_view state);
// The state in the text form a standard std::mt19937_64 prints, as older saved games kept it:
// GNU's (313 numbers) or LLVM's (312). False, the generator unchanged, for anything else.
[[nodiscard]] bool setRandomStateFromText(std::string_view text);

} // namespace eng
