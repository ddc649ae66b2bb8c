#pragma once
// The running-game scene's one layer: the desk background scaled past the screen's edges, then
// the game layer scaled by the layout factor and centred. Lives for the rest of the process.

#include "engine/Scene.h"

#include "game/GameLayer.h"

class GameScene : public eng::Layer {
  public:
    // A scene holding one GameScene named "gamelayer". savedGame: its game layer keeps the
    // saved game of the data folder (brings it back at start, saves while playing).
    static eng::Scene* createScene(bool savedGame = false);
    static GameScene* create(bool savedGame = false);

    bool init() override;
    // Hands the return from the background to the hosted game layer.
    void onResume();
    // The hosted game layer, or none while the scene holds only the desk.
    GameLayer* getGameLayer() const { return gameLayer; }
    eng::Node* getDesk() const { return desk; }
    // Foreground events handed on so far (the driver and tests read it).
    int getResumeCount() const { return resumeCount; }

  private:
    explicit GameScene(bool savedGame) : savedGame(savedGame) {}
    bool savedGame = false;
    GameLayer* gameLayer = nullptr; // owned by the scene graph
    eng::Node* desk = nullptr;      // owned by the scene graph
    int resumeCount = 0;
};
