// The browser host: the same game library and GameHost as the desktop program, driven by the
// page's frame callback. Settings, best scores and the saved game live in /data, an IndexedDB
// folder written back after every change; the platform side is the page's JavaScript.

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <system_error>

#include <emscripten.h>
#include <emscripten/html5.h>
#include <sys/stat.h>

#include "engine/Backend.h"
#include "engine/Director.h"
#include "engine/Jni.h"
#include "engine/Log.h"
#include "engine/UserDefault.h"

#include "host/GameHost.h"
#include "host/KeyboardShortcuts.h"
#include "host/StateDump.h"
#include "web/WebPlatformVm.h"

namespace {

constexpr const char* DATA_DIR = "/data";

// What the page's loop needs between two callbacks.
struct WebRun {
    std::unique_ptr<GameHost> host;
    std::unique_ptr<KeyboardShortcuts> keys;
    double lastFrameMs = 0;
    std::string dump; // the text the last veltrane_dump call handed out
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

// Writes the data folder back to IndexedDB once something in it changed (a store write
// replaces the file, which changes its time).
void persistData() {
    long long stamp = dataStamp();
    if (stamp == run().storeStamp) {
        return;
    }
    run().storeStamp = stamp;
    // clang-format off
    EM_ASM({
        FS.syncfs(false, function(error) {
            if (error) {
                console.error('veltrane: saving to IndexedDB failed', error);
            }
        });
    });
    // clang-format on
}

void frameCallback() {
    WebRun& state = run();
    GameHost& host = *state.host;
    eng::Director* director = eng::Director::getInstance();
    if (!host.getBackend().pollEvents(&host.getApplication())) {
        return;
    }
    const double now = emscripten_get_now();
    const double intervalMs = director->getAnimationInterval() * 1000.0;
    // The page calls back at the display's rate; the game steps at its own interval. A little
    // slack keeps a 60 Hz display from skipping every other 30 Hz frame.
    if (now - state.lastFrameMs < intervalMs - 2.0 || !director->isAnimating()) {
        if (!director->isAnimating()) {
            state.lastFrameMs = now;
        }
        return;
    }
    // A hidden tab gets no callbacks: the first frame back must not become one giant step.
    const float dt = static_cast<float>(std::min((now - state.lastFrameMs) / 1000.0, 0.5));
    state.lastFrameMs = now;
    director->setRenderingEnabled(false);
    for (int step = 1; step < state.keys->getSpeed(); ++step) {
        host.frame(dt);
    }
    director->setRenderingEnabled(true);
    host.frame(dt);
    host.getBackend().present();
    persistData();
}

EM_BOOL onVisibilityChange(int, const EmscriptenVisibilityChangeEvent* event, void*) {
    GameHost& host = *run().host;
    if (event->hidden) {
        host.enterBackground();
        persistData();
    } else {
        run().lastFrameMs = emscripten_get_now();
        host.enterForeground();
    }
    return EM_FALSE;
}

} // namespace

extern "C" {

// Called by the page once /data has been read back from IndexedDB.
EMSCRIPTEN_KEEPALIVE int veltrane_start(int width, int height) {
    HostOptions options;
    options.width = std::clamp(width, 320, 8192);
    options.height = std::clamp(height, 240, 8192);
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
    state.keys = std::make_unique<KeyboardShortcuts>(*state.host);
    state.host->getBackend().onKey = [](eng::HostKey key) { run().keys->onKey(key); };
    state.storeStamp = dataStamp();
    state.lastFrameMs = emscripten_get_now();
    emscripten_set_visibilitychange_callback(nullptr, EM_FALSE, onVisibilityChange);
    emscripten_set_main_loop(frameCallback, 0, 0);
    return 1;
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
