#pragma once
// A board on its own: every sprite frame the factories name registered on a small white texture
// made in code (so sprites also show up in pixel tests), the shared configuration unpaused with
// sound off, a seeded generator and the debug log captured. Helpers put creeps and towers on the
// board's own registry and read the maps back.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "board/Board.h"
#include "ecs/Entity.h"
#include "ecs/EntityManager.h"
#include "ecs/MoveComponent.h"
#include "ecs/RenderComponent.h"
#include "ecs/TowerComponent.h"
#include "ecs/WaveComponent.h"
#include "engine/Image.h"
#include "engine/Log.h"
#include "engine/Random.h"
#include "engine/Ref.h"
#include "engine/Sprite.h"
#include "engine/SpriteFrame.h"
#include "engine/Texture.h"
#include "model/GameConfig.h"

namespace boardtest {

inline constexpr int ROWS = 26;
inline constexpr int COLS = 30;
inline constexpr int FRAME_SIZE = 20; // every factory sprite is a white square of this many points

inline Wave groundWave(int health = 50, float speed = 108) {
    Wave w;
    w.kind = WAVE_NORMAL;
    w.count = 10;
    w.gold = 2;
    w.health = health;
    w.speed = speed;
    w.interval = 0.8f;
    return w;
}

inline Wave flyingWave() {
    Wave w = groundWave();
    w.kind = WAVE_FLYING;
    w.flying = true;
    return w;
}

inline void registerFactoryFrames() {
    static const char* const NAMES[] = {
        "weapon_bg.png",    "weapon1.png",    "weapon2.png",     "weapon3.png",      "weapon4.png",
        "weapon5.png",      "weapon6.png",    "bullet_1.png",    "bullet_2.png",     "bullet_3.png",
        "bullet_4.png",     "bullet_5.png",   "bullet_6.png",    "enemy_normal.png", "enemy_group.png",
        "enemy_immune.png", "enemy_fast.png", "enemy_spawn.png", "enemy_flying.png", "enemy_group_pink.png"};
    std::vector<uint8_t> pixels(FRAME_SIZE * FRAME_SIZE * 4, 255);
    eng::Image image;
    ASSERT_TRUE(image.initWithRawRGBA(pixels.data(), FRAME_SIZE, FRAME_SIZE));
    eng::Texture* texture = eng::Texture::createWithImage(image);
    ASSERT_NE(texture, nullptr);
    for (const char* name : NAMES) {
        eng::SpriteFrameCache::getInstance().addSpriteFrame(
            eng::SpriteFrame::create(texture, eng::Rect(0, 0, FRAME_SIZE, FRAME_SIZE)), name);
    }
}

// A copy of one map's cells, row by row, for before/after comparisons.
inline std::vector<MapCell> copyMap(MapCell** map) {
    std::vector<MapCell> cells;
    for (int r = 0; r < ROWS; ++r) {
        for (int c = 0; c < COLS; ++c) {
            cells.push_back(map[r][c]);
        }
    }
    return cells;
}

inline bool sameCells(const std::vector<MapCell>& a, const std::vector<MapCell>& b) {
    if (a.size() != b.size()) {
        return false;
    }
    for (size_t i = 0; i < a.size(); ++i) {
        if (a[i].value != b[i].value || !(a[i].dir == b[i].dir) || a[i].count != b[i].count) {
            return false;
        }
    }
    return true;
}

// A plain grid map owned by the test, filled from a copy.
class OwnedMap {
  public:
    explicit OwnedMap(const std::vector<MapCell>& from) : cells(from), rows(ROWS) {
        for (int r = 0; r < ROWS; ++r) {
            rows[r] = &cells[static_cast<size_t>(r * COLS)];
        }
    }
    MapCell** get() { return rows.data(); }
    const std::vector<MapCell>& all() const { return cells; }

  private:
    std::vector<MapCell> cells;
    std::vector<MapCell*> rows;
};

class BoardTest : public ::testing::Test {
  protected:
    void SetUp() override {
        eng::LogCapture::start();
        eng::LogCapture::setQuiet(true);
        registerFactoryFrames();
        config = GameConfig::getInstance();
        config->setSound(false);
        config->setPause(false);
        eng::seedRandom(424242);
        board = Board::create([this](int gold) { goldPaid += gold; }, [this] { ++escapes; });
        ASSERT_NE(board, nullptr);
        board->retain();
        eng::LogCapture::take();
    }

    void TearDown() override {
        if (board) {
            board->release();
        }
        config->setPause(true);
        eng::SpriteFrameCache::getInstance().removeSpriteFrames();
        eng::AutoreleasePool::getInstance().clear();
        eng::LogCapture::setQuiet(false);
        eng::LogCapture::stop();
    }

    EntityManager& registry() { return *board->getEntityManager(); }

    // The entity the last factory call added (none when it added nothing).
    Entity* newest(const std::vector<Entity*>& before) {
        std::vector<Entity*> after = registry().getAllEntity();
        for (size_t i = 0; i < after.size(); ++i) {
            if (after[i] && (i >= before.size() || before[i] != after[i])) {
                return after[i];
            }
        }
        return nullptr;
    }

    // A ground creep of line `line` counted into cell, its sprite at spritePos (the cell's centre
    // by default).
    Entity* addCreep(int line, PointInt cell, const Wave& wave, const eng::Vec2* spritePos = nullptr) {
        std::vector<Entity*> before = registry().getAllEntity();
        eng::Vec2 pos = spritePos ? *spritePos : GameConfig::pointToPos(cell);
        registry().createCreep(wave, board->getMap(line), line, pos, cell, nullptr, nullptr);
        return newest(before);
    }
    Entity* addGroundCreep(int line, PointInt cell) { return addCreep(line, cell, groundWave()); }

    Entity* build(int type, int row, int col) {
        std::vector<Entity*> before = registry().getAllEntity();
        if (!board->addWeapon(type, row, col)) {
            return nullptr;
        }
        return newest(before);
    }

    int liveEntities() {
        int n = 0;
        for (Entity* e : registry().getAllEntity()) {
            n += e != nullptr;
        }
        return n;
    }

    // Log lines taken since the last call that start with prefix.
    std::vector<std::string> takeLines(const std::string& prefix) {
        std::vector<std::string> matching;
        for (const std::string& line : eng::LogCapture::take()) {
            if (line.rfind(prefix, 0) == 0) {
                matching.push_back(line);
            }
        }
        return matching;
    }

    GameConfig* config = nullptr;
    Board* board = nullptr;
    int goldPaid = 0;
    int escapes = 0;
};

} // namespace boardtest
