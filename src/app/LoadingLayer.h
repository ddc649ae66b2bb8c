#pragma once
// The loading screen: a dark red colour layer with the logo. When it has finished entering it
// builds the configuration store (every texture, sheet and sound loads then); on its 46th update
// it replaces itself with the game scene, once per process (with or without the saved game).

#include "engine/Scene.h"

class LoadingLayer : public eng::LayerColor {
  public:
    // A new scene whose single child is a new loading layer.
    // savedGame: the game scene keeps a saved game in the data folder (GameScene::createScene).
    static eng::Scene* createScene(bool savedGame = false);
    static LoadingLayer* create(bool savedGame = false);

    bool init() override;
    void addSprites();
    void onEnterTransitionDidFinish() override;
    void update(float dt) override;

    // Loading-screen updates so far in this process (never reset).
    static int getFrameCounter();
    // True once a loading layer has built the configuration store.
    static bool isConfigBuilt();

  private:
    explicit LoadingLayer(bool savedGame) : savedGame(savedGame) {}
    bool savedGame = false;
};
