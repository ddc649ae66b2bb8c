#include "app/GameApplication.h"

#include "engine/Director.h"
#include "engine/Scene.h"

#include "app/GameScene.h"
#include "app/LoadingLayer.h"

bool GameApplication::applicationDidFinishLaunching() {
    eng::Director* director = eng::Director::getInstance();
    director->setAnimationInterval(1.0 / 30.0);
    director->runWithScene(LoadingLayer::createScene(savedGameEnabled));
    return true;
}

void GameApplication::applicationDidEnterBackground() {
    // The system may end a game in the background without a word: save before anything else.
    saveGameInProgress();
    eng::Director::getInstance()->stopAnimation();
}

void GameApplication::saveGameInProgress() {
    eng::Scene* scene = eng::Director::getInstance()->getRunningScene();
    auto* gameScene = scene ? dynamic_cast<GameScene*>(scene->getChildByName("gamelayer")) : nullptr;
    if (gameScene && gameScene->getGameLayer()) {
        gameScene->getGameLayer()->saveGame();
    }
}

void GameApplication::applicationWillEnterForeground() {
    eng::Director* director = eng::Director::getInstance();
    director->startAnimation();
    eng::Scene* scene = director->getRunningScene();
    if (scene == nullptr) {
        return;
    }
    // Only the game scene has this child; while loading, coming back does nothing more.
    if (auto* gameScene = dynamic_cast<GameScene*>(scene->getChildByName("gamelayer"))) {
        gameScene->onResume();
    }
}
