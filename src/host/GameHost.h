#pragma once
// Everything a desktop run needs around the game library: the window or headless backend, the
// asset search paths, the data folder, the seed, the audio backend, the application and its frames.
// The window loop, the headless driver and the scenario tests all drive the game through it.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/Types.h"

#include "app/GameApplication.h"
#include "autoplay/Touchscreen.h"
#include "host/HostOptions.h"
#include "host/PlatformLog.h"
#include "host/PlatformNotes.h"

namespace eng {
class Backend;
}
class GameLayer;

class GameHost : public Touchscreen {
  public:
    explicit GameHost(HostOptions options);
    ~GameHost() override;
    GameHost(const GameHost&) = delete;
    GameHost& operator=(const GameHost&) = delete;

    // Creates the backend and the services and launches the application; false with a message.
    bool start(std::string& error);
    // The one way out of a run, whatever ended it (window closed, script done, autoplay result,
    // SIGINT or SIGTERM): the store is flushed. Runs once; the destructor calls it when no one did.
    void shutdown();
    // A stop signal arrived: loops end at the next frame boundary.
    bool stopRequested() const override;

    // One frame of dt seconds (the director does nothing but drain while in the background). A
    // frame whose picture changed is drawn and presented; returns whether it was.
    bool frame(float dt) override;
    // The fixed frame time of the options, else the animation interval.
    float frameTime() const override;
    uint64_t getFrameCount() const { return frames; }

    // Touches in screen points (origin bottom-left). One finger: touch id 0.
    void touchDown(const eng::Vec2& screenPoint) override;
    void touchMove(const eng::Vec2& screenPoint);
    void touchUp(const eng::Vec2& screenPoint) override;
    // Game-layer design units to screen points through the layer's transform; before the game
    // layer exists, design units are taken as screen points.
    eng::Vec2 designToScreen(const eng::Vec2& designPoint) const override;

    void enterBackground();
    void enterForeground();
    // Saves the game in progress (the host is about to end: quit, window closed, signal).
    void saveGameInProgress();
    // The game screen, or none while loading.
    GameLayer* getGameLayer() const;
    // "loading" or "game".
    std::string sceneName() const;
    // False with the reason in failure when the screenshot cannot be written.
    bool saveScreenshot(const std::string& path, std::string& failure);

    // Whether the window is in fullscreen. Setting it is remembered in the store for the next
    // start ("fullscreen"); --fullscreen and --window decide one run without changing that.
    bool isFullscreen() const { return fullscreen; }
    void setFullscreen(bool on);

    eng::Backend& getBackend() { return *backend; }
    GameApplication& getApplication() { return application; }
    const HostOptions& getOptions() const { return options; }
    const std::string& getAssetDir() const { return assetDir; }
    // What the desktop platform side recorded since the previous call (empty without a JVM).
    std::vector<std::string> takePlatformLines();
    // Reads platform.log of the data folder from now on even without a JVM: another platform side
    // (the browser page) writes it.
    void readPlatformLog();
    // What the platform side shows on the desktop for the calls a phone would answer on screen.
    PlatformNotes& getPlatformNotes() { return platformNotes; }

  private:
    void setWindowBackdrop();
    HostOptions options;
    std::string assetDir;
    std::unique_ptr<eng::Backend> backend;
    GameApplication application;
    std::unique_ptr<PlatformLog> platformLog;
    // Read each frame for the notes, kept for takePlatformLines.
    void pollPlatform();
    std::vector<std::string> platformLines;
    PlatformNotes platformNotes;
    uint64_t frames = 0;
    bool started = false;
    bool shutDown = false;
    bool backdropSet = false; // the window's bars show the game scene's desk
    bool fullscreen = false;
};
