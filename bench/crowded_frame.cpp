// The drawn frames of a crowded late level of the built-in player's Hard game on the headless
// renderer VELTRANE_HEADLESS_RENDERER names: the game is played without drawing up to a late
// level, then frames are drawn (each presented, so a renderer drawing on its own threads has
// finished) while the crowd is large. Seconds, not minutes, so a change to the renderer can be
// measured before and after; the whole drawn game (autoplay_game) stays the reference figure.
// A batching renderer redraws only what changed on the screen: redrawn_share is the part of the
// screen a crowded frame drew, on average.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/Backend.h"
#include "engine/Director.h"
#include "engine/Log.h"
#include "engine/Random.h"
#include "engine/Renderer.h"

#include "board/Board.h"
#include "game/GameLayer.h"
#include "autoplay/AutoPlayer.h"
#include "host/GameHost.h"

namespace {

constexpr double FRAME = 1.0 / 30.0;
constexpr int HARD = 3;
constexpr unsigned SEED = 1;
constexpr int FROM_LEVEL = 30;     // the undrawn part ends at the start of this level
constexpr int DRAWN_FRAMES = 3000; // frames drawn (at most) after the undrawn part

Board* currentBoard() {
    GameLayer* layer = AutoPlayer::findGameLayer();
    return layer != nullptr ? layer->getBoard() : nullptr;
}

void BM_CrowdedFrame(benchmark::State& state) {
    // No display and no sound card: the headless host needs neither.
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    eng::LogCapture::setQuiet(true);
    std::string pattern = (std::filesystem::temp_directory_path() / "veltrane-bench-XXXXXX").string();
    const std::string dataDir = mkdtemp(pattern.data()) != nullptr ? pattern : std::string();
    HostOptions options;
    options.headless = true;
    options.width = 1920;
    options.height = 1280;
    options.seed = SEED;
    options.dataDir = dataDir;
    options.noJvm = true;
    auto host = std::make_unique<GameHost>(options);
    std::string error;
    if (!host->start(error) || !std::filesystem::exists(host->getAssetDir() + "/img.plist")) {
        state.SkipWithError(("the game did not start, or its assets are missing: " + error).c_str());
        return;
    }
    const float dt = static_cast<float>(FRAME);
    for (int i = 0; i < 200 && host->sceneName() != "game"; ++i) {
        host->frame(dt);
    }
    AutoPlayer player(*host, HARD);
    eng::Director* director = eng::Director::getInstance();
    director->setRenderingEnabled(false);
    bool playing = true;
    for (int i = 0; i < 2000000 && playing; ++i) {
        playing = player.step(dt);
        Board* board = currentBoard();
        if (board != nullptr && board->getLevel() >= FROM_LEVEL) {
            break;
        }
    }
    director->setRenderingEnabled(true);
    struct Drawn {
        double seconds;
        int creeps, level;
        double redrawnShare; // of the screen's pixels
    };
    std::vector<Drawn> frames;
    eng::Renderer& renderer = director->getRenderer();
    const uint64_t callsBefore = renderer.getDrawCallCount();
    int drawn = 0;
    for (auto _ : state) {
        for (drawn = 0; drawn < DRAWN_FRAMES && playing; ++drawn) {
            playing = player.step(dt);
            const auto start = std::chrono::steady_clock::now();
            host->getBackend().present();
            const double presented =
                std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
            Board* board = currentBoard();
            frames.push_back({player.lastFrameSeconds() + presented,
                              board != nullptr ? board->getNumCreep() : 0,
                              board != nullptr ? board->getLevel() : 0,
                              static_cast<double>(renderer.getRedrawnPixelCount()) /
                                  (double(options.width) * options.height)});
        }
    }
    // As the whole drawn game picks them: the frames with nine tenths of the largest crowd or more.
    int creepsSeen = 0, level = 0;
    for (const Drawn& f : frames) {
        creepsSeen = std::max(creepsSeen, f.creeps);
    }
    std::vector<double> crowded;
    double redrawn = 0;
    for (const Drawn& f : frames) {
        if (f.creeps * 10 >= creepsSeen * 9 && f.creeps > 0) {
            crowded.push_back(f.seconds);
            level = f.level;
            redrawn += f.redrawnShare;
        }
    }
    std::sort(crowded.begin(), crowded.end());
    if (crowded.empty()) {
        // The player lost before the late level, or the board never held a creep.
        state.SkipWithError("no crowded frame was drawn");
    } else {
        state.SetIterationTime(crowded[crowded.size() / 2]);
        state.counters["crowded_frames"] = static_cast<double>(crowded.size());
        state.counters["median_ms"] = crowded[crowded.size() / 2] * 1e3;
        state.counters["p90_ms"] = crowded[crowded.size() * 9 / 10] * 1e3;
        state.counters["max_ms"] = crowded.back() * 1e3;
        state.counters["creeps"] = creepsSeen;
        state.counters["level"] = level;
        state.counters["redrawn_share"] = redrawn / static_cast<double>(crowded.size());
        state.counters["draw_calls"] =
            static_cast<double>(renderer.getDrawCallCount() - callsBefore) / std::max(drawn, 1);
        state.SetLabel(host->getBackend().getRendererName());
    }
    host.reset();
    if (!dataDir.empty()) {
        std::error_code ec;
        std::filesystem::remove_all(dataDir, ec);
    }
}
BENCHMARK(BM_CrowdedFrame)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
