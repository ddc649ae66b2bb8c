#include "app/GameScene.h"

#include "engine/Director.h"
#include "engine/Sprite.h"

#include "model/GameConfig.h"

eng::Scene* GameScene::createScene() {
    eng::Scene* scene = eng::Scene::create();
    if (GameScene* layer = GameScene::create()) {
        layer->setName("gamelayer");
        scene->addChild(layer);
    }
    return scene;
}

GameScene* GameScene::create() {
    auto* layer = new GameScene();
    if (layer->init()) {
        layer->autorelease();
        return layer;
    }
    delete layer;
    return nullptr;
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
    return true;
}

void GameScene::onResume() {
    ++resumeCount;
}
