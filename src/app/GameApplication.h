#pragma once
// The application object: launch shows the loading screen at 30 frames per second; going to the
// background saves the game in progress and stops the frame loop; coming back restarts it and
// tells a running game scene.

#include "engine/Application.h"

class GameApplication : public eng::Application {
  public:
    bool applicationDidFinishLaunching() override;
    void applicationDidEnterBackground() override;
    void applicationWillEnterForeground() override;

    // Whether the game screen keeps a saved game (restores it at start and saves while playing);
    // on unless switched off before launch. Off leaves an existing saved game untouched.
    void setSavedGameEnabled(bool enabled) { savedGameEnabled = enabled; }
    bool isSavedGameEnabled() const { return savedGameEnabled; }
    // Saves the game in progress of the running game scene, if any: the one operation for every
    // way of leaving (the background, the quit dialog, the window closed, a termination signal).
    void saveGameInProgress();

  private:
    bool savedGameEnabled = true;
};
