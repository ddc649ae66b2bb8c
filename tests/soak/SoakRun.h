#pragma once
// What every soak case shares about a run: its length from the environment and its frame times.

#include <cmath>
#include <cstdlib>
#include <random>

namespace soak {

// A non-negative whole number from the environment, or fallback when it is unset or not one.
inline long long envNumber(const char* name, long long fallback) {
    const char* text = std::getenv(name);
    if (text == nullptr || *text == '\0') {
        return fallback;
    }
    char* end = nullptr;
    long long value = std::strtoll(text, &end, 10);
    return end != text && *end == '\0' && value >= 0 ? value : fallback;
}

// Half the frames log-uniform from 1 ms to 0.5 s (many short ones), half uniform (many long ones).
inline float frameTime(std::mt19937_64& random) {
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    if (unit(random) < 0.5f) {
        return 0.001f * std::pow(500.0f, unit(random));
    }
    return 0.001f + 0.499f * unit(random);
}

} // namespace soak
