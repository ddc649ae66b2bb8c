#pragma once
// The smallest world the panels need: a headless screen of a chosen size (which decides the
// screen type), the generated assets through the search paths, a temporary data folder, recorded
// audio, the shared configuration with the Medium waves, and a plain node as the board carrying
// the registry. A root node scaled and centred like the game layer holds the board and the panels,
// so the screenshots show the panels at their size on the screen.
//
// The configuration is built once per process and fixes the screen type: a test that asks for the
// other type fails (CTest runs every test case in its own process; support/OwnProcess.h).

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <stdlib.h>

#include "ecs/Entity.h"
#include "ecs/EntityManager.h"
#include "engine/AudioEngine.h"
#include "engine/RecordingAudioBackend.h"
#include "support/PlayedEffects.h"
#include "engine/Backend.h"
#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/Node.h"
#include "engine/Ref.h"
#include "engine/Scene.h"
#include "engine/SpriteFrame.h"
#include "engine/EventDispatcher.h"
#include "engine/UserDefault.h"
#include "model/GameConfig.h"
#include "support/ColourText.h"
#include "support/OwnProcess.h"

namespace panelstest {

struct Screen {
    int width;
    int height;
    int type; // the screen type this size gives
    eng::Vec2 infoLayer;
    eng::Vec2 waveViewer;
    eng::Size waveViewerSize;
};
// The game layer's places for the information area and the wave strip, in design units.
inline const Screen WIDE{1920, 1080, 0, {1340, 485}, {1342, 1070}, {568, 92}};
inline const Screen NARROW{1024, 768, 1, {1320, 670}, {1322, 1075}, {370, 92}};

class PanelsTest : public ::testing::Test {
  protected:
    // Call first in a test; returns false (the test has failed) when the world cannot be built for
    // that screen; otherScreenType then says this process already has the other screen type.
    bool start(const Screen& s) {
        screen = s;
        eng::Director::getInstance()->reset();
        std::string error;
        backend = eng::Backend::createHeadless(s.width, s.height, error);
        if (!backend) {
            ADD_FAILURE() << "headless backend: " << error;
            return false;
        }
        const std::string assets = VELTRANE_ASSET_DIR;
        eng::FileUtils::getInstance().setSearchPaths({assets, assets + "/sound"});
        std::string pattern = (std::filesystem::temp_directory_path() / "veltrane-panels-XXXXXX").string();
        if (mkdtemp(pattern.data()) == nullptr) {
            ADD_FAILURE() << "no temporary data folder";
            return false;
        }
        dataDir = pattern;
        eng::UserDefault::getInstance().setDataDirectory(dataDir.string());
        eng::AudioEngine::getInstance().setBackend(std::make_unique<eng::RecordingAudioBackend>());

        config = GameConfig::getInstance();
        if (config->getScreenType() != s.type) {
            otherScreenType = true;
            return false;
        }
        if (eng::SpriteFrameCache::getInstance().getSpriteFrameByName("icon_damage.png") == nullptr) {
            ADD_FAILURE() << "the sprite sheet was not loaded from " << assets << " (build veltrane_assets)";
            return false;
        }
        config->setSound(true);
        config->setPause(false);
        config->initWaves(2);

        scene = eng::Scene::create();
        eng::Director::getInstance()->runWithScene(scene);
        root = eng::Node::create();
        root->setContentSize(config->getScreenSize());
        root->setScale(config->getFactor());
        const eng::Size visible = eng::Director::getInstance()->getVisibleSize();
        const eng::Size design = config->getScreenSize() * config->getFactor();
        root->setPosition((visible.width - design.width) / 2, (visible.height - design.height) / 2);
        scene->addChild(root);
        board = eng::Node::create();
        board->setPosition(45, 45);
        root->addChild(board);
        manager = std::make_unique<EntityManager>(board);
        map = GameConfig::createMap(0);
        frame(0); // the scene starts running
        recorder()->takePlayed();
        return true;
    }

    void TearDown() override {
        manager.reset();
        GameConfig::freeMap(map);
        map = nullptr;
        eng::Director::getInstance()->reset();
        eng::AutoreleasePool::getInstance().clear();
        backend.reset();
        if (!dataDir.empty()) {
            std::error_code ec;
            std::filesystem::remove_all(dataDir, ec);
        }
        if (config != nullptr) {
            config->setPause(true);
        }
    }

    void frame(float dt = 1.0f / 30) { eng::Director::getInstance()->drawFrame(dt); }

    eng::RecordingAudioBackend* recorder() { return eng::AudioEngine::getInstance().getRecorder(); }
    std::vector<std::string> played() { return testsupport::takeEffectNames(); }

    // The entity the last factory call added (none when it added nothing).
    Entity* newest(const std::vector<Entity*>& before) const {
        std::vector<Entity*> after = manager->getAllEntity();
        for (size_t i = 0; i < after.size(); ++i) {
            if (after[i] && (i >= before.size() || before[i] != after[i])) {
                return after[i];
            }
        }
        return nullptr;
    }

    // A tower of type standing on the corner of cell (row, col), as the board places it.
    Entity* placeTower(int type, int row = 6, int col = 6) {
        std::vector<Entity*> before = manager->getAllEntity();
        manager->createTower(type, {45.0f * col, 45.0f * row}, row, col);
        return newest(before);
    }

    // A creep of the wave on cell (12, 5) of the line-0 map.
    Entity* addCreep(const Wave& wave) {
        std::vector<Entity*> before = manager->getAllEntity();
        const PointInt cell{12, 5};
        manager->createCreep(wave, map, 0, GameConfig::pointToPos(cell), cell, nullptr, nullptr);
        return newest(before);
    }

    // Adds a panel where the game layer's information area is.
    template <typename T> T* showInfo(T* panel) {
        if (panel != nullptr) {
            panel->setPosition(screen.infoLayer);
            root->addChild(panel);
        }
        return panel;
    }

    // A touch at a point of node's own coordinates, through the real dispatcher.
    void touchDown(const eng::Node* node, eng::Vec2 local) {
        eng::Director::getInstance()->getEventDispatcher().dispatchTouchBegan(
            0, node->convertToWorldSpace(local));
    }
    void touchUp(const eng::Node* node, eng::Vec2 local) {
        eng::Director::getInstance()->getEventDispatcher().dispatchTouchEnded(
            0, node->convertToWorldSpace(local));
    }
    void tap(const eng::Node* node, eng::Vec2 local) {
        touchDown(node, local);
        touchUp(node, local);
    }

    // Reads the frame last drawn.
    void readPixels() {
        int w = 0, h = 0;
        ASSERT_TRUE(backend->readPixels(pixels, w, h));
        ASSERT_EQ(w, screen.width);
        ASSERT_EQ(h, screen.height);
    }
    // The pixel under a point of node's own coordinates (of the frame last read).
    eng::Color4B pixelAt(const eng::Node* node, eng::Vec2 local) const {
        const eng::Vec2 p = node->convertToWorldSpace(local);
        const int x = static_cast<int>(std::floor(p.x)), y = static_cast<int>(std::floor(p.y));
        if (x < 0 || y < 0 || x >= screen.width || y >= screen.height) {
            ADD_FAILURE() << "pixel " << x << ", " << y << " is off the screen";
            return {};
        }
        const uint8_t* px = &pixels[(static_cast<size_t>(screen.height - 1 - y) * screen.width + x) * 4];
        return {px[0], px[1], px[2], px[3]};
    }
    // Saves the last frame when VELTRANE_PANEL_SCREENSHOTS names a folder.
    void screenshot(const std::string& name) {
        const char* folder = std::getenv("VELTRANE_PANEL_SCREENSHOTS");
        if (folder != nullptr && *folder != '\0') {
            EXPECT_TRUE(backend->saveScreenshot(std::string(folder) + "/" + name + ".png"));
        }
    }

    Screen screen = WIDE;
    std::unique_ptr<eng::Backend> backend;
    std::filesystem::path dataDir;
    GameConfig* config = nullptr;
    eng::Scene* scene = nullptr;
    eng::Node* root = nullptr;  // the game layer's stand-in
    eng::Node* board = nullptr; // parent of the entities' sprites
    std::unique_ptr<EntityManager> manager;
    MapCell** map = nullptr;
    std::vector<uint8_t> pixels;
    bool otherScreenType = false;
};

// Starts the world for a screen or leaves the test (failed, also on the other screen type).
#define PANELS_START(screenValue)                                                                            \
    do {                                                                                                     \
        if (!start(screenValue)) {                                                                           \
            if (otherScreenType) {                                                                           \
                VELTRANE_RUN_IN_OWN_PROCESS("the configuration of this process has the other screen "        \
                                            "type");                                                         \
            }                                                                                                \
            return;                                                                                          \
        }                                                                                                    \
    } while (0)

inline bool near(const eng::Color4B& a, const eng::Color4B& b, int tolerance = 3) {
    return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance &&
           std::abs(a.b - b.b) <= tolerance;
}

using testsupport::describe;

} // namespace panelstest
