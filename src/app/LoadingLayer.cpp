/*
 * Shows a coloured screen with a logo while the configuration is built, then hands over to the
 * game scene. init places the logo and starts the updates, the end of the enter transition builds
 * the configuration, and update counts frames until the swap.
 */
#include "app/LoadingLayer.h"

#include <algorithm>

#include "engine/Create.h"
#include "engine/Director.h"
#include "engine/Sprite.h"

#include "app/GameScene.h"
#include "model/GameConfig.h"
#include "platform/ChartboostHelper.h"

namespace {
// Shared by all loading layers of the process: a second layer carries on the count, and once it is
// past 45 no layer swaps the scene.
int loadingFrameCounter = 0;
bool configBuilt = false;
} // namespace

eng::Scene* LoadingLayer::createScene(bool savedGame) {
    eng::Scene* scene = eng::Scene::create();
    if (LoadingLayer* layer = LoadingLayer::create(savedGame)) {
        scene->addChild(layer);
    }
    return scene;
}

LoadingLayer* LoadingLayer::create(bool savedGame) {
    return eng::createInitialised(new LoadingLayer(savedGame), &LoadingLayer::init);
}

bool LoadingLayer::init() {
    if (!initWithColor(eng::Color4B(130, 0, 0, 255))) {
        return false;
    }
    addSprites();
    scheduleUpdate();
    return true;
}

void LoadingLayer::addSprites() {
    eng::Director* director = eng::Director::getInstance();
    eng::Size pixels = director->getWinSizeInPixels();
    float contentScale = director->getContentScaleFactor();
    eng::Size points = director->getWinSize();

    eng::Sprite* logo = eng::Sprite::create("logo.png");
    if (logo == nullptr) {
        return; // a missing logo leaves the plain colour screen
    }
    logo->setPosition(points.width * 0.5f, points.height * 0.5f);
    addChild(logo);
    float shorter = std::min(pixels.width, pixels.height);
    float logoWidth = logo->getContentSize().width;
    if (logoWidth > 0) {
        // Both scales use the width: the logo spans half the shorter side.
        float scale = shorter / logoWidth / contentScale / 2;
        // The shorter side is in pixels, so dividing by the content scale turns it into points.
        // For 1080 pixels, a logo 540 wide and a content scale of 2, the scale is 0.5: 270 points,
        // or 540 pixels.
        logo->setScaleY(scale);
        logo->setScaleX(scale);
    }
}

void LoadingLayer::onEnterTransitionDidFinish() {
    eng::LayerColor::onEnterTransitionDidFinish();
    ChartboostHelper::getInstance()->initChartboostHelper();
    // Called for its effect alone: the store is built here, ahead of GameScene::init, which reads
    // its factor and desk texture.
    GameConfig::getInstance();
    configBuilt = true;
}

void LoadingLayer::update(float /*dt*/) {
    int frame = loadingFrameCounter++;
    // frame is the count before this update, so the first call sees 0. Testing for equality keeps
    // later updates from replacing the scene again.
    if (frame == 45) {
        eng::Director::getInstance()->replaceScene(GameScene::createScene(savedGame));
    }
}

int LoadingLayer::getFrameCounter() {
    return loadingFrameCounter;
}

bool LoadingLayer::isConfigBuilt() {
    return configBuilt;
}
