#include "host/GameHost.h"

#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "engine/AudioEngine.h"
#include "engine/Backend.h"
#include "engine/Director.h"
#include "engine/EventDispatcher.h"
#include "engine/FileUtils.h"
#include "engine/Log.h"
#include "engine/MixerAudioBackend.h"
#include "engine/Random.h"
#include "engine/RecordingAudioBackend.h"
#include "engine/Scene.h"
#include "engine/Sprite.h"
#include "engine/UserDefault.h"

#include "app/GameScene.h"
#include "host/EmbeddedJvm.h"
#include "host/InstallPaths.h"
#include "host/StopSignal.h"
#include "model/ScreenGeometry.h"
#include "host/Version.h"

namespace {

// The store key of the window's fullscreen state; the game's own keys are single words too.
constexpr const char* FULLSCREEN_KEY = "fullscreen";

GameScene* runningGameScene() {
    eng::Scene* scene = eng::Director::getInstance()->getRunningScene();
    if (scene == nullptr) {
        return nullptr;
    }
    return dynamic_cast<GameScene*>(scene->getChildByName("gamelayer"));
}

} // namespace

GameHost::GameHost(HostOptions opts) : options(std::move(opts)) {}

GameHost::~GameHost() {
    shutdown();
    if (started) {
        // Scenes go before the renderer that owns their textures.
        eng::Director::getInstance()->reset();
    }
    backend.reset();
}

bool GameHost::start(std::string& error) {
    eng::log("Veltrane %s", versionText().c_str());
    assetDir = chooseAssetDir(options.assetDir);
    if (!holdsAssets(assetDir)) {
        // Without them the game would start to an empty screen and seem to hang.
        const char* env = std::getenv("VELTRANE_ASSET_DIR");
        error =
            "no game assets in '" + assetDir + "' (its img.plist is missing): " +
            (!options.assetDir.empty()        ? "--assets names the wrong folder"
             : env != nullptr && *env != '\0' ? "VELTRANE_ASSET_DIR names the wrong folder"
                                              : "the install is incomplete; --assets DIR names the folder");
        return false;
    }
    if (options.headless) {
        backend = eng::Backend::createHeadless(options.width, options.height, error);
    } else {
        backend = eng::Backend::createWindow(options.width, options.height, "Veltrane", error,
                                             ScreenGeometry::NARROWEST_ASPECT);
    }
    if (!backend) {
        return false;
    }
    if (!options.headless) {
        backend->setWindowIcon(assetDir + "/icon.png");
    }
    eng::FileUtils::getInstance().setSearchPaths({assetDir, assetDir + "/sound"});
    std::string dataFolder = options.dataDir;
    if (dataFolder.empty()) {
        dataFolder = eng::UserDefault::defaultDataDirectory();
        if (dataFolder.empty()) {
            // The working folder or the filesystem root would collect the player's files.
            error = "no per-user data folder: neither XDG_DATA_HOME nor HOME is an absolute path and the "
                    "account has no home folder; use --data-dir DIR";
            return false;
        }
    }
    {
        std::error_code ec;
        std::filesystem::create_directories(dataFolder, ec);
        if (ec || !std::filesystem::is_directory(dataFolder)) {
            // Nothing could be saved there: say why now rather than at the first setting change.
            error = "cannot create the data folder '" + dataFolder +
                    "': " + (ec ? ec.message() : std::string("a file of that name is in the way"));
            return false;
        }
        eng::UserDefault::getInstance().setDataDirectory(dataFolder);
    }
#ifdef __EMSCRIPTEN__
    // A page may go fullscreen only from a player's gesture, never at its start.
    const bool restoresFullscreen = false;
#else
    const bool restoresFullscreen = !options.headless;
#endif
    if (restoresFullscreen) {
        fullscreen =
            options.fullscreen.value_or(eng::UserDefault::getInstance().getBoolForKey(FULLSCREEN_KEY, false));
        if (fullscreen) {
            backend->setFullscreen(true);
        }
    }
    if (options.seed) {
        eng::seedRandom(*options.seed);
    }
    if (options.headless) {
        eng::AudioEngine::getInstance().setBackend(std::make_unique<eng::RecordingAudioBackend>());
    } else {
        eng::AudioEngine::getInstance().setBackend(eng::createMixerAudioBackend());
    }
    eng::LogCapture::start();
    std::string dataDir = eng::UserDefault::getInstance().getDataDirectory();
    // Without a JDK the game runs with no platform side, silently.
    if (!options.noJvm && EmbeddedJvm::start(dataDir)) {
        platformLog = std::make_unique<PlatformLog>(dataDir);
    }
    started = true;
    application.setSavedGameEnabled(options.savedGame);
    if (!application.applicationDidFinishLaunching()) {
        error = "the application did not launch";
        return false;
    }
    return true;
}

void GameHost::setWindowBackdrop() {
    GameScene* scene = runningGameScene();
    auto* desk = scene != nullptr ? dynamic_cast<eng::Sprite*>(scene->getDesk()) : nullptr;
    if (desk == nullptr) {
        return;
    }
    // The desk reaches past the screen's edges; the bars show it continuing beyond the picture.
    const eng::Rect box = desk->getBoundingBox();
    const eng::Vec2 low = scene->convertToWorldSpace(box.origin);
    const eng::Vec2 high = scene->convertToWorldSpace(eng::Vec2(box.getMaxX(), box.getMaxY()));
    backend->setBackdrop(desk->getTexture(), eng::Rect(low, eng::Size(high.x - low.x, high.y - low.y)));
    backdropSet = true;
}

void GameHost::shutdown() {
    if (!started || shutDown) {
        return;
    }
    shutDown = true;
    // Every setting is written when it is set; this writes what a failed write left behind.
    eng::UserDefault::getInstance().flush();
}

void GameHost::setFullscreen(bool on) {
    fullscreen = on;
    if (backend) {
        backend->setFullscreen(on);
    }
    eng::UserDefault::getInstance().setBoolForKey(FULLSCREEN_KEY, on);
}

bool GameHost::stopRequested() const {
    return StopSignal::received() != 0;
}

bool GameHost::frame(float dt) {
    if (!backdropSet && backend) {
        setWindowBackdrop();
    }
    pollPlatform();
    platformNotes.update(dt);
    // Every drawn frame is finished the same way in every host: a window shows it, a headless
    // screen waits until it is completely drawn (queued GPU work would otherwise pile up).
    const bool drawn = eng::Director::getInstance()->drawFrame(dt);
    if (drawn && backend) {
        backend->present();
    }
    ++frames;
    return drawn;
}

float GameHost::frameTime() const {
    if (options.dt > 0) {
        return options.dt;
    }
    return static_cast<float>(eng::Director::getInstance()->getAnimationInterval());
}

void GameHost::touchDown(const eng::Vec2& p) {
    eng::Director::getInstance()->getEventDispatcher().dispatchTouchBegan(0, p);
}
void GameHost::touchMove(const eng::Vec2& p) {
    eng::Director::getInstance()->getEventDispatcher().dispatchTouchMoved(0, p);
}
void GameHost::touchUp(const eng::Vec2& p) {
    eng::Director::getInstance()->getEventDispatcher().dispatchTouchEnded(0, p);
}

eng::Vec2 GameHost::designToScreen(const eng::Vec2& designPoint) const {
    GameScene* scene = runningGameScene();
    if (scene != nullptr && scene->getGameLayer() != nullptr) {
        return scene->getGameLayer()->convertToWorldSpace(designPoint);
    }
    return designPoint;
}

void GameHost::enterBackground() {
    application.applicationDidEnterBackground();
}
void GameHost::enterForeground() {
    application.applicationWillEnterForeground();
}
void GameHost::saveGameInProgress() {
    application.saveGameInProgress();
}

GameLayer* GameHost::getGameLayer() const {
    GameScene* scene = runningGameScene();
    return scene != nullptr ? scene->getGameLayer() : nullptr;
}

std::string GameHost::sceneName() const {
    return runningGameScene() != nullptr ? "game" : "loading";
}

bool GameHost::saveScreenshot(const std::string& path, std::string& failure) {
    if (!backend) {
        failure = "no screen";
        return false;
    }
    return backend->saveScreenshot(path, &failure);
}

std::vector<std::string> GameHost::takePlatformLines() {
    pollPlatform();
    std::vector<std::string> lines;
    lines.swap(platformLines);
    return lines;
}

void GameHost::pollPlatform() {
    if (!platformLog) {
        return;
    }
    // One size check when nothing was recorded; the platform side writes during the call itself.
    for (std::string& line : platformLog->takeNewLines()) {
        platformNotes.onPlatformLine(line, getGameLayer());
        platformLines.push_back(std::move(line));
    }
    // A window run has no dump to take them: keep the latest only.
    constexpr size_t KEPT_LINES = 1000;
    if (platformLines.size() > KEPT_LINES) {
        platformLines.erase(platformLines.begin(),
                            platformLines.begin() +
                                static_cast<std::ptrdiff_t>(platformLines.size() - KEPT_LINES));
    }
}

void GameHost::readPlatformLog() {
    if (!platformLog) {
        platformLog = std::make_unique<PlatformLog>(eng::UserDefault::getInstance().getDataDirectory());
    }
}
