/*
 * Builds the screen the game is played on: a desk sprite at the back and the game layer over it,
 * both sized from the configuration's layout factor. createScene wraps the layer in a scene, and
 * init fills it once through create. Later returns from the background pass through onResume to
 * the game layer.
 */
#include "app/GameScene.h"

#include <memory>

#include "engine/Create.h"
#include "engine/Director.h"
#include "engine/Sprite.h"
#include "engine/UserDefault.h"

#include "game/SavedGame.h"
#include "model/GameConfig.h"

eng::Scene* GameScene::createScene(bool savedGame) {
    eng::Scene* scene = eng::Scene::create();
    if (GameScene* layer = GameScene::create(savedGame)) {
        // GameApplication looks the layer up by this exact name; with another one, saving and
        // resuming would silently do nothing.
        layer->setName("gamelayer");
        scene->addChild(layer);
    }
    return scene;
}

GameScene* GameScene::create(bool savedGame) {
    return eng::createInitialised(new GameScene(savedGame), &GameScene::init);
}

bool GameScene::init() {
    if (!eng::Layer::init()) {
        return false;
    }
    eng::Size visible = eng::Director::getInstance()->getVisibleSize();
    GameConfig* config = GameConfig::getInstance();
    float factor = config->getFactor();

    // A missing desk texture gives a sprite that draws nothing; the game still runs.
    eng::Sprite* deskSprite = eng::Sprite::createWithTexture(config->getTexture("desk.dat"));
    deskSprite->setScale(factor * 1.21f);
    deskSprite->setPosition(visible.width / 2, visible.height / 2);
    addChild(deskSprite);
    desk = deskSprite;

    // Stays null when saved games are off; otherwise ownership moves into the game layer below.
    std::unique_ptr<SavedGame> saved;
    if (savedGame) {
        saved = std::make_unique<SavedGame>(eng::UserDefault::getInstance().getDataDirectory());
    }
    if (GameLayer* layer = GameLayer::create(std::move(saved))) {
        addChild(layer);
        // The layer's anchor is its bottom-left corner: this centres the scaled design area.
        layer->setScale(factor);
        eng::Size design = layer->getContentSize();
        // With a visible width of 1000, a design width of 600 and a factor of 1.5, the layer
        // covers 900 and starts at 50.
        layer->setPosition((visible.width - design.width * factor) / 2,
                           (visible.height - design.height * factor) / 2);
        gameLayer = layer;
    }
    return true;
}

void GameScene::onResume() {
    ++resumeCount;
    if (gameLayer != nullptr) {
        gameLayer->onResume();
    }
}
