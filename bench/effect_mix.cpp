// The effect mixer's work on the audio thread: one device block (1024 frames) with every voice
// busy, the worst a crowded level asks of it. realtime_x is how many times faster than the
// device plays the mixer fills a block; below 1 the sound would stutter.

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "engine/EffectMixer.h"

namespace {

constexpr int RATE = 44100;
constexpr size_t BLOCK = 1024;

void BM_EffectMixFullVoices(benchmark::State& state) {
    // Long, loud effects so every voice stays busy and the master has to work too.
    std::vector<eng::EffectSamples> effects(eng::EffectMixer::VOICES);
    for (size_t e = 0; e < effects.size(); ++e) {
        effects[e].frames.resize(2 * static_cast<size_t>(RATE) * 10);
        for (size_t i = 0; i < effects[e].frameCount(); ++i) {
            const auto s = static_cast<int16_t>(12000 * std::sin(0.01 * static_cast<double>((e + 1) * i)));
            effects[e].frames[2 * i] = s;
            effects[e].frames[2 * i + 1] = s;
        }
    }
    eng::EffectMixer mixer(RATE);
    for (const eng::EffectSamples& effect : effects) {
        mixer.start(&effect, true, 0.0f, 1.0f);
    }
    std::vector<int16_t> out(2 * BLOCK);
    for (auto _ : state) {
        mixer.mix(out.data(), BLOCK);
        benchmark::DoNotOptimize(out.data());
    }
    state.counters["realtime_x"] =
        benchmark::Counter(static_cast<double>(BLOCK) / RATE * static_cast<double>(state.iterations()),
                           benchmark::Counter::kIsRate);
}
BENCHMARK(BM_EffectMixFullVoices);

} // namespace

BENCHMARK_MAIN();
