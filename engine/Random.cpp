#include "engine/Random.h"

#include <cmath>
#include <random>
#include <sstream>

namespace eng {

namespace {
// mt19937 and our own mapping to ranges: the standard distributions differ between libraries,
// and a seeded run must replay the same way everywhere.
std::mt19937_64& generator() {
    static std::mt19937_64 g(0x5eed5eedULL);
    return g;
}
} // namespace

void seedRandom(uint64_t seed) {
    generator().seed(seed);
}

int randomInt(int min, int max) {
    if (min >= max) {
        return min;
    }
    uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(max) - min) + 1;
    // Rejection sampling keeps the draw exactly uniform.
    uint64_t limit = UINT64_MAX - UINT64_MAX % span;
    uint64_t v;
    do {
        v = generator()();
    } while (v >= limit);
    return static_cast<int>(static_cast<int64_t>(min) + static_cast<int64_t>(v % span));
}

float rand01() {
    // 24 random bits: every value is exactly representable and below 1.
    return static_cast<float>(generator()() >> 40) * (1.0f / 16777216.0f);
}

float randomFloat(float min, float max) {
    float value = min + (max - min) * rand01();
    // Rounding can land on max itself when max - min is small against min's magnitude.
    if (value >= max && min < max) {
        value = std::nextafter(max, min);
    }
    return value;
}

std::string randomState() {
    // The standard text form of the engine: exact, and read back the same by the same library.
    std::ostringstream out;
    out << generator();
    return out.str();
}

bool setRandomState(std::string_view state) {
    std::istringstream in{std::string(state)};
    std::mt19937_64 restored;
    in >> restored;
    if (in.fail()) {
        return false;
    }
    in >> std::ws;
    if (!in.eof()) {
        return false; // trailing bytes: not a text this generator wrote
    }
    generator() = restored;
    return true;
}

} // namespace eng
