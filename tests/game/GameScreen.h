#pragma once
// The game screen of the real application, headless: reaches the game scene with the help pages
// already read, then plays through the game layer's own touches (design units converted through
// the layer's transform, as a finger would land) and frames at 30 fps.

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/AudioEngine.h"
#include "engine/RecordingAudioBackend.h"
#include "support/PlayedEffects.h"
#include "engine/Director.h"
#include "engine/Label.h"
#include "engine/Menu.h"
#include "engine/MenuItemSprite.h"
#include "engine/Scene.h"
#include "engine/EventDispatcher.h"
#include "engine/UserDefault.h"

#include "app/GameScene.h"
#include "board/Board.h"
#include "dialogs/OpenDialogs.h"
#include "ecs/Entity.h"
#include "ecs/EntityManager.h"
#include "ecs/HealthComponent.h"
#include "ecs/MoveComponent.h"
#include "ecs/RenderComponent.h"
#include "ecs/TowerComponent.h"
#include "ecs/UpgradeComponent.h"
#include "ecs/WaveComponent.h"
#include "game/GameLayer.h"
#include "game/GameLayerParts.h"
#include "model/GameConfig.h"
#include "support/TestHost.h"

namespace gametest {

constexpr float FRAME = 1.0f / 30.0f;

// Where the chooser's buttons are, in game-layer units (the dialog sits at (90, 90)).
inline eng::Vec2 modeButton(int mode) {
    static const float MODE_BUTTON_Y[] = {745, 538, 322};
    return eng::Vec2(308 + 90, MODE_BUTTON_Y[mode - 1] + 90);
}
// The close button of a standard dialog, in game-layer units.
inline const eng::Vec2 DIALOG_CLOSE{1115 + 90, 946 + 90};

// The two screen types a cue test runs on, named for the test's parameter.
struct Layout {
    const char* name;
    int width;
    int height;
};
inline const auto BOTH_LAYOUTS = testing::Values(Layout{"wide", 1920, 1280}, Layout{"narrow", 1024, 768});
inline std::string layoutName(const testing::TestParamInfo<Layout>& info) {
    return info.param.name;
}

inline TestHost::Settings screen(int width, int height) {
    TestHost::Settings settings;
    settings.width = width;
    settings.height = height;
    return settings;
}

class GameScreen {
  public:
    explicit GameScreen(TestHost& app) : app(app) {}

    // Game scene up, help marked as read (so only the chooser is open). False when it never came.
    bool open() {
        eng::UserDefault::getInstance().setBoolForKey("readhelp", true);
        if (!app.untilGame() || layer() == nullptr) {
            return false;
        }
        app.frames(1);
        sounds();
        return true;
    }

    GameLayer* layer() const {
        eng::Scene* scene = eng::Director::getInstance()->getRunningScene();
        auto* gameScene =
            scene != nullptr ? dynamic_cast<GameScene*>(scene->getChildByName("gamelayer")) : nullptr;
        return gameScene != nullptr ? gameScene->getGameLayer() : nullptr;
    }
    Board* board() const { return layer()->getBoard(); }
    EntityManager* entities() const { return board()->getEntityManager(); }

    void down(eng::Vec2 p) { app.host().touchDown(app.host().designToScreen(p)); }
    void move(eng::Vec2 p) { app.host().touchMove(app.host().designToScreen(p)); }
    void up(eng::Vec2 p) { app.host().touchUp(app.host().designToScreen(p)); }
    void tap(eng::Vec2 p) {
        down(p);
        up(p);
    }
    // Taps the centre of a node (a button), wherever its parent puts it.
    void tapNode(const eng::Node* node) {
        eng::Vec2 world = node->getParent()->convertToWorldSpace(node->getPosition());
        app.host().touchDown(world);
        app.host().touchUp(world);
    }
    void frames(int n, float dt = FRAME) { app.frames(n, dt); }
    // Runs n frames and returns how many of them were drawn.
    uint64_t drawnOver(int n) { return app.drawnOver(n); }

    // Taps the chooser's button and lets a frame pass; its click is not kept.
    void chooseMode(int mode) {
        tap(modeButton(mode));
        frames(1);
        sounds();
    }
    void play() { tapNode(layer()->getBtnPlay()); }
    void nextLevel() { tapNode(layer()->getBtnNextLevel()); }
    // The centre of a tower's footprint anchored at (row, col), in layer units.
    static eng::Vec2 corner(int row, int col) { return eng::Vec2(45.0f * col + 45, 45.0f * row + 45); }
    // Builds a tower of the palette type by tapping its button and then the spot; true when built.
    bool build(int type, int row, int col) {
        size_t before = towerCount();
        const eng::Rect& button = layer()->getWeaponRect(type);
        tap(button.origin + eng::Vec2(button.size.width / 2, button.size.height / 2));
        tap(corner(row, col));
        return towerCount() == before + 1;
    }

    std::vector<std::string> dialogs() const { return openDialogNames(layer()); }
    bool hasDialog(const std::string& name) const {
        std::vector<std::string> open = dialogs();
        return std::find(open.begin(), open.end(), name) != open.end();
    }
    // The effects played since the last call.
    std::vector<std::string> sounds() { return testsupport::takeEffectNames(); }

    std::vector<Entity*> creeps() const {
        std::vector<Entity*> found;
        for (Entity* entity : entities()->getAllEntity()) {
            if (entity != nullptr && entity->getComponent<WaveComponent>() != nullptr) {
                found.push_back(entity);
            }
        }
        return found;
    }
    size_t towerCount() const {
        size_t n = 0;
        for (Entity* entity : entities()->getAllEntity()) {
            n += entity != nullptr && entity->getComponent<TowerComponent>() != nullptr;
        }
        return n;
    }
    Entity* towerAt(int row, int col) const {
        for (Entity* entity : entities()->getAllEntity()) {
            auto* tower = entity != nullptr ? entity->getComponent<TowerComponent>() : nullptr;
            if (tower != nullptr && tower->getRow() == row && tower->getCol() == col) {
                return entity;
            }
        }
        return nullptr;
    }
    // Deals a fatal blow to every creep not in keep; the health step removes them (and pays).
    void killCreepsExcept(const std::set<int>& keep) {
        for (Entity* creep : creeps()) {
            auto* health = creep->getComponent<HealthComponent>();
            if (health != nullptr && keep.count(creep->getID()) == 0) {
                health->setCurrent(0);
            }
        }
    }

  private:
    TestHost& app;
};

} // namespace gametest
