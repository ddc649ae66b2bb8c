// The built effects, decoded by the mixer backend as the game decodes them, hold the levels a
// player needs to tell them apart: the shots sit together around -24 LUFS with room for five to
// start at once, every cue stands at least 4 LU above the loudest shot, nothing clips or carries
// DC, and every effect keeps enough energy above 300 Hz to be heard on a phone's speaker.

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ServicesTestSupport.h"
#include "engine/EffectMixer.h"
#include "engine/FileUtils.h"
#include "engine/Log.h"
#include "engine/MixerAudioBackend.h"
#include "support/SoundMeasure.h"

namespace {

using namespace soundmeasure;

constexpr double RATE = 44100;

enum class Group { SHOT, CUE, SPARE };

struct Effect {
    int number;
    const char* what;
    Group group;
};

// Which game event plays which file is fixed; only how each sounds is ours.
const Effect EFFECTS[] = {
    {16, "Pellet shot", Group::SHOT}, {9, "Squirt shot", Group::SHOT},
    {13, "Dart shot", Group::SHOT},   {1, "Swarm volley", Group::SHOT},
    {15, "Frost shot", Group::SHOT},  {8, "Bash strike", Group::SHOT},
    {11, "creep killed", Group::CUE}, {3, "creep escaped", Group::CUE},
    {7, "tower built", Group::CUE},   {4, "placement refused", Group::CUE},
    {19, "refusal", Group::CUE},      {5, "upgrade started", Group::CUE},
    {6, "upgrade done", Group::CUE},  {14, "tower sold", Group::CUE},
    {12, "next level", Group::CUE},   {20, "button click", Group::CUE},
    {18, "game lost", Group::CUE},    {21, "game won", Group::CUE},
    {2, "spare blip", Group::SPARE},  {10, "spare pop", Group::SPARE},
    {17, "spare tick", Group::SPARE},
};

constexpr double SHOT_LUFS = -24;
constexpr double SHOT_SPREAD = 3;
constexpr double CUE_ABOVE_SHOTS = 4;
// Five shots of one frame summed in phase stay under full scale.
const double SHOT_PEAK_DBFS = 20 * std::log10(1.0 / 5);
constexpr double ANY_PEAK_DBFS = -1;
constexpr double MIN_SHARE_ABOVE_300HZ = 0.2;
constexpr double MAX_DC = 0.001;

struct Figures {
    double lufs, peak, above300, dc, phoneLufs;
};

class SoundLevels : public ::testing::Test {
  protected:
    void SetUp() override {
        setenv("SDL_AUDIODRIVER", "dummy", 0);
        eng::FileUtils::getInstance().setSearchPaths(
            {VELTRANE_ASSET_DIR, std::string(VELTRANE_ASSET_DIR) + "/sound"});
    }
    services_test::SearchPathGuard guard;
};

TEST(SoundMeasure, ReadsKnownSignalsAsTheStandardDoes) {
    struct Case {
        const char* what;
        double hz, amplitude, lowestLufs, highestLufs, above300;
    };
    // A full-scale 997 Hz sine reads -3.01 LUFS; K-weighting lifts the highs by up to 4 dB and
    // takes a few dB off the lows, more the lower they are.
    const Case cases[] = {
        {"997 Hz at full scale", 997, 1.0, -3.11, -2.91, 1.0},
        {"997 Hz at -20 dBFS", 997, 0.1, -23.11, -22.91, 1.0},
        {"5 kHz at full scale", 5000, 1.0, -3.01 + 2.5, -3.01 + 4.0, 1.0},
        {"60 Hz at full scale", 60, 1.0, -3.01 - 5.0, -3.01 - 2.0, 0.0},
    };
    for (const Case& c : cases) {
        std::vector<double> x(static_cast<size_t>(RATE));
        for (size_t i = 0; i < x.size(); ++i) {
            x[i] = c.amplitude * std::sin(2 * PI * c.hz * static_cast<double>(i) / RATE);
        }
        EXPECT_GE(loudestWindowLufs(x, RATE), c.lowestLufs) << c.what;
        EXPECT_LE(loudestWindowLufs(x, RATE), c.highestLufs) << c.what;
        EXPECT_NEAR(peakDbfs(x), 20 * std::log10(c.amplitude), 0.01) << c.what;
        EXPECT_NEAR(shareAbove300Hz(x, RATE), c.above300, 0.05) << c.what;
        EXPECT_NEAR(dcOffset(x), 0.0, 1e-3) << c.what;
    }
}

TEST_F(SoundLevels, EveryEffectIsLevelledForItsGroup) {
    if (!std::filesystem::is_regular_file(std::string(VELTRANE_ASSET_DIR) + "/sound/sound_1.mp3")) {
        GTEST_SKIP() << "the asset pipeline has not built the effects";
    }
    eng::MixerAudioBackend mixer;
    std::map<int, Figures> figures;
    for (const Effect& effect : EFFECTS) {
        const std::string name = "sound/sound_" + std::to_string(effect.number) + ".mp3";
        const eng::EffectSamples* decoded = mixer.getDecodedEffect(name);
        ASSERT_NE(decoded, nullptr) << name << " does not decode";
        ASSERT_GT(decoded->frameCount(), 0u) << name;
        const std::vector<double> left = leftChannel(*decoded);
        Figures f{loudestWindowLufs(left, RATE), peakDbfs(left), shareAbove300Hz(left, RATE), dcOffset(left),
                  loudestWindowLufs(phoneSpeaker(left, RATE), RATE)};
        figures[effect.number] = f;
        std::printf("%-22s sound_%-2d %6.1f LUFS  peak %6.1f dBFS  above 300 Hz %5.1f %%  phone %6.1f LUFS  "
                    "DC %+.5f\n",
                    effect.what, effect.number, f.lufs, f.peak, 100 * f.above300, f.phoneLufs, f.dc);
    }

    double loudestShot = -200;
    for (const Effect& effect : EFFECTS) {
        if (effect.group == Group::SHOT) {
            loudestShot = std::max(loudestShot, figures[effect.number].lufs);
        }
    }
    for (const Effect& effect : EFFECTS) {
        const Figures& f = figures[effect.number];
        SCOPED_TRACE(std::string(effect.what) + " (sound_" + std::to_string(effect.number) + ")");
        EXPECT_LT(f.peak, ANY_PEAK_DBFS);
        EXPECT_LT(std::fabs(f.dc), MAX_DC);
        if (effect.group == Group::SPARE) {
            continue;
        }
        EXPECT_GE(f.above300, MIN_SHARE_ABOVE_300HZ) << "lost on a phone's speaker";
        if (effect.group == Group::SHOT) {
            EXPECT_NEAR(f.lufs, SHOT_LUFS, SHOT_SPREAD);
            EXPECT_LT(f.peak, SHOT_PEAK_DBFS) << "five of it starting together would clip";
        } else {
            EXPECT_GE(f.lufs, loudestShot + CUE_ABOVE_SHOTS) << "drowned by the shots";
        }
    }
}

} // namespace
