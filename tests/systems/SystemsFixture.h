#pragma once
// The smallest world the systems need: a plain node as the board, the registry on it, every
// sprite frame the factories name registered on a tiny texture made in code, both path kinds'
// grid maps with their entry routes written, recorded audio and a seeded generator. Helpers
// build creeps and towers and hand back the new entity.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "ecs/Entity.h"
#include "ecs/EntityManager.h"
#include "ecs/EventComponent.h"
#include "ecs/FlyComponent.h"
#include "ecs/GunComponent.h"
#include "ecs/HealthComponent.h"
#include "ecs/MoveComponent.h"
#include "ecs/RenderComponent.h"
#include "ecs/SlowComponent.h"
#include "ecs/StunComponent.h"
#include "ecs/SwarmComponent.h"
#include "ecs/TowerComponent.h"
#include "ecs/UpgradeComponent.h"
#include "ecs/WaveComponent.h"
#include "engine/AudioEngine.h"
#include "engine/RecordingAudioBackend.h"
#include "support/PlayedEffects.h"
#include "engine/Image.h"
#include "engine/Node.h"
#include "engine/Random.h"
#include "engine/Ref.h"
#include "engine/Sprite.h"
#include "engine/SpriteFrame.h"
#include "engine/Texture.h"
#include "engine/UserDefault.h"
#include "model/GameConfig.h"

inline Wave makeWave(int kind, int health, float speed = 108.0f, int gold = 3, int spawn = 1) {
    Wave w;
    w.kind = kind;
    w.count = 10;
    w.gold = gold;
    w.health = health;
    w.speed = speed;
    w.flying = kind == WAVE_FLYING;
    w.immune = kind == WAVE_IMMUNE;
    w.spawn = spawn;
    w.interval = 0.8f;
    return w;
}

class SystemsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // The settings the fixture turns on go to a store of its own, not the user's.
        std::string pattern = (std::filesystem::temp_directory_path() / "veltrane-systems-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        storeDir = pattern;
        eng::UserDefault::getInstance().setDataDirectory(storeDir);
        registerFrames();
        board = eng::Node::create();
        board->retain();
        manager = std::make_unique<EntityManager>(board);
        config = GameConfig::getInstance();
        config->setSound(true);
        config->setHealth(true);
        eng::AudioEngine::getInstance().setBackend(std::make_unique<eng::RecordingAudioBackend>());
        eng::seedRandom(20240611);
        for (int kind = 0; kind < 2; ++kind) {
            maps[kind] = GameConfig::createMap(kind);
            for (const PointInt& start : config->getStartPath(kind)) {
                ASSERT_TRUE(config->findPath(maps[kind], kind, start));
            }
        }
    }

    void TearDown() override {
        std::error_code ignored;
        std::filesystem::remove_all(storeDir, ignored);
        manager.reset();
        board->release();
        for (MapCell** m : maps) {
            GameConfig::freeMap(m);
        }
        eng::SpriteFrameCache::getInstance().removeSpriteFrames();
        eng::AutoreleasePool::getInstance().clear();
    }

    static void registerFrames() {
        static const char* const NAMES[] = {
            "weapon_bg.png",       "weapon_bg_disable.png", "weapon1.png",      "weapon2.png",
            "weapon3.png",         "weapon4.png",           "weapon5.png",      "weapon6.png",
            "bullet_1.png",        "bullet_2.png",          "bullet_3.png",     "bullet_4.png",
            "bullet_5.png",        "bullet_6.png",          "enemy_normal.png", "enemy_group.png",
            "enemy_immune.png",    "enemy_fast.png",        "enemy_spawn.png",  "enemy_flying.png",
            "enemy_group_pink.png"};
        std::vector<uint8_t> pixels(4 * 4 * 4, 255);
        eng::Image* image = eng::Image::create();
        ASSERT_TRUE(image->initWithRawRGBA(pixels.data(), 4, 4));
        eng::Texture* texture = eng::Texture::createWithImage(*image);
        ASSERT_NE(texture, nullptr);
        for (const char* name : NAMES) {
            eng::SpriteFrameCache::getInstance().addSpriteFrame(
                eng::SpriteFrame::create(texture, eng::Rect(0, 0, 4, 4)), name);
        }
    }

    // The entity the last factory call created (none when it created nothing).
    Entity* created(const std::vector<Entity*>& before) const {
        std::vector<Entity*> after = manager->getAllEntity();
        for (size_t i = 0; i < after.size(); ++i) {
            if (after[i] && (i >= before.size() || before[i] != after[i])) {
                return after[i];
            }
        }
        return nullptr;
    }

    // A creep of the wave's kind on path kind `kind`, its sprite at pos, heading for start.
    Entity* addCreep(const Wave& wave, int kind, eng::Vec2 pos, PointInt start) {
        std::vector<Entity*> before = manager->getAllEntity();
        manager->createCreep(
            wave, maps[kind], kind, pos, start,
            [this](int gold) {
                ++kills;
                goldPaid += gold;
            },
            [this] { ++escapes; });
        return created(before);
    }
    // A ground creep standing on the centre of its cell.
    Entity* addCreepAt(const Wave& wave, PointInt cell, int kind = 0) {
        return addCreep(wave, kind, GameConfig::pointToPos(cell), cell);
    }
    // A flyer standing at pos, flying towards cell.
    Entity* addFlyer(eng::Vec2 pos, PointInt cell, int health = 100) {
        return addCreep(makeWave(WAVE_FLYING, health), 0, pos, cell);
    }
    // A tower of type on the corner of its anchor cell.
    Entity* addTower(int type, PointInt anchor) {
        std::vector<Entity*> before = manager->getAllEntity();
        manager->createTower(type, towerPos(anchor), anchor.row, anchor.col);
        return created(before);
    }
    static eng::Vec2 towerPos(PointInt anchor) {
        return eng::Vec2(45.0f * static_cast<float>(anchor.col), 45.0f * static_cast<float>(anchor.row));
    }

    template <typename T> static T* get(Entity* e) { return e ? e->getComponent<T>() : nullptr; }
    static eng::Sprite* sprite(Entity* e) { return get<RenderComponent>(e)->getSprite(); }
    static int health(Entity* e) { return get<HealthComponent>(e)->getCurrent(); }
    bool alive(int id) const { return manager->getEntity(id) != nullptr; }

    std::vector<std::string> sounds() { return testsupport::takeEffectNames(); }

    eng::Node* board = nullptr;
    std::string storeDir;
    std::unique_ptr<EntityManager> manager;
    GameConfig* config = nullptr;
    MapCell** maps[2] = {nullptr, nullptr};
    int kills = 0;
    int goldPaid = 0;
    int escapes = 0;
};
