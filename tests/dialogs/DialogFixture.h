#pragma once
// The smallest world the dialogs need: a headless 1920 x 1080 screen, the built assets, recorded
// audio, a fresh key-value store per test, and a running scene with a plain layer standing in for
// the game layer (design size, scaled by the factor and centred, as the game places it). The
// stand-in counts the touches that reach it, so a test can tell whether a dialog let one through.
//
// GameConfig is a process-wide singleton built from the first world, and the screen that owns
// its textures lives as long as the process. Tests that need a fresh process (a restart, missing
// assets) fork before anything is built; they fail when this process built a world already
// (ctest runs every case in its own process, so they run there; support/OwnProcess.h).

#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/Director.h"
#include "engine/Scene.h"
#include "engine/Sprite.h"
#include "engine/EventDispatcher.h"
#include "engine/Types.h"
#include "support/OwnProcess.h"

namespace eng {
class Backend;
}

namespace dialogtest {

// Where the screenshots go: $VELTRANE_SHOT_DIR, else a folder under the temporary directory.
std::string screenshotDir();
std::string makeTempDir();
void removeDir(const std::string& dir);

// Builds the process's screen (width x height points), search paths, audio recorder and GameConfig
// (once), with the store in dataDir. False when the screen cannot be made, or was made at another
// size.
bool buildWorld(const std::string& dataDir, std::string& error, int width = 1920, int height = 1080);
bool isWorldBuilt();
eng::Backend* backend();

// The stand-in for the game layer.
class StandInLayer : public eng::LayerColor {
  public:
    static StandInLayer* create();
    int getTouches() const { return touches; }

  private:
    bool init() override;
    int touches = 0;
};

class DialogTest : public ::testing::Test {
  protected:
    // The screen the test's world is built on, in points.
    virtual eng::Size screenSize() const { return {1920, 1080}; }
    void SetUp() override;
    void TearDown() override;

    // Adds dialog to the stand-in game layer at (90, 90) and draws a frame.
    template <typename T> T* open(T* dialog) {
        EXPECT_NE(dialog, nullptr);
        if (dialog != nullptr) {
            dialog->setPosition(90, 90);
            gameLayer->addChild(dialog);
            frame();
        }
        return dialog;
    }
    void frame(float dt = 1.0f / 30.0f);
    void frames(int count, float dt = 1.0f / 30.0f);
    // A touch down and up at a point of node (in its own coordinates) or of the screen.
    void tap(const eng::Node* node, eng::Vec2 local);
    void tapScreen(eng::Vec2 screenPoint);
    // The effects played since the last call.
    std::vector<std::string> played();
    // The names of the dialogs open over the stand-in, bottom to top.
    std::vector<std::string> dialogs() const;
    // Draws a frame and writes it to the screenshot folder as name.png; returns the path.
    std::string screenshot(const std::string& name);

    std::string dataDir;
    eng::Scene* scene = nullptr;
    StandInLayer* gameLayer = nullptr;
};

// Runs body in a forked child, where nothing has been built yet (see above); the body returns what
// went wrong, or nothing. Returns false, running nothing, when this process built a world already.
bool runInFreshProcess(const std::function<std::string()>& body);

} // namespace dialogtest
