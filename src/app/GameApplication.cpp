#include "app/GameApplication.h"

#include "engine/Director.h"
#include "engine/Scene.h"

#include "app/GameScene.h"
#include "app/LoadingLayer.h"

bool GameApplication::applicationDidFinishLaunching() {
    eng::Director* director = eng::Director::getInstance();
    director->setAnimationInterval(1.0 / 30.0);
    director->runWithScene(LoadingLayer::createScene());
    return true;
}

void GameApplication::applicationDidEnterBackground() {
    eng::Director::getInstance()->stopAnimation();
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
