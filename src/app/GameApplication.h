#pragma once
// The application object: launch shows the loading screen at 30 frames per second; going to the
// background stops the frame loop; coming back restarts it and tells a running game scene.

#include "engine/Application.h"

class GameApplication : public eng::Application {
  public:
    bool applicationDidFinishLaunching() override;
    void applicationDidEnterBackground() override;
    void applicationWillEnterForeground() override;
};
