#include "engine/Random.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <vector>

namespace eng {

namespace {

// The 64-bit Mersenne Twister (the same numbers as std::mt19937_64), written out here so that its
// state can be saved as plain words: the standard engine's text form differs between C++
// libraries, and a game saved by one build must load in every other.
class Twister {
  public:
    static constexpr size_t N = 312;
    static constexpr size_t M = 156;

    explicit Twister(uint64_t seed) { this->seed(seed); }

    void seed(uint64_t value) {
        words[0] = value;
        for (size_t i = 1; i < N; ++i) {
            words[i] = 6364136223846793005ULL * (words[i - 1] ^ (words[i - 1] >> 62)) + i;
        }
        position = N;
    }

    uint64_t next() {
        if (position >= N) {
            twist();
        }
        uint64_t z = words[position++];
        z ^= (z >> 29) & 0x5555555555555555ULL;
        z ^= (z << 17) & 0x71D67FFFEDA60000ULL;
        z ^= (z << 37) & 0xFFF7EEE000000000ULL;
        z ^= z >> 43;
        return z;
    }

    std::array<uint64_t, N> words{};
    size_t position = N; // the next word to temper; N: a twist comes first

  private:
    void twist() {
        constexpr uint64_t UPPER = ~0ULL << 31;
        constexpr uint64_t LOWER = ~UPPER;
        for (size_t i = 0; i < N; ++i) {
            const uint64_t y = (words[i] & UPPER) | (words[(i + 1) % N] & LOWER);
            words[i] = words[(i + M) % N] ^ (y >> 1) ^ ((y & 1) != 0 ? 0xB5026F5AA96619E9ULL : 0);
        }
        position = 0;
    }
};

Twister& generator() {
    static Twister g(0x5eed5eedULL);
    return g;
}

constexpr size_t STATE_BYTES = Twister::N * 8 + 4;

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
        v = generator().next();
    } while (v >= limit);
    return static_cast<int>(static_cast<int64_t>(min) + static_cast<int64_t>(v % span));
}

float rand01() {
    // 24 random bits: every value is exactly representable and below 1.
    return static_cast<float>(generator().next() >> 40) * (1.0f / 16777216.0f);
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
    const Twister& g = generator();
    std::string out;
    out.reserve(STATE_BYTES);
    auto put = [&out](uint64_t value, int bytes) {
        for (int i = 0; i < bytes; ++i) {
            out.push_back(static_cast<char>((value >> (8 * i)) & 0xff));
        }
    };
    for (uint64_t word : g.words) {
        put(word, 8);
    }
    put(g.position, 4);
    return out;
}

bool setRandomState(std::string_view state) {
    if (state.size() != STATE_BYTES) {
        return false;
    }
    auto get = [&state](size_t at, int bytes) {
        uint64_t value = 0;
        for (int i = 0; i < bytes; ++i) {
            value |= static_cast<uint64_t>(static_cast<unsigned char>(state[at + i])) << (8 * i);
        }
        return value;
    };
    Twister restored(0);
    for (size_t i = 0; i < Twister::N; ++i) {
        restored.words[i] = get(i * 8, 8);
    }
    const uint64_t position = get(Twister::N * 8, 4);
    if (position > Twister::N) {
        return false;
    }
    restored.position = static_cast<size_t>(position);
    generator() = restored;
    return true;
}

bool setRandomStateFromText(std::string_view text) {
    std::vector<uint64_t> numbers;
    const char* cursor = text.data();
    const char* end = text.data() + text.size();
    for (;;) {
        while (cursor != end && *cursor == ' ') {
            ++cursor;
        }
        if (cursor == end) {
            break;
        }
        uint64_t value = 0;
        auto [after, error] = std::from_chars(cursor, end, value);
        if (error != std::errc() || numbers.size() > Twister::N) {
            return false;
        }
        numbers.push_back(value);
        cursor = after;
    }
    Twister restored(0);
    if (numbers.size() == Twister::N + 1 && numbers.back() <= Twister::N) {
        // GNU's form: the words as they lie, then the position of the next one.
        std::copy(numbers.begin(), numbers.end() - 1, restored.words.begin());
        restored.position = static_cast<size_t>(numbers.back());
    } else if (numbers.size() == Twister::N) {
        // LLVM's form: the words from the next one on, wrapping round. That engine twists one
        // word at a time as it draws, so these are the words before a whole twist.
        std::copy(numbers.begin(), numbers.end(), restored.words.begin());
        restored.position = Twister::N;
    } else {
        return false;
    }
    generator() = restored;
    return true;
}

} // namespace eng
