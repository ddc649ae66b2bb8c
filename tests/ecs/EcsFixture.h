#pragma once
// The smallest world the registry needs: a plain node as the board, every sprite frame the
// factories name registered on a tiny texture made in code (no asset files), and a 26 x 30
// grid map owned by the fixture.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "ecs/EntityManager.h"
#include "engine/Image.h"
#include "engine/Node.h"
#include "engine/Ref.h"
#include "engine/SpriteFrame.h"
#include "engine/Texture.h"
#include "model/GridMap.h"
#include "model/MapCell.h"

inline const std::vector<std::string>& factoryFrameNames() {
    static const std::vector<std::string> NAMES = {
        "weapon_bg.png",    "weapon1.png",    "weapon2.png",     "weapon3.png",      "weapon4.png",
        "weapon5.png",      "weapon6.png",    "bullet_1.png",    "bullet_2.png",     "bullet_3.png",
        "bullet_4.png",     "bullet_5.png",   "bullet_6.png",    "enemy_normal.png", "enemy_group.png",
        "enemy_immune.png", "enemy_fast.png", "enemy_spawn.png", "enemy_flying.png", "enemy_group_pink.png",
    };
    return NAMES;
}

// A grid map of default cells, addressed map[row][col] like the game's.
class TestMap {
  public:
    TestMap() : cells(ROWS * COLS), rows(ROWS) {
        for (int r = 0; r < ROWS; ++r) {
            rows[r] = &cells[static_cast<size_t>(r * COLS)];
        }
    }
    MapCell** get() { return rows.data(); }
    static constexpr int ROWS = GridMap::ROWS;
    static constexpr int COLS = GridMap::COLS;

  private:
    std::vector<MapCell> cells;
    std::vector<MapCell*> rows;
};

class EcsFixture : public ::testing::Test {
  protected:
    void SetUp() override {
        registerFrames();
        board = eng::Node::create();
        board->retain();
        manager = std::make_unique<EntityManager>(board);
    }

    void TearDown() override {
        manager.reset();
        board->release();
        eng::SpriteFrameCache::getInstance().removeSpriteFrames();
        eng::AutoreleasePool::getInstance().clear();
    }

    static void registerFrames() {
        std::vector<uint8_t> pixels(4 * 4 * 4, 255);
        eng::Image* image = eng::Image::create();
        ASSERT_TRUE(image->initWithRawRGBA(pixels.data(), 4, 4));
        eng::Texture* texture = eng::Texture::createWithImage(*image);
        ASSERT_NE(texture, nullptr);
        for (const std::string& name : factoryFrameNames()) {
            eng::SpriteFrame* frame = eng::SpriteFrame::create(texture, eng::Rect(0, 0, 4, 4));
            eng::SpriteFrameCache::getInstance().addSpriteFrame(frame, name);
        }
    }

    eng::Node* board = nullptr;
    std::unique_ptr<EntityManager> manager;
    TestMap map;
};
