/*
 * Runs one headless game host per process on a data folder and steps it frame by frame for a test.
 * The constructor starts the host, the stepping and pixel calls then use it, and the destructor
 * tears it down.
 */
#include "support/TestHost.h"

#include <cstdlib>
#include <filesystem>

#include "engine/Backend.h"
#include "engine/Director.h"

namespace {
bool hostUsedInThisProcess = false;
}

std::string TestHost::makeTempDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "veltrane-test-XXXXXX").string();
    // mkdtemp rewrites the X's in place, so pattern must be a writable buffer; failure gives an
    // empty string.
    char* made = mkdtemp(pattern.data());
    return made != nullptr ? std::string(made) : std::string();
}

TestHost::TestHost() : TestHost(Settings{}) {}

TestHost::TestHost(const Settings& settings) {
    if (hostUsedInThisProcess) {
        // gameHost stays null here, so usedBefore() or ok() must be checked before any frame runs.
        secondInProcess = true;
        return;
    }
    // Set before starting, so a failed start uses up the process too.
    hostUsedInThisProcess = true;
    ownsData = settings.dataDir.empty();
    data = ownsData ? makeTempDir() : settings.dataDir;
    HostOptions options;
    options.headless = true;
    options.width = settings.width;
    options.height = settings.height;
    options.seed = settings.seed;
    options.dataDir = data;
    options.noJvm = true;
    gameHost = std::make_unique<GameHost>(options);
    std::string error;
    started = gameHost->start(error);
    if (!started) {
        ADD_FAILURE() << "host did not start: " << error;
    }
}

TestHost::~TestHost() {
    // The host goes before its folder does; a folder the caller supplied is kept.
    gameHost.reset();
    if (ownsData && !data.empty()) {
        std::error_code ec;
        std::filesystem::remove_all(data, ec);
    }
}

void TestHost::frames(int count, float dt) {
    for (int i = 0; i < count; ++i) {
        gameHost->frame(dt);
    }
}

uint64_t TestHost::drawnOver(int count) {
    const uint64_t before = eng::Director::getInstance()->getDrawnFrames();
    frames(count);
    return eng::Director::getInstance()->getDrawnFrames() - before;
}

bool TestHost::untilGame(int maxFrames) {
    for (int i = 0; i < maxFrames; ++i) {
        if (gameHost->sceneName() == "game") {
            return true;
        }
        gameHost->frame(1.0f / 30.0f);
    }
    // Catches a scene change made by the very last frame.
    return gameHost->sceneName() == "game";
}

bool TestHost::pixels(std::vector<uint8_t>& rgba, int& width, int& height) {
    return gameHost->getBackend().readPixels(rgba, width, height);
}
