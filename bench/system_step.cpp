// One frame of the simulation on a crowded late game: a Hard-mode board whose building area is
// filled with 120 towers of every type and level, leaving a corridor for each entry line, with 300
// ground creeps spread along both routes and 40 flyers over them. Reports the time of one
// SystemManager::update and its share of a 1/30 s frame (the budget the game runs at), and the
// same for each system alone. The world is rebuilt every two simulated seconds (outside the timing)
// so that the crowd does not thin out as creeps die and escape.

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "ecs/EntityManager.h"
#include "ecs/SystemManager.h"
#include "ecs/TowerComponent.h"
#include "engine/AudioEngine.h"
#include "engine/Image.h"
#include "engine/Log.h"
#include "engine/Node.h"
#include "engine/Random.h"
#include "engine/Ref.h"
#include "engine/SpriteFrame.h"
#include "engine/Texture.h"
#include "model/GameConfig.h"

namespace {

constexpr float FRAME = 1.0f / 30.0f;
constexpr int FRAMES_PER_WORLD = 60;
constexpr int GROUND_CREEPS = 300;
constexpr int FLYERS = 40;
constexpr int HORIZONTAL_CORRIDOR = 12; // row left free for path kind 0
constexpr int VERTICAL_CORRIDOR = 14;   // column left free for path kind 1

// Plays nothing: the step pays for the sound-setting test and the call, not for a mixer.
class SilentAudio : public eng::AudioBackend {
  public:
    void preloadEffect(const std::string&) override {}
    void playEffect(const std::string&, bool, float, float, float) override { ++played; }
    static inline int64_t played = 0; // shows that the towers are busy
};

void registerFrames() {
    static const char* const NAMES[] = {"weapon_bg.png",   "weapon_bg_disable.png", "weapon1.png",
                                        "weapon2.png",     "weapon3.png",           "weapon4.png",
                                        "weapon5.png",     "weapon6.png",           "bullet_1.png",
                                        "bullet_2.png",    "bullet_3.png",          "bullet_4.png",
                                        "bullet_5.png",    "bullet_6.png",          "enemy_normal.png",
                                        "enemy_group.png", "enemy_immune.png",      "enemy_fast.png",
                                        "enemy_spawn.png", "enemy_flying.png",      "enemy_group_pink.png"};
    std::vector<uint8_t> pixels(4 * 4 * 4, 255);
    eng::Image* image = eng::Image::create();
    image->initWithRawRGBA(pixels.data(), 4, 4);
    eng::Texture* texture = eng::Texture::createWithImage(*image);
    for (const char* name : NAMES) {
        eng::SpriteFrameCache::getInstance().addSpriteFrame(
            eng::SpriteFrame::create(texture, eng::Rect(0, 0, 4, 4)), name);
    }
}

// The route cells of a path kind, from every entry, in walking order (duplicates kept: more
// creeps where routes merge, as in play).
std::vector<PointInt> routeCells(MapCell** map, int kind) {
    std::vector<PointInt> cells;
    for (PointInt p : GameConfig::getInstance()->getStartPath(kind)) {
        for (int guard = 0; guard < 26 * 30; ++guard) {
            cells.push_back(p);
            PointInt dir = map[p.row][p.col].dir;
            if (dir == PointInt(0, 0)) {
                break;
            }
            p = p + dir;
        }
    }
    return cells;
}

class World {
  public:
    World() {
        config = GameConfig::getInstance();
        config->initWaves(3);
        board = eng::Node::create();
        board->retain();
        entities = std::make_unique<EntityManager>(board);
        systems = std::make_unique<SystemManager>(entities.get());
        for (int kind = 0; kind < 2; ++kind) {
            maps[kind] = GameConfig::createMap(kind);
        }
    }
    ~World() {
        systems.reset();
        entities.reset();
        board->release();
        for (MapCell** map : maps) {
            GameConfig::freeMap(map);
        }
    }

    // Builds the crowd afresh, as the board would have: towers first, routes, then the creeps.
    void build() {
        entities->removeAllEntity();
        for (int kind = 0; kind < 2; ++kind) {
            GameConfig::freeMap(maps[kind]);
            maps[kind] = GameConfig::createMap(kind);
        }
        eng::seedRandom(7);
        placeTowers();
        for (int kind = 0; kind < 2; ++kind) {
            for (PointInt start : config->getStartPath(kind)) {
                (void)config->findPath(maps[kind], kind, start);
            }
        }
        placeGroundCreeps();
        placeFlyers();
    }

    SystemManager& manager() { return *systems; }
    int towerCount = 0;
    int64_t goldPaid = 0;
    int64_t livesLost = 0;

  private:
    // 2 x 2 blocks everywhere but the two corridors (and the odd row and column they leave).
    void placeTowers() {
        towerCount = 0;
        for (int row = 2; row + 1 <= 23; row += 2) {
            if (row <= HORIZONTAL_CORRIDOR && HORIZONTAL_CORRIDOR <= row + 1) {
                row = HORIZONTAL_CORRIDOR - 1; // resume just above the corridor
                continue;
            }
            for (int col = 2; col + 1 <= 27; col += 2) {
                if (col <= VERTICAL_CORRIDOR && VERTICAL_CORRIDOR <= col + 1) {
                    col = VERTICAL_CORRIDOR - 1;
                    continue;
                }
                for (MapCell** map : maps) {
                    map[row][col].value = map[row][col + 1].value = -1;
                    map[row + 1][col].value = map[row + 1][col + 1].value = -1;
                }
                int type = towerCount % 6;
                entities->createTower(
                    type, eng::Vec2(45.0f * static_cast<float>(col), 45.0f * static_cast<float>(row)), row,
                    col);
                Entity* tower = entities->getEntity(static_cast<int>(entities->getSlotCount()) - 1);
                for (int level = 0; level < (towerCount / 6) % 6; ++level) {
                    tower->getComponent<TowerComponent>()->upgrade();
                }
                ++towerCount;
            }
        }
    }

    // Ground creeps of all the Hard levels (every ground kind, Spawn bosses included), spread
    // over both routes, each walking from the cell before its own.
    void placeGroundCreeps() {
        std::vector<Wave> waves;
        for (int level = 0; level < 49; ++level) {
            Wave w = config->getWave(level);
            if (w.kind != WAVE_FLYING) {
                waves.push_back(w);
            }
        }
        for (int i = 0; i < GROUND_CREEPS; ++i) {
            int kind = i % 2;
            std::vector<PointInt> route = routeCells(maps[kind], kind);
            size_t at = static_cast<size_t>(eng::randomInt(1, static_cast<int>(route.size()) - 1));
            eng::Vec2 from = GameConfig::pointToPos(route[at - 1]);
            entities->createCreep(
                waves[static_cast<size_t>(i) % waves.size()], maps[kind], kind, from, route[at],
                [this](int gold) { goldPaid += gold; }, [this] { ++livesLost; });
        }
    }

    void placeFlyers() {
        Wave flying = config->getWave(48 - 1); // a late flying level
        for (int level = 40; level < 49; ++level) {
            if (config->getWave(level).kind == WAVE_FLYING) {
                flying = config->getWave(level);
            }
        }
        for (int i = 0; i < FLYERS; ++i) {
            PointInt cell;
            eng::Vec2 spawn;
            if (i % 2 == 0) {
                cell = PointInt(eng::randomInt(10, 15), eng::randomInt(1, 27));
                spawn = GameConfig::pointToPos(cell) - eng::Vec2(45, 0);
            } else {
                cell = PointInt(eng::randomInt(2, 24), eng::randomInt(11, 18));
                spawn = GameConfig::pointToPos(cell) + eng::Vec2(0, 45);
            }
            entities->createCreep(
                flying, maps[0], 0, spawn, cell, [this](int gold) { goldPaid += gold; },
                [this] { ++livesLost; });
        }
    }

    GameConfig* config = nullptr;
    eng::Node* board = nullptr;
    std::unique_ptr<EntityManager> entities;
    std::unique_ptr<SystemManager> systems;
    MapCell** maps[2] = {nullptr, nullptr};
};

World& world() {
    static World* instance = [] {
        eng::LogCapture::setQuiet(true); // "no route" lines of split pieces are expected here
        registerFrames();
        eng::AudioEngine::getInstance().setBackend(std::make_unique<SilentAudio>());
        GameConfig::getInstance()->setSound(true);
        GameConfig::getInstance()->setHealth(true);
        return new World();
    }();
    return *instance;
}

// Times `step` once per iteration, rebuilding the crowd every two simulated seconds.
template <typename Step> void runSteps(benchmark::State& state, Step step) {
    World& w = world();
    int frame = 0;
    double seconds = 0;
    int64_t effects = SilentAudio::played, gold = w.goldPaid, lives = w.livesLost;
    w.build();
    for (auto _ : state) {
        if (frame == FRAMES_PER_WORLD) {
            state.PauseTiming();
            w.build();
            eng::AutoreleasePool::getInstance().clear();
            frame = 0;
            state.ResumeTiming();
        }
        auto begin = std::chrono::steady_clock::now();
        step(w);
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
        ++frame;
    }
    double perStep = seconds / static_cast<double>(state.iterations());
    state.counters["us_per_step"] = perStep * 1e6;
    state.counters["frame_share_pct"] = perStep / FRAME * 100.0;
    state.counters["towers"] = w.towerCount;
    // Activity per simulated second, so that a quiet world would show.
    double worlds = static_cast<double>(state.iterations()) / FRAMES_PER_WORLD;
    state.counters["effects_per_s"] = static_cast<double>(SilentAudio::played - effects) / worlds;
    state.counters["gold_per_s"] = static_cast<double>(w.goldPaid - gold) / worlds;
    state.counters["escapes_per_s"] = static_cast<double>(w.livesLost - lives) / worlds;
}

void BM_SystemStep(benchmark::State& state) {
    runSteps(state, [](World& w) { w.manager().update(FRAME); });
}
BENCHMARK(BM_SystemStep)->Unit(benchmark::kMicrosecond);

// One system alone, by its step position: 0 Move, 1 Gun, 2 Health, 3 Bash, 4 Fly, 5 Upgrade, 6 Swarm.
void BM_SingleSystem(benchmark::State& state) {
    size_t position = static_cast<size_t>(state.range(0));
    runSteps(state, [position](World& w) { w.manager().getSystem(position)->update(FRAME); });
    static const char* const NAMES[] = {"Move", "Gun", "Health", "Bash", "Fly", "Upgrade", "Swarm"};
    state.SetLabel(NAMES[position]);
}
BENCHMARK(BM_SingleSystem)->DenseRange(0, 6)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
