// Saved games at random moments of long games: the built-in player plays with frame times from
// 1 ms to half a second; at a random frame the game is written, played on for a while, then taken
// back from what was written and played again over the same frames. Both runs must dump the same
// game frame by frame, and the game written again must be the same bytes.
//
// The short run plays a fixed number of frames per mode; VELTRANE_SOAK_SECONDS=N plays N seconds
// of wall time, VELTRANE_SOAK_SEED moves to other seeds. A failure names the seed and frame.

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "SoakRun.h"
#include "engine/ByteStream.h"
#include "engine/Director.h"

#include "board/Board.h"
#include "game/GameLayer.h"
#include "game/GameLayerParts.h"
#include "autoplay/AutoPlayer.h"
#include "host/StateDump.h"
#include "model/GameConfig.h"
#include "support/DumpFields.h"
#include "support/TestHost.h"

namespace {

#if defined(__SANITIZE_ADDRESS__)
constexpr long long kShortRunFrames = 1500;
#else
constexpr long long kShortRunFrames = 15000;
#endif

// The game as both runs must show it; the store is left out, since a result reached in the first
// run keeps its best score.
std::string gameOf(GameHost& host) {
    return dumpfields::without(dumpfields::comparable(buildStateDump(host)), {"store"});
}

std::string encode(const GameLayer& layer) {
    eng::ByteWriter out;
    layer.encodeGame(out);
    return out.bytes();
}

// A game is written only while it runs: chosen, no result yet, nothing over the board.
bool inPlay(GameHost& host, GameLayer* layer) {
    return layer != nullptr && layer->getMode() != 0 && !GameLayerParts(layer).isResultShown() &&
           AutoPlayer::openDialogs(layer).empty() && host.sceneName() == "game";
}

class SaveRestoreSoak : public testing::TestWithParam<int> {};

TEST_P(SaveRestoreSoak, AGameTakenBackAtAnyMomentGoesOnAsTheGameThatWasWritten) {
    const int mode = GetParam();
    const uint64_t seed = static_cast<uint64_t>(soak::envNumber("VELTRANE_SOAK_SEED", 1) * 100 + 50 + mode);
    const long long seconds = soak::envNumber("VELTRANE_SOAK_SECONDS", 0);
    TestHost::Settings settings;
    settings.seed = static_cast<unsigned>(seed);
    VELTRANE_START_HOST(t, settings);
    ASSERT_TRUE(t.untilGame());
    GameHost& host = t.host();
    eng::Director::getInstance()->setRenderingEnabled(false);
    std::mt19937_64 random(seed);
    AutoPlayer player(host, mode);

    const auto start = std::chrono::steady_clock::now();
    auto timeLeft = [&](long long frame) {
        return seconds == 0 ? frame < kShortRunFrames
                            : std::chrono::steady_clock::now() - start < std::chrono::seconds(seconds);
    };
    long long frame = 0;
    long long nextSave = std::uniform_int_distribution<long long>(20, 400)(random);
    int checked = 0;
    while (timeLeft(frame)) {
        ++frame;
        if (!player.step(soak::frameTime(random))) {
            player.playAnotherGame(mode);
            continue;
        }
        GameLayer* layer = AutoPlayer::findGameLayer();
        if (frame < nextSave || !inPlay(host, layer) || GameConfig::getInstance()->isPause()) {
            continue;
        }
        nextSave = frame + std::uniform_int_distribution<long long>(20, 400)(random);
        const std::string written = encode(*layer);
        // The uninterrupted game: plain frames, nobody touching.
        const int span = std::uniform_int_distribution<int>(1, 90)(random);
        std::vector<float> dts;
        std::vector<std::string> dumps;
        for (int i = 0; i < span; ++i) {
            dts.push_back(soak::frameTime(random));
            host.frame(dts.back());
            dumps.push_back(gameOf(host));
        }
        std::string why;
        ASSERT_TRUE(layer->decodeGame(written, why)) << "seed " << seed << " frame " << frame << ": " << why;
        ASSERT_EQ(encode(*layer), written) << "seed " << seed << " frame " << frame;
        layer->resumeGame(); // taken back paused; the written game was running
        for (int i = 0; i < span; ++i) {
            host.frame(dts[static_cast<size_t>(i)]);
            ASSERT_EQ(gameOf(host), dumps[static_cast<size_t>(i)])
                << "seed " << seed << ": written at frame " << frame << ", differs " << i + 1 << " frames on";
        }
        frame += span;
        ++checked;
    }
    eng::Director::getInstance()->setRenderingEnabled(true);
    std::printf("mode %d seed %llu: %lld frames, %d games taken back and replayed\n", mode,
                static_cast<unsigned long long>(seed), frame, checked);
    EXPECT_GE(checked, 3);
}

INSTANTIATE_TEST_SUITE_P(
    Modes, SaveRestoreSoak, testing::Values(1, 2, 3), [](const testing::TestParamInfo<int>& info) {
        return std::string(info.param == 1 ? "Easy" : info.param == 2 ? "Medium" : "Hard");
    });

} // namespace
