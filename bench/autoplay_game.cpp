// Whole Hard games on the real application, headless at 1920 x 1280 (screen type 0, factor 1),
// played by the built-in player from the difficulty chooser to the result dialog: one with drawing
// off, which shows how fast the game itself runs (game seconds per wall second; the goal is at
// least 500), and one drawn on the software renderer every frame, which shows the frame time
// against the 1/30 s budget and the time of a drawn frame of a crowded late level (the goal is
// under 15 ms). The second game follows the first through the result dialog's Replay, as a person
// would play again, with the random generator seeded again as the game starts: both are the same
// game, move for move, which the summary checks. The game without drawing also records how many
// interior cells hold ground creeps on its late levels (the path upkeep's work if a tower is
// placed or sold then). Each game runs once (a game is minutes of drawing); the numbers are
// counters.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/Backend.h"
#include "engine/Director.h"
#include "engine/Log.h"
#include "engine/Random.h"
#include "engine/Scene.h"

#include "board/Board.h"
#include "dialogs/PopupChooseMode.h"
#include "dialogs/PopupWinLose.h"
#include "game/GameLayer.h"
#include "autoplay/AutoPlayer.h"
#include "host/GameHost.h"

namespace {

constexpr double FRAME = 1.0 / 30.0;
constexpr double DRAWN_FRAME_GOAL = 0.015;
constexpr int HARD = 3;
constexpr unsigned SEED = 1;
// From this level on the creep cells are recorded: the second half of the game.
constexpr int LATE_LEVEL = 25;

struct Frame {
    double seconds; // wall time of the frame
    int level;
    int creeps;
};

struct Game {
    AutoPlayer::Summary summary;
    double gameSeconds = 0;
    double wallSeconds = 0;
    uint64_t frames = 0;
    std::vector<Frame> frameTimes;
    std::vector<int>
        lateCreepCells; // per map and frame of the late levels: interior cells holding ground creeps
};

struct Session {
    std::string dataDir;
    std::unique_ptr<GameHost> host;
    std::unique_ptr<AutoPlayer> player;
    Game drawingOff, drawingOn;
    bool ok = false;
};

Session* made = nullptr; // the one session, once a benchmark asked for it

Session& session() {
    static Session* s = [] {
        auto* fresh = new Session();
        eng::LogCapture::setQuiet(true);
        std::string pattern = (std::filesystem::temp_directory_path() / "veltrane-bench-XXXXXX").string();
        fresh->dataDir = mkdtemp(pattern.data()) != nullptr ? pattern : std::string();
        HostOptions options;
        options.headless = true;
        options.width = 1920;
        options.height = 1280;
        options.seed = SEED;
        options.dataDir = fresh->dataDir;
        options.noJvm = true;
        fresh->host = std::make_unique<GameHost>(options);
        std::string error;
        fresh->ok = fresh->host->start(error);
        if (!fresh->ok) {
            std::fprintf(stderr, "the game did not start: %s\n", error.c_str());
            return fresh;
        }
        // Without the pictures the buttons have no size and nothing is drawn: no game to measure.
        if (!std::filesystem::exists(fresh->host->getAssetDir() + "/img.plist")) {
            std::fprintf(stderr, "no built assets in '%s' (build the veltrane_assets target)\n",
                         fresh->host->getAssetDir().c_str());
            fresh->ok = false;
            return fresh;
        }
        for (int i = 0; i < 200 && fresh->host->sceneName() != "game"; ++i) {
            fresh->host->frame(static_cast<float>(FRAME));
        }
        fresh->player = std::make_unique<AutoPlayer>(*fresh->host, HARD);
        return fresh;
    }();
    made = s;
    return *s;
}

// Whether the next step of the player starts a game: the chooser or the result dialog is on top.
bool aboutToStart() {
    const std::vector<eng::Node*> dialogs = AutoPlayer::openDialogs(AutoPlayer::findGameLayer());
    return !dialogs.empty() && (dynamic_cast<PopupChooseMode*>(dialogs.back()) != nullptr ||
                                dynamic_cast<PopupWinLose*>(dialogs.back()) != nullptr);
}

// Interior cells of each map that hold ground creeps.
void countCreepCells(Board* board, std::vector<int>& out) {
    for (int line = 0; line < board->getNumLines(); ++line) {
        MapCell** map = board->getMap(line);
        if (map == nullptr) {
            continue;
        }
        int cells = 0;
        for (int row = 2; row <= 23; ++row) {
            for (int col = 2; col <= 27; ++col) {
                cells += map[row][col].count > 0 ? 1 : 0;
            }
        }
        out.push_back(cells);
    }
}

// Plays one whole game with drawing on or off and keeps its numbers.
void playGame(Session& s, bool drawing, Game& game) {
    eng::Director::getInstance()->setRenderingEnabled(drawing);
    AutoPlayer& player = *s.player;
    if (player.isFinished()) {
        player.playAnotherGame(HARD); // Replay on the result dialog
    }
    const float dt = static_cast<float>(FRAME);
    // Through the help pages to the chooser (the first game), then the same start for both games.
    for (int i = 0; i < 1000 && !aboutToStart(); ++i) {
        player.step(dt);
    }
    eng::seedRandom(SEED);
    const AutoPlayer::Summary before = player.summary();
    double presenting = 0;
    while (player.step(dt)) {
        if (drawing) {
            // A renderer that draws on other threads (OpenGL ES on llvmpipe) has finished a frame
            // only when it is presented; the window loop presents every frame, the headless host
            // does not. The frame's time includes it.
            const auto start = std::chrono::steady_clock::now();
            s.host->getBackend().present();
            const double presented =
                std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
            presenting += presented;
            GameLayer* layer = AutoPlayer::findGameLayer();
            Board* board = layer != nullptr ? layer->getBoard() : nullptr;
            game.frameTimes.push_back({player.lastFrameSeconds() + presented,
                                       board != nullptr ? board->getLevel() : 0,
                                       board != nullptr ? board->getNumCreep() : 0});
        }
        if (!drawing) {
            GameLayer* layer = AutoPlayer::findGameLayer();
            Board* board = layer != nullptr ? layer->getBoard() : nullptr;
            if (board != nullptr && board->getLevel() >= LATE_LEVEL) {
                countCreepCells(board, game.lateCreepCells);
            }
        }
        if (player.summary().frames - before.frames > 2000000) {
            break; // a game that never ends is reported as unfinished
        }
    }
    const AutoPlayer::Summary after = player.summary();
    game.summary = after;
    game.frames = after.frames - before.frames;
    game.gameSeconds = after.seconds - before.seconds;
    game.wallSeconds = after.wallSeconds - before.wallSeconds + presenting;
    eng::Director::getInstance()->setRenderingEnabled(true);
}

// The drawn frames of a crowded late level: from the second half of the levels reached, those with
// at least nine tenths of the game's largest crowd.
std::vector<double> crowdedLateFrames(const Game& game) {
    int maxLevel = 0, maxCreeps = 0;
    for (const Frame& f : game.frameTimes) {
        maxLevel = std::max(maxLevel, f.level);
    }
    for (const Frame& f : game.frameTimes) {
        if (f.level * 2 >= maxLevel) {
            maxCreeps = std::max(maxCreeps, f.creeps);
        }
    }
    std::vector<double> picked;
    for (const Frame& f : game.frameTimes) {
        if (f.level * 2 >= maxLevel && f.creeps * 10 >= maxCreeps * 9) {
            picked.push_back(f.seconds);
        }
    }
    std::sort(picked.begin(), picked.end());
    return picked;
}

void report(benchmark::State& state, const Game& game) {
    const double perFrame = game.frames > 0 ? game.wallSeconds / static_cast<double>(game.frames) : 0;
    state.SetIterationTime(game.wallSeconds);
    state.counters["game_s"] = game.gameSeconds;
    state.counters["wall_s"] = game.wallSeconds;
    state.counters["game_per_wall"] = game.wallSeconds > 0 ? game.gameSeconds / game.wallSeconds : 0;
    state.counters["frames"] = static_cast<double>(game.frames);
    state.counters["frame_ms"] = perFrame * 1000.0;
    state.counters["frame_per_budget"] = perFrame / FRAME;
    state.counters["level"] = game.summary.level;
    state.counters["won"] = game.summary.result == "win" ? 1 : 0;
    state.SetLabel(game.summary.result + " at level " + std::to_string(game.summary.level));
}

void BM_HardGameDrawingOff(benchmark::State& state) {
    Session& s = session();
    if (!s.ok) {
        state.SkipWithError("the game did not start, or its assets are missing");
        return;
    }
    for (auto _ : state) {
        playGame(s, false, s.drawingOff);
    }
    report(state, s.drawingOff);
    std::vector<int> cells = s.drawingOff.lateCreepCells;
    if (!cells.empty()) {
        std::sort(cells.begin(), cells.end());
        state.counters["late_creep_cells_median"] = cells[cells.size() / 2];
        state.counters["late_creep_cells_p99"] = cells[cells.size() * 99 / 100];
        state.counters["late_creep_cells_max"] = cells.back();
    }
}
BENCHMARK(BM_HardGameDrawingOff)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);

void BM_HardGameDrawn(benchmark::State& state) {
    Session& s = session();
    if (!s.ok) {
        state.SkipWithError("the game did not start, or its assets are missing");
        return;
    }
    for (auto _ : state) {
        playGame(s, true, s.drawingOn);
    }
    report(state, s.drawingOn);
    const std::vector<double> crowded = crowdedLateFrames(s.drawingOn);
    if (!crowded.empty()) {
        const double median = crowded[crowded.size() / 2];
        state.counters["crowded_frames"] = static_cast<double>(crowded.size());
        state.counters["crowded_ms"] = median * 1000.0;
        state.counters["crowded_max_ms"] = crowded.back() * 1000.0;
        state.counters["crowded_per_goal"] = median / DRAWN_FRAME_GOAL;
    }
}
BENCHMARK(BM_HardGameDrawn)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);

void printRatios() {
    if (made == nullptr || !made->ok) {
        return;
    }
    const Session& s = *made;
    const Game& off = s.drawingOff;
    const Game& on = s.drawingOn;
    auto ratio = [](double a, double b) { return b > 0 ? a / b : 0.0; };
    std::printf("\nWhole Hard games by the built-in player (1920 x 1280)\n");
    if (off.frames > 0) {
        std::printf("  drawing off: %s at level %d, %.0f s of game in %.2f s: %.0fx real time (goal 500x)\n",
                    off.summary.result.c_str(), off.summary.level, off.gameSeconds, off.wallSeconds,
                    ratio(off.gameSeconds, off.wallSeconds));
    }
    if (!off.lateCreepCells.empty()) {
        std::vector<int> cells = off.lateCreepCells;
        std::sort(cells.begin(), cells.end());
        auto at = [&cells](double q) {
            return cells[static_cast<size_t>(q * static_cast<double>(cells.size() - 1))];
        };
        std::printf(
            "  interior cells holding ground creeps, per map, levels %d on (%zu map-frames): median %d, "
            "90th %d, 99th %d, worst %d\n",
            LATE_LEVEL, cells.size(), at(0.5), at(0.9), at(0.99), cells.back());
    }
    if (on.frames > 0) {
        const double perFrame = on.wallSeconds / static_cast<double>(on.frames);
        std::printf(
            "  drawn:       %s at level %d, %.0f s of game in %.1f s: %.1fx real time, %.2f ms a frame "
            "= %.2f of 1/30 s\n",
            on.summary.result.c_str(), on.summary.level, on.gameSeconds, on.wallSeconds,
            ratio(on.gameSeconds, on.wallSeconds), perFrame * 1000.0, perFrame / FRAME);
        const std::vector<double> crowded = crowdedLateFrames(on);
        if (!crowded.empty()) {
            const double median = crowded[crowded.size() / 2];
            std::printf("  crowded late frames (%zu): median %.2f ms, max %.2f ms = %.2f of the 15 ms goal\n",
                        crowded.size(), median * 1000.0, crowded.back() * 1000.0, median / DRAWN_FRAME_GOAL);
        }
    }
    if (off.frames > 0 && on.frames > 0) {
        const bool same = off.summary.result == on.summary.result && off.summary.score == on.summary.score &&
                          off.summary.level == on.summary.level && off.frames == on.frames;
        std::printf(
            "  drawn and undrawn: %s (%s at level %d, score %d, %llu frames; %s at level %d, score %d, "
            "%llu frames)\n",
            same ? "the same game" : "DIFFERENT GAMES", off.summary.result.c_str(), off.summary.level,
            off.summary.score, static_cast<unsigned long long>(off.frames), on.summary.result.c_str(),
            on.summary.level, on.summary.score, static_cast<unsigned long long>(on.frames));
    }
}

} // namespace

int main(int argc, char** argv) {
    // No display and no sound card: the headless host needs neither.
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }
    benchmark::RunSpecifiedBenchmarks();
    printRatios();
    benchmark::Shutdown();
    if (made != nullptr) {
        made->player.reset();
        made->host.reset();
        if (!made->dataDir.empty()) {
            std::error_code ec;
            std::filesystem::remove_all(made->dataDir, ec);
        }
    }
    return 0;
}
