// A whole Medium game's effects, as the game asked for them frame by frame, mixed offline through
// the mixer the device uses with the effects decoded as the game decodes them: at normal speed and
// at 4x fast forward (four frames' effects start in each block) the mix stays under full scale,
// a crowded late level barely needs the master to turn down, and no play loses its voice to
// another effect.

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/Director.h"
#include "engine/EffectMixer.h"
#include "engine/MixerAudioBackend.h"

#include "board/Board.h"
#include "game/GameLayer.h"
#include "autoplay/AutoPlayer.h"
#include "support/PlayedEffects.h"
#include "support/TestHost.h"

namespace {

constexpr float DT = 1.0f / 30.0f;
constexpr int RATE = 44100;
constexpr size_t FRAMES_PER_TICK = RATE / 30;
// From this level on the board is full of upgraded towers and the waves are long.
constexpr int LATE_LEVEL = 40;

struct Tick {
    int level;
    std::vector<std::string> effects;
};

struct MixResult {
    eng::EffectMixer::Stats stats;
    int peak = 0;              // of the output, in 16-bit steps
    size_t lateFrames = 0;     // mixed frames from LATE_LEVEL on
    int lateLimitedFrames = 0; // of them, turned down by the master
    float lateLoudestMix = 0;  // the highest sum there before the master
};

// Mixes the game's ticks, speed of them starting in each block of one tick's length.
MixResult mixOffline(const std::vector<Tick>& ticks, int speed, eng::MixerAudioBackend& decoder) {
    eng::EffectMixer mixer(RATE);
    MixResult result;
    std::vector<int16_t> block(2 * FRAMES_PER_TICK);
    for (size_t at = 0; at < ticks.size(); at += static_cast<size_t>(speed)) {
        for (size_t i = at; i < std::min(ticks.size(), at + static_cast<size_t>(speed)); ++i) {
            for (const std::string& name : ticks[i].effects) {
                mixer.start(decoder.getDecodedEffect(name), false, 0.0f, 1.0f);
            }
        }
        const int limitedBefore = mixer.getStats().limitedFrames;
        mixer.mix(block.data(), FRAMES_PER_TICK);
        for (int16_t s : block) {
            result.peak = std::max(result.peak, std::abs(static_cast<int>(s)));
        }
        if (ticks[at].level >= LATE_LEVEL) {
            result.lateFrames += FRAMES_PER_TICK;
            result.lateLimitedFrames += mixer.getStats().limitedFrames - limitedBefore;
            result.lateLoudestMix = std::max(result.lateLoudestMix, mixer.getStats().lastBlockLoudest);
        }
    }
    result.stats = mixer.getStats();
    return result;
}

TEST(CrowdedMix, AMediumGameMixesUnderFullScaleAtEverySpeed) {
    VELTRANE_START_HOST(app);
    AutoPlayer player(app.host(), 2);
    // Only the effects matter here; drawing would take most of the time.
    eng::Director::getInstance()->setRenderingEnabled(false);
    testsupport::takePlays();
    std::vector<Tick> ticks;
    std::map<std::string, int> plays;
    bool running = true;
    while (running && ticks.size() < 60000) {
        running = player.step(DT);
        GameLayer* layer = AutoPlayer::findGameLayer();
        Tick tick{layer != nullptr ? layer->getBoard()->getLevel() : 0, {}};
        for (const eng::RecordingAudioBackend::Play& play : testsupport::takePlays()) {
            tick.effects.push_back(play.name);
            ++plays[play.name];
        }
        ticks.push_back(std::move(tick));
    }
    ASSERT_GE(player.summary().level, LATE_LEVEL + 2) << "the player never reached a late level";
    ASSERT_GT(plays["sound/sound_11.mp3"], 500) << "a crowd of kills to mix";

    eng::MixerAudioBackend decoder;
    for (const auto& [name, count] : plays) {
        ASSERT_NE(decoder.getDecodedEffect(name), nullptr) << name;
    }
    const int ceiling = static_cast<int>(std::lround(eng::EffectMixer::CEILING * 32767.0f));
    for (int speed : {1, 2, 4}) {
        SCOPED_TRACE("speed " + std::to_string(speed));
        const MixResult r = mixOffline(ticks, speed, decoder);
        std::printf("speed %d: %d plays, %d merged, %d replaced, %d cut; output peak %.1f dBFS; "
                    "before the master: loudest %.1f dBFS, late loudest %.1f dBFS, late limited %.3f %%\n",
                    speed, r.stats.started, r.stats.merged, r.stats.replaced, r.stats.cut,
                    20 * std::log10(r.peak / 32768.0), 20 * std::log10(r.stats.loudestMix),
                    20 * std::log10(r.lateLoudestMix), 100.0 * r.lateLimitedFrames / r.lateFrames);
        EXPECT_LE(r.peak, ceiling);
        EXPECT_EQ(r.stats.cut, 0) << "a play lost its voice to another effect";
        EXPECT_LT(r.lateLimitedFrames, r.lateFrames / 1000) << "the levels leave the master little to do";
    }
}

} // namespace
