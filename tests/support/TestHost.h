#pragma once
// The real application, headless, in a fresh temporary data folder, seeded, with recorded audio.
// The game's singletons live for the whole process, so each test that builds a TestHost must run
// in its own process: CTest does that (one process per test case); a second TestHost in one
// process fails its test (support/OwnProcess.h).

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "host/GameHost.h"
#include "support/OwnProcess.h"

class TestHost {
  public:
    struct Settings {
        int width = 1920;
        int height = 1080;
        unsigned seed = 1;
        std::string dataDir; // empty: a new temporary folder
    };
    TestHost();
    explicit TestHost(const Settings& settings);
    ~TestHost();

    // False (and the test should stop) when the host could not start or was already used here.
    bool ok() const { return started; }
    // True when this process had run an application before, so this one never started.
    bool usedBefore() const { return secondInProcess; }
    GameHost& host() { return *gameHost; }
    const std::string& dataDir() const { return data; }

    void frames(int count, float dt = 1.0f / 30.0f);
    // Runs count frames and returns how many of them were drawn (an unchanged screen is not).
    uint64_t drawnOver(int count);
    // Runs frames until the game scene shows; false after maxFrames.
    bool untilGame(int maxFrames = 200);
    // The pixels of the last frame, RGBA rows top to bottom.
    bool pixels(std::vector<uint8_t>& rgba, int& width, int& height);

    // Makes a new empty temporary folder.
    static std::string makeTempDir();

  private:
    std::string data;
    bool ownsData = false;
    std::unique_ptr<GameHost> gameHost;
    bool started = false;
    bool secondInProcess = false;
};

// Use at the top of a test: leaves it when the application did not start (a failure either way).
#define VELTRANE_START_HOST(name, ...)                                                                       \
    TestHost name{__VA_ARGS__};                                                                              \
    if (name.usedBefore()) {                                                                                 \
        VELTRANE_RUN_IN_OWN_PROCESS("the application already ran in this process");                          \
    }                                                                                                        \
    if (!name.ok()) {                                                                                        \
        return;                                                                                              \
    }
