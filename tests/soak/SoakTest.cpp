// Many games on the real application, headless, with the built-in player or a player that
// touches anything at any moment, with frame times from 1 ms to half a second; after every frame
// the game must still be sound (SoakChecks). Every mode on both screen types. Games follow one
// another through the game's own flow (the result dialog, the pause menu's New Game, the chooser).
//
// A short run by default (a fixed number of frames per case, the same every run); a long run
// with VELTRANE_SOAK_SECONDS=N (each case plays N seconds of wall time). VELTRANE_SOAK_SEED moves
// every case to other seeds. A failure names the case, seed and frame to replay it.

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ostream>
#include <random>
#include <string>

#include <gtest/gtest.h>

#include "SoakRun.h"
#include "engine/Director.h"

#include "board/Board.h"
#include "game/GameLayer.h"
#include "autoplay/AutoPlayer.h"
#include "soak/RandomPlayer.h"
#include "soak/SoakChecks.h"
#include "support/TestHost.h"

namespace {

enum Player {
    AUTO,   // the built-in player
    RANDOM, // touches anything at any moment
    MIXED,  // the built-in player, with random touches among its own on a crowded board
};

struct SoakCase {
    const char* name;
    int mode;
    int width, height;
    Player player;
};

constexpr SoakCase CASES[] = {
    {"EasyWideAuto", 1, 1920, 1080, AUTO},        {"MediumWideAuto", 2, 1920, 1080, AUTO},
    {"HardWideAuto", 3, 1920, 1080, AUTO},        {"EasyNarrowAuto", 1, 1024, 768, AUTO},
    {"MediumNarrowAuto", 2, 1024, 768, AUTO},     {"HardNarrowAuto", 3, 1024, 768, AUTO},
    {"EasyWideRandom", 1, 1920, 1080, RANDOM},    {"MediumWideRandom", 2, 1920, 1080, RANDOM},
    {"HardWideRandom", 3, 1920, 1080, RANDOM},    {"EasyNarrowRandom", 1, 1024, 768, RANDOM},
    {"MediumNarrowRandom", 2, 1024, 768, RANDOM}, {"HardNarrowRandom", 3, 1024, 768, RANDOM},
    {"EasyWideMixed", 1, 1920, 1080, MIXED},      {"MediumWideMixed", 2, 1920, 1080, MIXED},
    {"HardWideMixed", 3, 1920, 1080, MIXED},      {"EasyNarrowMixed", 1, 1024, 768, MIXED},
    {"MediumNarrowMixed", 2, 1024, 768, MIXED},   {"HardNarrowMixed", 3, 1024, 768, MIXED},
};

// Frames of the short run: a whole Easy game of the built-in player at these frame times, and a
// few games of the random one. The sanitizer build runs a tenth of it (it is about ten times slower).
#if defined(__SANITIZE_ADDRESS__)
#define VELTRANE_SOAK_SANITIZED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define VELTRANE_SOAK_SANITIZED 1
#endif
#endif
#ifdef VELTRANE_SOAK_SANITIZED
constexpr long long SHORT_RUN_FRAMES = 1200;
#else
constexpr long long SHORT_RUN_FRAMES = 12000;
#endif
// One frame in this many is drawn, so drawing runs among everything else without slowing the run.
constexpr long long DRAW_EVERY = 256;

void PrintTo(const SoakCase& soakCase, std::ostream* out) {
    *out << soakCase.name;
}

class Soak : public ::testing::TestWithParam<SoakCase> {};

TEST_P(Soak, EveryFrameLeavesTheGameSound) {
    const SoakCase& soakCase = GetParam();
    long long caseIndex = 0;
    while (std::string(CASES[caseIndex].name) != soakCase.name) {
        ++caseIndex;
    }
    const uint64_t seed = static_cast<uint64_t>(soak::envNumber("VELTRANE_SOAK_SEED", 1) * 100 + caseIndex);
    const long long seconds = soak::envNumber("VELTRANE_SOAK_SECONDS", 0);
    TestHost::Settings settings;
    settings.width = soakCase.width;
    settings.height = soakCase.height;
    settings.seed = static_cast<unsigned>(seed);
    VELTRANE_START_HOST(t, settings);
    ASSERT_TRUE(t.untilGame());

    GameHost& host = t.host();
    eng::Director* director = eng::Director::getInstance();
    std::mt19937_64 random(seed);
    SoakChecks checks;
    AutoPlayer autoPlayer(host, soakCase.mode);
    RandomPlayer randomPlayer(host, seed);

    const auto start = std::chrono::steady_clock::now();
    auto timeLeft = [&](long long frame) {
        if (seconds == 0) {
            return frame < SHORT_RUN_FRAMES;
        }
        return std::chrono::steady_clock::now() - start < std::chrono::seconds(seconds);
    };
    long long frame = 0;
    double gameSeconds = 0;
    int results = 0, wins = 0, maxLevel = 0;
    bool wasFresh = false;
    int freshGames = 0;
    for (; timeLeft(frame); ++frame) {
        const float dt = soak::frameTime(random);
        director->setRenderingEnabled(frame % DRAW_EVERY == 0);
        if (soakCase.player != RANDOM) {
            // In the mixed case one step in ten is a random one, and a random drag keeps the finger.
            const bool randomTurn =
                soakCase.player == MIXED && (randomPlayer.isFingerDown() || randomPlayer.isInBackground() ||
                                             std::uniform_int_distribution<int>(0, 9)(random) == 0);
            if (randomTurn) {
                randomPlayer.act();
            }
            if (!autoPlayer.step(dt, !randomTurn)) {
                const AutoPlayer::Summary summary = autoPlayer.summary();
                ++results;
                wins += summary.result == "win" ? 1 : 0;
                // Every other game goes through New Game and the chooser instead of Replay.
                autoPlayer.playAnotherGame(soakCase.mode, results % 2 == 0);
                continue;
            }
        } else {
            randomPlayer.act();
            host.frame(dt);
        }
        gameSeconds += dt;
        ASSERT_FALSE(director->isEnded()) << "the game ended itself at frame " << frame
                                          << (soakCase.player == AUTO ? "" : randomPlayer.recentActions());
        GameLayer* layer = AutoPlayer::findGameLayer();
        ASSERT_NE(layer, nullptr);
        const std::vector<std::string> faults = checks.check(*layer, randomPlayer.isFingerDown());
        if (!faults.empty()) {
            std::string text;
            for (size_t i = 0; i < faults.size() && i < 8; ++i) {
                text += "\n  " + faults[i];
            }
            FAIL() << soakCase.name << " seed " << seed << " frame " << frame << " (dt " << dt << ", level "
                   << layer->getBoard()->getLevel() << "):" << text
                   << (soakCase.player == AUTO ? "" : "\n  after:" + randomPlayer.recentActions());
        }
        if (layer->getMode() != 0) {
            maxLevel = std::max(maxLevel, layer->getBoard()->getLevel());
            const bool fresh = isFreshGame(*layer);
            freshGames += fresh && !wasFresh ? 1 : 0;
            wasFresh = fresh;
        }
    }
    director->setRenderingEnabled(true);
    GameLayer* last = AutoPlayer::findGameLayer();

    std::string dialogs;
    for (const std::string& name : randomPlayer.dialogsSeen()) {
        dialogs += " " + name;
    }
    std::printf("%s seed %llu: %lld frames, %.0f s of game in %.1f s, %d games started, %d results (%d won), "
                "highest level %d, now level %d with %d lives%s%s\n",
                soakCase.name, static_cast<unsigned long long>(seed), frame, gameSeconds,
                std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(), freshGames,
                results, wins, maxLevel, last->getBoard()->getLevel(), last->getLives(),
                soakCase.player == AUTO ? "" : ", dialogs seen:", dialogs.c_str());
#ifndef VELTRANE_SOAK_SANITIZED
    if (soakCase.player == AUTO) {
        // The built-in player finishes games: at these frame times a short run holds at least one.
        EXPECT_GE(results, 1);
    }
#endif
}

INSTANTIATE_TEST_SUITE_P(Cases, Soak, ::testing::ValuesIn(CASES),
                         [](const ::testing::TestParamInfo<SoakCase>& info) { return info.param.name; });

} // namespace
