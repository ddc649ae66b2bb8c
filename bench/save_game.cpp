// Saving the game in progress on a crowded late Hard game of the real application (the built-in
// player's maze of towers, a board full of creeps): writing the record alone; what a frame pays
// for the save on every level and every 10 s of play (the record, handed to the saved game's
// writer thread); the whole save the background and a quit wait for (record, checksum, temporary
// file, fsync, rename, folder sync); and taking the game back as a start does. The report sets
// the frame's part against the 1/30 s frame (the goal: under a tenth of it).

#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

#include "engine/ByteStream.h"
#include "engine/Director.h"
#include "engine/Log.h"
#include "engine/UserDefault.h"

#include "board/Board.h"
#include "ecs/EntityManager.h"
#include "game/GameLayer.h"
#include "game/GameLayerParts.h"
#include "game/SavedGame.h"
#include "autoplay/AutoPlayer.h"
#include "host/AutoplaySummary.h"
#include "host/GameHost.h"
#include "model/GameConfig.h"

namespace {

constexpr float FRAME = 1.0f / 30.0f;

struct Session {
    std::unique_ptr<GameHost> host;
    GameLayer* layer = nullptr;
    std::string payload;
    bool ok = false;
};

// A Hard game played until its board is crowded (at least 15 creeps from level 15 on; the built-in player
// rarely lets more than 20 live), paused.
Session& session() {
    static Session* s = [] {
        auto* fresh = new Session();
        eng::LogCapture::setQuiet(true);
        std::string pattern = (std::filesystem::temp_directory_path() / "veltrane-savebench-XXXXXX").string();
        HostOptions options;
        options.headless = true;
        options.width = 1920;
        options.height = 1280;
        options.seed = 1;
        options.dataDir = mkdtemp(pattern.data()) != nullptr ? pattern : std::string();
        options.noJvm = true;
        fresh->host = std::make_unique<GameHost>(options);
        std::string error;
        if (!fresh->host->start(error)) {
            std::fprintf(stderr, "the game did not start: %s\n", error.c_str());
            return fresh;
        }
        eng::Director::getInstance()->setRenderingEnabled(false);
        for (int i = 0; i < 200 && fresh->host->sceneName() != "game"; ++i) {
            fresh->host->frame(FRAME);
        }
        AutoPlayer player(*fresh->host, 3);
        for (int i = 0; i < 200000; ++i) {
            if (!player.step(FRAME)) {
                player.playAnotherGame(3);
                continue;
            }
            GameLayer* layer = AutoPlayer::findGameLayer();
            if (layer && layer->getBoard()->getLevel() >= 15 && layer->getBoard()->getNumCreep() >= 15 &&
                !GameLayerParts(layer).isResultShown()) {
                fresh->layer = layer;
                break;
            }
        }
        if (fresh->layer == nullptr) {
            std::fprintf(stderr, "the game never got crowded: %s\n",
                         autoplaySummaryJson(player.summary()).c_str());
            return fresh;
        }
        fresh->layer->pauseGame();
        eng::ByteWriter out;
        fresh->layer->encodeGame(out);
        fresh->payload = out.bytes();
        fresh->ok = true;
        return fresh;
    }();
    return *s;
}

void describe(benchmark::State& state, const Session& s) {
    state.counters["bytes"] = static_cast<double>(s.payload.size());
    state.counters["creeps"] = s.layer->getBoard()->getNumCreep();
    state.counters["slots"] = static_cast<double>(s.layer->getBoard()->getEntityManager()->getSlotCount());
    state.counters["level"] = s.layer->getBoard()->getLevel();
}

void BM_EncodeGame(benchmark::State& state) {
    Session& s = session();
    if (!s.ok) {
        state.SkipWithError("no crowded game");
        return;
    }
    eng::ByteWriter out;
    for (auto _ : state) {
        out.clear();
        s.layer->encodeGame(out);
        benchmark::DoNotOptimize(out.bytes().data());
    }
    describe(state, s);
}
BENCHMARK(BM_EncodeGame)->Unit(benchmark::kMicrosecond);

// What a frame pays for a save during play: the record and handing it to the writer thread.
void BM_SaveGameDuringPlay(benchmark::State& state) {
    Session& s = session();
    if (!s.ok) {
        state.SkipWithError("no crowded game");
        return;
    }
    SavedGame saved(eng::UserDefault::getInstance().getDataDirectory());
    eng::ByteWriter out;
    for (auto _ : state) {
        out.clear();
        s.layer->encodeGame(out);
        saved.writeSoon(out.bytes());
    }
    saved.flush(); // after the timed loop
    describe(state, s);
}
BENCHMARK(BM_SaveGameDuringPlay)->Unit(benchmark::kMicrosecond);

// The whole save as the background and a quit wait for it, disk included.
void BM_SaveGame(benchmark::State& state) {
    Session& s = session();
    if (!s.ok) {
        state.SkipWithError("no crowded game");
        return;
    }
    for (auto _ : state) {
        if (!s.layer->saveGame()) {
            state.SkipWithError("the save was not written");
            return;
        }
    }
    describe(state, s);
}
BENCHMARK(BM_SaveGame)->Unit(benchmark::kMicrosecond);

void BM_DecodeGame(benchmark::State& state) {
    Session& s = session();
    if (!s.ok) {
        state.SkipWithError("no crowded game");
        return;
    }
    std::string why;
    for (auto _ : state) {
        if (!s.layer->decodeGame(s.payload, why)) {
            state.SkipWithError(why.c_str());
            return;
        }
    }
    describe(state, s);
}
BENCHMARK(BM_DecodeGame)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
