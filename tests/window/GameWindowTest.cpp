// The game in a real window under a virtual X server, played through SDL mouse and finger events
// in window coordinates: after the window is resized so that bars appear (above and below, then
// beside), a click or a finger on a button presses that button, and a press in a bar presses
// nothing.

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>

#include <SDL.h>
#include <gtest/gtest.h>

#include "engine/Backend.h"
#include "engine/Director.h"

#include "dialogs/OpenDialogs.h"
#include "game/GameLayer.h"
#include "host/GameHost.h"
#include "host/KeyboardShortcuts.h"
#include "model/GameConfig.h"

namespace {

class GameWindow : public ::testing::Test {
  protected:
    void SetUp() override {
        if (std::getenv("DISPLAY") == nullptr) {
            GTEST_SKIP() << "no X display: run under xvfb-run";
        }
        char pattern[] = "/tmp/veltrane-window-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dataDir = pattern;
        HostOptions options;
        options.width = 1440;
        options.height = 960;
        options.seed = 1;
        options.dataDir = dataDir;
        options.noJvm = true;
        host = std::make_unique<GameHost>(options);
        std::string error;
        ASSERT_TRUE(host->start(error)) << error;
        window = SDL_GetWindowFromID(1);
        ASSERT_NE(window, nullptr) << SDL_GetError();
    }
    void TearDown() override {
        host.reset();
        std::error_code ec;
        std::filesystem::remove_all(dataDir, ec);
    }

    void frames(int count) {
        for (int i = 0; i < count; ++i) {
            host->getBackend().pollEvents(&host->getApplication());
            host->frame(1.0f / 30);
        }
    }
    // Resizes and waits until the X server has done it and a frame was shown at the new size.
    void resize(int width, int height) {
        SDL_SetWindowSize(window, width, height);
        for (int i = 0; i < 100; ++i) {
            SDL_Delay(10);
            frames(1);
            int w = 0, h = 0;
            SDL_GetWindowSize(window, &w, &h);
            if (w == width && h == height) {
                break;
            }
        }
        frames(2);
    }
    void tapDesign(const eng::Vec2& p) {
        host->touchDown(host->designToScreen(p));
        host->touchUp(host->designToScreen(p));
        frames(1);
    }

    // Where a game-layer design point shows in the window, worked out from the sizes alone: the
    // 1440 x 960 picture scaled to fit the drawable and centred in it.
    SDL_FPoint windowPointOf(const eng::Vec2& design) const {
        const eng::Vec2 screen = host->designToScreen(design); // points, origin bottom-left
        int w = 1, h = 1, outW = 1, outH = 1;
        SDL_GetWindowSize(window, &w, &h);
        SDL_GetWindowSizeInPixels(window, &outW, &outH);
        const bool fitsWidth = outW * 960 <= outH * 1440;
        const int pictureW = fitsWidth ? outW : 1440 * outH / 960;
        const int pictureH = fitsWidth ? 960 * outW / 1440 : outH;
        const float left = static_cast<float>((outW - pictureW) / 2),
                    top = static_cast<float>((outH - pictureH) / 2);
        const float outX = left + screen.x * pictureW / 1440, outY = top + (960 - screen.y) * pictureH / 960;
        return SDL_FPoint{outX * w / outW, outY * h / outH};
    }

    void click(SDL_FPoint p) {
        for (Uint32 type : {SDL_MOUSEBUTTONDOWN, SDL_MOUSEBUTTONUP}) {
            SDL_Event event{};
            event.type = type;
            event.button.windowID = SDL_GetWindowID(window);
            event.button.button = SDL_BUTTON_LEFT;
            event.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
            event.button.x = static_cast<int>(p.x);
            event.button.y = static_cast<int>(p.y);
            SDL_PushEvent(&event);
        }
        frames(1);
    }
    // Fingers come normalised to the window.
    void touch(SDL_FPoint p) {
        int w = 1, h = 1;
        SDL_GetWindowSize(window, &w, &h);
        for (Uint32 type : {SDL_FINGERDOWN, SDL_FINGERUP}) {
            SDL_Event event{};
            event.type = type;
            event.tfinger.touchId = 1;
            event.tfinger.fingerId = 7;
            event.tfinger.x = p.x / w;
            event.tfinger.y = p.y / h;
            event.tfinger.windowID = SDL_GetWindowID(window);
            SDL_PushEvent(&event);
        }
        frames(1);
    }
    int weaponSelected() const { return host->getGameLayer()->getWeaponSelected(); }

    std::string dataDir;
    std::unique_ptr<GameHost> host;
    SDL_Window* window = nullptr;
};

} // namespace

TEST_F(GameWindow, ClicksAndFingersPressWhatTheyShowAtLetterboxedAndPillarboxedSizes) {
    for (int i = 0; i < 200 && host->getGameLayer() == nullptr; ++i) {
        frames(1);
    }
    ASSERT_NE(host->getGameLayer(), nullptr) << "the game screen came up";
    for (int page = 0; page < 4; ++page) {
        tapDesign(eng::Vec2(90 + 915, 90 + 124)); // next help page, then close
    }
    tapDesign(eng::Vec2(90 + 308, 90 + 745)); // Easy
    ASSERT_TRUE(openDialogNames(host->getGameLayer()).empty());
    ASSERT_TRUE(GameConfig::getInstance()->isPause());

    // Bars above and below.
    resize(1000, 900);
    int w = 0, h = 0;
    SDL_GetWindowSize(window, &w, &h);
    ASSERT_EQ(w, 1000);
    ASSERT_EQ(h, 900);
    click(windowPointOf(KeyboardShortcuts::palettePoint(*host->getGameLayer(), 3))); // Frost
    EXPECT_EQ(weaponSelected(), 3) << "the click on the Frost tile picked Frost";
    touch(windowPointOf(KeyboardShortcuts::palettePoint(*host->getGameLayer(), 1)));
    EXPECT_EQ(weaponSelected(), 1) << "the finger on the Squirt tile picked Squirt";
    click(SDL_FPoint{windowPointOf(KeyboardShortcuts::palettePoint(*host->getGameLayer(), 3)).x, 895});
    touch(SDL_FPoint{windowPointOf(KeyboardShortcuts::palettePoint(*host->getGameLayer(), 3)).x, 3});
    EXPECT_EQ(weaponSelected(), 1) << "presses in the bars below and above picked nothing";

    // Bars left and right.
    resize(1600, 700);
    SDL_GetWindowSize(window, &w, &h);
    ASSERT_EQ(w, 1600);
    ASSERT_EQ(h, 700);
    touch(windowPointOf(KeyboardShortcuts::palettePoint(*host->getGameLayer(), 2))); // Dart
    EXPECT_EQ(weaponSelected(), 2);
    click(windowPointOf(KeyboardShortcuts::palettePoint(*host->getGameLayer(), 4)));
    EXPECT_EQ(weaponSelected(), 4);
    click(SDL_FPoint{1597, windowPointOf(KeyboardShortcuts::palettePoint(*host->getGameLayer(), 5)).y});
    EXPECT_EQ(weaponSelected(), 4) << "a click in the right bar picked nothing";
    ASSERT_TRUE(GameConfig::getInstance()->isPause());
    click(windowPointOf(KeyboardShortcuts::playPausePoint(*host->getGameLayer())));
    EXPECT_FALSE(GameConfig::getInstance()->isPause()) << "the click on Play pressed Play";
}

TEST_F(GameWindow, BarsShowTheDeskNotBlack) {
    for (int i = 0; i < 200 && host->getGameLayer() == nullptr; ++i) {
        frames(1);
    }
    ASSERT_NE(host->getGameLayer(), nullptr);
    resize(1000, 900);
    eng::Director::getInstance()->markSceneChanged();
    frames(1);
    // The presented window, read back from the renderer's default target.
    SDL_Renderer* renderer = SDL_GetRenderer(window);
    ASSERT_NE(renderer, nullptr);
    ASSERT_EQ(SDL_SetRenderTarget(renderer, nullptr), 0);
    int outW = 0, outH = 0;
    SDL_GetRendererOutputSize(renderer, &outW, &outH);
    // Redraw the window as present() does, then read the bar above the picture.
    host->getBackend().present();
    SDL_SetRenderTarget(renderer, nullptr);
    std::vector<uint8_t> row(static_cast<size_t>(outW) * 4);
    SDL_Rect line{0, 2, outW, 1};
    ASSERT_EQ(SDL_RenderReadPixels(renderer, &line, SDL_PIXELFORMAT_RGBA32, row.data(), outW * 4), 0)
        << SDL_GetError();
    long long sum = 0;
    for (int x = 0; x < outW; ++x) {
        sum += row[x * 4] + row[x * 4 + 1] + row[x * 4 + 2];
    }
    EXPECT_GT(sum / outW, 60) << "the bar shows the desk's colours";
}
