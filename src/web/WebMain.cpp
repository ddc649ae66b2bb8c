// The browser host: the same game library and GameHost as the desktop program, driven by a timer
// at the game's frame rate that slows down while a paused screen stands still. Settings, best
// scores and the saved game live in /data, an IndexedDB folder written back after every change;
// the platform side is the page's JavaScript.

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <system_error>

#include <emscripten.h>
#include <emscripten/eventloop.h>
#include <emscripten/html5.h>
#include <sys/stat.h>

#include "engine/Backend.h"
#include "engine/Director.h"
#include "engine/Jni.h"
#include "engine/Log.h"
#include "engine/UserDefault.h"

#include "host/DeskControls.h"
#include "host/GameHost.h"
#include "host/KeyboardShortcuts.h"
#include "host/StateDump.h"
#include "game/GameLayer.h"
#include "model/GameConfig.h"
#include "web/WebPlatformVm.h"

namespace {

constexpr const char* DATA_DIR = "/data";
// Nothing drawn and no input for this long while the game is paused: the loop drops to slow
// ticks, which still carry the paused screen's own timers ("Sold!", the double tap) on in real
// time, and any input wakes it at once.
constexpr double IDLE_AFTER_MS = 2000;
constexpr double IDLE_TICK_MS = 500;
// A paused game the player changed (a tower built before Play) is saved this soon after.
constexpr double PAUSED_SAVE_DELAY_MS = 500;

// What the page's loop needs between two callbacks.
struct WebRun {
    std::unique_ptr<GameHost> host;
    std::unique_ptr<DeskControls> controls;
    std::unique_ptr<KeyboardShortcuts> keys;
    double lastFrameMs = 0;
    double lastActivityMs = 0;  // last input or drawn frame
    double pausedSaveDueMs = 0; // 0: nothing to save
    long nextTick = 0;          // the pending timeout, 0 when none
    bool ticking = false;       // inside a tick: a wake needs no new timeout
    bool wasPaused = true;
    double pixelRatio = 0; // the device pixel ratio the canvas was last sized for
    std::string dump;      // the text the last veltrane_dump call handed out
    long long storeStamp = 0;
};

WebRun& run() {
    static WebRun state;
    return state;
}

// Last change of the files in the data folder (store, saved game, platform log), as one number.
long long dataStamp() {
    long long stamp = 0;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(DATA_DIR, error)) {
        struct stat info {};
        if (::stat(entry.path().c_str(), &info) == 0 && S_ISREG(info.st_mode)) {
            stamp += static_cast<long long>(info.st_mtim.tv_sec) * 1000000000LL + info.st_mtim.tv_nsec +
                     static_cast<long long>(info.st_size);
        }
    }
    return stamp;
}

// Hands the data folder to IndexedDB once something in it changed (a store write replaces the
// file, which changes its time). The page starts the write before this returns, so a save made
// while the page is going away is on its way before the page is gone.
void persistData() {
    long long stamp = dataStamp();
    if (stamp == run().storeStamp) {
        return;
    }
    run().storeStamp = stamp;
    // clang-format off
    EM_ASM({
        if (window.veltraneData) {
            window.veltraneData.flush();
        }
    });
    // clang-format on
}

void saveNow() {
    WebRun& state = run();
    if (state.host) {
        state.host->saveGameInProgress();
        state.pausedSaveDueMs = 0;
        persistData();
    }
}

void tick(void*);

void schedule(double delayMs) {
    WebRun& state = run();
    if (state.nextTick != 0) {
        emscripten_clear_timeout(state.nextTick);
    }
    state.nextTick = emscripten_set_timeout(tick, std::max(0.0, delayMs), nullptr);
}

bool gamePaused() {
    return GameConfig::getInstance()->isPause();
}

// A page may be closed or reloaded with no last word, so besides its going away (veltrane_save)
// the game is saved when it pauses and soon after a paused game changes (a tower built before
// Play): a reload then brings back the paused game as it stood.
void savePausedGame(bool drawn, double now) {
    WebRun& state = run();
    if (state.host->getGameLayer() == nullptr) {
        return;
    }
    const bool paused = gamePaused();
    if (paused && !state.wasPaused) {
        saveNow();
    } else if (paused && drawn && state.pausedSaveDueMs == 0) {
        state.pausedSaveDueMs = now + PAUSED_SAVE_DELAY_MS;
    } else if (state.pausedSaveDueMs != 0 && now >= state.pausedSaveDueMs) {
        saveNow();
    }
    state.wasPaused = paused;
}

void tick(void*) {
    WebRun& state = run();
    state.nextTick = 0;
    state.ticking = true;
    GameHost& host = *state.host;
    eng::Director* director = eng::Director::getInstance();
    // A new device pixel ratio alone (the window moved to another screen, a zoom that keeps the
    // size) fires no resize, which is what the canvas's size follows: say so for it.
    const double ratio = emscripten_get_device_pixel_ratio();
    if (ratio != state.pixelRatio) {
        state.pixelRatio = ratio;
        EM_ASM(window.dispatchEvent(new Event('resize')));
    }
    host.getBackend().pollEvents(&host.getApplication());
    const double now = emscripten_get_now();
    if (!director->isAnimating()) {
        // In the background: nothing runs until the page is shown again (which schedules).
        state.lastFrameMs = now;
        state.ticking = false;
        return;
    }
    // A stalled page (a debugger, a slow device) must not become one giant step.
    const float dt = static_cast<float>(std::min((now - state.lastFrameMs) / 1000.0, 0.5));
    state.lastFrameMs = now;
    state.controls->update();
    const int speed = state.controls->getSpeed();
    if (speed > 1) {
        director->setRenderingEnabled(false);
        for (int step = 1; step < speed; ++step) {
            host.frame(dt);
        }
        director->setRenderingEnabled(true);
    }
    // Drawn and presented only when the picture changed.
    const bool drawn = host.frame(dt);
    if (drawn) {
        state.lastActivityMs = now;
    }
    savePausedGame(drawn, now);
    persistData();
    state.ticking = false;
    const bool idle =
        host.getGameLayer() != nullptr && gamePaused() && now - state.lastActivityMs >= IDLE_AFTER_MS;
    const double intervalMs = director->getAnimationInterval() * 1000.0;
    schedule(idle ? IDLE_TICK_MS : intervalMs - (emscripten_get_now() - now));
}

// Input, a resize or the page shown again: back to the game's own rate at once.
void wake() {
    WebRun& state = run();
    if (!state.host) {
        return;
    }
    const double now = emscripten_get_now();
    const bool sleeping = now - state.lastActivityMs >= IDLE_AFTER_MS;
    state.lastActivityMs = now;
    if (sleeping && !state.ticking) {
        schedule(0);
    }
}

EM_BOOL onVisibilityChange(int, const EmscriptenVisibilityChangeEvent* event, void*) {
    GameHost& host = *run().host;
    if (event->hidden) {
        // Saves the game on its way out, as the desktop does when minimised.
        host.enterBackground();
        persistData();
    } else {
        run().lastFrameMs = emscripten_get_now();
        host.enterForeground();
        wake();
        schedule(0);
    }
    return EM_FALSE;
}

} // namespace

extern "C" {

// Called by the page once /data has been read back from IndexedDB.
EMSCRIPTEN_KEEPALIVE int veltrane_start(int width, int height) {
    HostOptions options;
    options.width = std::clamp(width, 1, 8192);
    options.height = std::clamp(height, 1, 8192);
    options.dataDir = DATA_DIR;
    options.assetDir = "/assets";
    options.noJvm = true;
    eng::JniHelper::setJavaVM(WebPlatformVm::getJavaVM());
    WebRun& state = run();
    state.host = std::make_unique<GameHost>(options);
    std::string error;
    if (!state.host->start(error)) {
        std::fprintf(stderr, "veltrane: %s\n", error.c_str());
        return 0;
    }
    state.host->readPlatformLog();
    state.controls = std::make_unique<DeskControls>(*state.host);
    state.keys = std::make_unique<KeyboardShortcuts>(*state.host, *state.controls);
    state.host->getBackend().onKey = [](eng::HostKey key) { run().keys->onKey(key); };
    state.storeStamp = dataStamp();
    state.lastFrameMs = emscripten_get_now();
    state.lastActivityMs = state.lastFrameMs;
    state.pixelRatio = emscripten_get_device_pixel_ratio();
    emscripten_set_visibilitychange_callback(nullptr, EM_FALSE, onVisibilityChange);
    schedule(0);
    return 1;
}

// The page is going away (pagehide, beforeunload, freeze) or asks for a save: the game in progress
// is written and IndexedDB's write started before this returns.
EMSCRIPTEN_KEEPALIVE void veltrane_save() {
    saveNow();
}

// Input reached the page: the loop runs at the game's rate again.
EMSCRIPTEN_KEEPALIVE void veltrane_wake() {
    wake();
}

// The fast-forward speed (1, 2 or 4) and whether the routes are kept drawn, as JSON.
EMSCRIPTEN_KEEPALIVE const char* veltrane_desk_state() {
    WebRun& state = run();
    static std::string answer;
    GameLayer* layer = state.host ? state.host->getGameLayer() : nullptr;
    answer = "{\"speed\":" + std::to_string(state.controls ? state.controls->getSpeed() : 1) +
             ",\"routes\":" + (layer != nullptr && layer->isRoutesKept() ? "true" : "false") + "}";
    return answer.c_str();
}

// Where a tap presses a desk control ("speed" or "routes"), in the canvas's CSS pixels; null
// before the game screen.
EMSCRIPTEN_KEEPALIVE const char* veltrane_desk_control(const char* which) {
    WebRun& state = run();
    static std::string answer;
    answer = "null";
    if (!state.controls || which == nullptr || state.controls->getSpeedButton() == nullptr) {
        return answer.c_str();
    }
    const eng::Rect area =
        std::string(which) == "speed" ? state.controls->speedTapArea() : state.controls->routesTapArea();
    const eng::Vec2 client = state.host->getBackend().screenToWindow(
        eng::Vec2(area.origin.x + area.size.width / 2, area.origin.y + area.size.height / 2));
    char text[64];
    std::snprintf(text, sizeof text, "[%.3f,%.3f]", static_cast<double>(client.x),
                  static_cast<double>(client.y));
    answer = text;
    return answer.c_str();
}

// Frames shown on the canvas since the start: an idle page's count stands still.
EMSCRIPTEN_KEEPALIVE double veltrane_draw_count() {
    WebRun& state = run();
    return state.host ? static_cast<double>(state.host->getBackend().getPresentedFrames()) : 0;
}

// The driver's dump of the game as it stands, as JSON (valid until the next call).
EMSCRIPTEN_KEEPALIVE const char* veltrane_dump() {
    WebRun& state = run();
    state.dump = state.host ? buildStateDump(*state.host) : std::string("{}");
    return state.dump.c_str();
}

// A game-layer design point in the canvas's CSS pixels (origin top-left), for scripted input.
EMSCRIPTEN_KEEPALIVE const char* veltrane_design_to_client(float x, float y) {
    WebRun& state = run();
    static std::string answer;
    if (!state.host) {
        answer = "null";
        return answer.c_str();
    }
    eng::Vec2 screen = state.host->designToScreen(eng::Vec2{x, y});
    eng::Vec2 client = state.host->getBackend().screenToWindow(screen);
    char text[64];
    std::snprintf(text, sizeof text, "[%.3f,%.3f]", static_cast<double>(client.x),
                  static_cast<double>(client.y));
    answer = text;
    return answer.c_str();
}

// The stored integer of key (0 when absent): the page's leaderboards show the best scores the
// game keeps, read by the game's own store reader.
EMSCRIPTEN_KEEPALIVE int veltrane_store_integer(const char* key) {
    return key != nullptr ? eng::UserDefault::getInstance().getIntegerForKey(key, 0) : 0;
}

// The leaderboard id of a mode (1 Easy, 2 Medium, 3 Hard) as the build set it; "" for others.
EMSCRIPTEN_KEEPALIVE const char* veltrane_leaderboard_id(int mode) {
    switch (mode) {
    case 1:
        return VELTRANE_LEADERBOARD_EASY;
    case 2:
        return VELTRANE_LEADERBOARD_MEDIUM;
    case 3:
        return VELTRANE_LEADERBOARD_HARD;
    default:
        return "";
    }
}

} // extern "C"

int main() {
    // The page mounts /data and calls veltrane_start when IndexedDB has been read; main only
    // keeps the runtime alive for it.
    emscripten_exit_with_live_runtime();
    return 0;
}
