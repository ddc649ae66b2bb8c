// What the player hears when many effects start: repeats of one effect in one block play once,
// a crowd is turned down instead of clipping, a full set of voices gives up the play nearest its
// end, and one busy shot cannot take every voice.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "engine/EffectMixer.h"

namespace {

using eng::EffectMixer;
using eng::EffectSamples;

// Lengths below count frames, and a frame is a left and a right sample side by side, so frame n
// sits at out[2 * n] and out[2 * n + 1]. At RATE a second of sound is RATE frames, and a BLOCK of
// 1024 lasts about 23 ms.
constexpr int RATE = 44100;
constexpr int BLOCK = 1024;

// frames of one constant value on both sides (a constant shows each voice's share of the sum).
EffectSamples constant(int16_t value, size_t frames) {
    EffectSamples effect;
    effect.frames.assign(frames * 2, value);
    return effect;
}

// Each call advances the mixer by that many frames and ends the current block, so the tests use it
// both to read sound and to let time pass between two starts.
std::vector<int16_t> mixFrames(EffectMixer& mixer, size_t frames) {
    std::vector<int16_t> out(frames * 2);
    mixer.mix(out.data(), frames);
    return out;
}

int peakOf(const std::vector<int16_t>& out) {
    int peak = 0;
    for (int16_t s : out) {
        // The magnitude is taken in int because that of -32768 is 32768, which int16_t cannot
        // hold.
        peak = std::max(peak, std::abs(static_cast<int>(s)));
    }
    return peak;
}

TEST(EffectMixer, RepeatsOfOneEffectInOneBlockPlayOnceAtTheLoudestGain) {
    const EffectSamples shot = constant(4000, 500);
    EffectMixer once(RATE);
    once.start(&shot, false, 0.0f, 1.0f);
    const std::vector<int16_t> alone = mixFrames(once, BLOCK);

    EffectMixer crowd(RATE);
    // The quietest start comes first, so a mixer that kept the first gain instead of the loudest
    // would give half the level and fail the comparison with the single play.
    crowd.start(&shot, false, 0.0f, 0.5f);
    for (int i = 0; i < 4; ++i) {
        crowd.start(&shot, false, 0.0f, 1.0f);
    }
    EXPECT_EQ(mixFrames(crowd, BLOCK), alone)
        << "five in-phase copies sound as one, never five times as loud";
    EXPECT_EQ(crowd.getStats().started, 1);
    EXPECT_EQ(crowd.getStats().merged, 4);

    // Started a block apart they are two plays and overlap.
    EffectMixer apart(RATE);
    // The shot has 500 frames and 100 are mixed before the second start, so both plays sound
    // through the next block: 4000 + 4000 = 8000.
    apart.start(&shot, false, 0.0f, 1.0f);
    mixFrames(apart, 100);
    apart.start(&shot, false, 0.0f, 1.0f);
    const std::vector<int16_t> both = mixFrames(apart, 100);
    EXPECT_NEAR(both[0], 8000, 2);
    EXPECT_EQ(apart.getStats().started, 2);
    EXPECT_EQ(apart.getStats().merged, 0);
}

TEST(EffectMixer, ACrowdIsTurnedDownUnderTheCeilingAndComesBackUp) {
    std::vector<EffectSamples> loud;
    // Each loud effect is an object of its own, because repeats of one object in a block would
    // merge into a single voice. The vector is filled before any start takes an address, since
    // growing it moves its elements.
    for (int i = 0; i < EffectMixer::VOICES; ++i) {
        loud.push_back(constant(16000, RATE / 10));
    }
    const EffectSamples quiet = constant(3000, RATE);
    EffectMixer mixer(RATE);
    for (const EffectSamples& effect : loud) {
        mixer.start(&effect, false, 0.0f, 1.0f);
    }
    const int ceiling = static_cast<int>(std::lround(EffectMixer::CEILING * 32767.0f));
    // The block is exactly as long as the loud effects, so they have all ended when the quiet one
    // starts and the later levels show only the master recovering.
    const std::vector<int16_t> crowd = mixFrames(mixer, RATE / 10);
    EXPECT_LE(peakOf(crowd), ceiling);
    EXPECT_GE(peakOf(crowd), ceiling - 2) << "turned down to the ceiling, not below it";
    EXPECT_GT(mixer.getStats().loudestMix, 10.0f);
    EXPECT_EQ(mixer.getStats().limitedFrames, RATE / 10);

    // A quiet effect right after is turned up again within a tenth of a second.
    mixer.start(&quiet, false, 0.0f, 1.0f);
    const std::vector<int16_t> after = mixFrames(mixer, RATE / 5);
    EXPECT_LT(after[0], 3000 / 2) << "the master still down just after the crowd";
    // This reads the left sample ten frames past a tenth of a second, frame 4420, where the quiet
    // effect must be back at its full 3000.
    EXPECT_NEAR(after[2 * (RATE / 10 + 10)], 3000, 2);
    EXPECT_EQ(mixer.getStats().limitedFrames, RATE / 10) << "a quiet mix is never limited";
}

TEST(EffectMixer, AFullSetOfVoicesGivesUpThePlayNearestItsEndWithoutAClick) {
    // Long cues worth 100 each and one short shot worth 1000, all with frames left.
    std::vector<EffectSamples> cues;
    for (int i = 0; i + 1 < EffectMixer::VOICES; ++i) {
        cues.push_back(constant(100, RATE));
    }
    // After the first block the shot has exactly 1024 frames left, so uncut it would still add
    // 1000 in the last frame checked below. The cues have 43076 left, which makes the shot the one
    // nearest its end.
    const EffectSamples shortShot = constant(1000, 2 * BLOCK);
    const EffectSamples late = constant(10, RATE);
    EffectMixer mixer(RATE);
    for (const EffectSamples& cue : cues) {
        mixer.start(&cue, false, 0.0f, 1.0f);
    }
    mixer.start(&shortShot, false, 0.0f, 1.0f);
    mixFrames(mixer, BLOCK);
    ASSERT_EQ(mixer.getActiveVoices(), EffectMixer::VOICES);

    mixer.start(&late, false, 0.0f, 1.0f);
    // The counter is read before the next mix, so the voice is given up inside start itself. A
    // play that yields to a different effect counts as cut, one that yields to its own effect as
    // replaced.
    EXPECT_EQ(mixer.getStats().cut, 1);
    EXPECT_EQ(mixer.getStats().replaced, 0);
    const std::vector<int16_t> out = mixFrames(mixer, BLOCK);
    const int cuesSum = 100 * (EffectMixer::VOICES - 1);
    EXPECT_GT(out[0], cuesSum + 10 + 900) << "the cut play fades out instead of stopping at once";
    EXPECT_NEAR(out[2 * (BLOCK - 1)], cuesSum + 10, 2)
        << "the short shot gave up its voice, every cue plays on";
}

TEST(EffectMixer, OneBusyEffectHoldsNoMoreThanItsShareOfVoices) {
    const EffectSamples shot = constant(500, RATE);
    // Same samples as the shot but another object: voices are shared out by the effect's address,
    // not its content, so the cue does not count towards the shot's share.
    const EffectSamples cue = constant(500, RATE);
    EffectMixer mixer(RATE);
    mixer.start(&cue, false, 0.0f, 1.0f);
    for (int i = 0; i < EffectMixer::VOICES + 5; ++i) {
        mixer.start(&shot, false, 0.0f, 1.0f);
        // Mixing 64 frames between the starts puts each in a block of its own; without it they
        // would merge and take a single voice.
        mixFrames(mixer, 64);
    }
    EXPECT_EQ(mixer.getActiveVoices(), 1 + EffectMixer::VOICES_PER_EFFECT);
    // The first VOICES_PER_EFFECT starts get free voices, and each of the remaining ones takes
    // over a voice the shot already holds.
    EXPECT_EQ(mixer.getStats().replaced, EffectMixer::VOICES + 5 - EffectMixer::VOICES_PER_EFFECT)
        << "each start past the share replaces that effect's own oldest play";
    EXPECT_EQ(mixer.getStats().cut, 0) << "the cue kept its voice";
}

TEST(EffectMixer, GainPanAndLoopAreHonouredAndBadValuesPlayPlain) {
    const EffectSamples effect = constant(10000, 100);
    struct Case {
        const char* what;
        float pan, gain;
        int left, right;
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    // Panning only lowers the far side: pan 0.5 leaves the right at 10000 and halves the left to
    // 5000. Finite values out of range are clamped, so pan 7 acts as 1 and gain -1 as 0. Values
    // that are not finite fall back to centre and full gain instead: a clamped gain of minus
    // infinity would be silent, yet 10000 is expected.
    const Case cases[] = {
        {"centred, full", 0.0f, 1.0f, 10000, 10000}, {"left, half", -1.0f, 0.5f, 5000, 0},
        {"right a little", 0.5f, 1.0f, 5000, 10000}, {"gain above one", 0.0f, 4.0f, 10000, 10000},
        {"negative gain", 0.0f, -1.0f, 0, 0},        {"pan past the right", 7.0f, 1.0f, 0, 10000},
        {"not a number", nan, nan, 10000, 10000},    {"infinite", inf, -inf, 10000, 10000},
    };
    for (const Case& c : cases) {
        EffectMixer mixer(RATE);
        mixer.start(&effect, false, c.pan, c.gain);
        const std::vector<int16_t> out = mixFrames(mixer, 10);
        EXPECT_NEAR(out[0], c.left, 1) << c.what;
        EXPECT_NEAR(out[1], c.right, 1) << c.what;
    }

    EffectMixer mixer(RATE);
    mixer.start(&effect, true, 0.0f, 1.0f);
    const std::vector<int16_t> looped = mixFrames(mixer, 1000);
    // The effect has 100 frames, so frame 999 is the last one of its tenth pass.
    EXPECT_NEAR(looped[2 * 999], 10000, 1) << "a looping effect plays on past its end";
    mixer.stopAll();
    EXPECT_EQ(mixer.getActiveVoices(), 0);
    // Stopping everything is immediate: even the first frames afterwards are silent, with no fade
    // like the one a cut voice gets.
    EXPECT_EQ(peakOf(mixFrames(mixer, 10)), 0);

    EffectMixer once(RATE);
    once.start(&effect, false, 0.0f, 1.0f);
    const std::vector<int16_t> ended = mixFrames(once, 1000);
    // Frames 0 to 99 hold the effect, so frame 100 is the first one that must be silent.
    EXPECT_EQ(ended[2 * 100], 0) << "a plain play ends with its samples";
    EXPECT_EQ(once.getActiveVoices(), 0);

    const EffectSamples empty;
    once.start(&empty, false, 0.0f, 1.0f);
    once.start(nullptr, false, 0.0f, 1.0f);
    EXPECT_EQ(once.getActiveVoices(), 0);
    // The one start counted is the plain play above; an empty effect and a null pointer take no
    // voice and are not counted.
    EXPECT_EQ(once.getStats().started, 1);
}

} // namespace
