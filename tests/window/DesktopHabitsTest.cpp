// The desktop habits of the game in a real window under a virtual X server: fullscreen is
// remembered from one start to the next (and --fullscreen / --window decide one run), the first
// window fits a small screen keeping the picture's shape, and a game controller (SDL's virtual
// joystick) drives a pointer that presses what it points at, drawn only while the pad is in use.

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <vector>
#include <string>

#include <SDL.h>
#include <gtest/gtest.h>

#include "engine/Backend.h"
#include "engine/Director.h"
#include "engine/UserDefault.h"

#include "dialogs/OpenDialogs.h"
#include "game/GameLayer.h"
#include "host/GameHost.h"
#include "host/DeskControls.h"
#include "host/KeyboardShortcuts.h"
#include "model/GameConfig.h"

namespace {

class DesktopHabits : public ::testing::Test {
  protected:
    void SetUp() override {
        if (std::getenv("DISPLAY") == nullptr) {
            GTEST_SKIP() << "no X display: run under xvfb-run";
        }
        char pattern[] = "/tmp/veltrane-habits-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dataDir = pattern;
    }
    void TearDown() override {
        host.reset();
        std::error_code ec;
        std::filesystem::remove_all(dataDir, ec);
    }

    void start(std::optional<bool> fullscreen = std::nullopt) {
        HostOptions options;
        options.seed = 1;
        options.dataDir = dataDir;
        options.noJvm = true;
        options.fullscreen = fullscreen;
        host = std::make_unique<GameHost>(options);
        std::string error;
        ASSERT_TRUE(host->start(error)) << error;
        window = SDL_GetWindowFromID(1);
        ASSERT_NE(window, nullptr) << SDL_GetError();
        controls = std::make_unique<DeskControls>(*host);
        keys = std::make_unique<KeyboardShortcuts>(*host, *controls);
        host->getBackend().onKey = [this](eng::HostKey key) { keys->onKey(key); };
    }

    void frames(int count) {
        for (int i = 0; i < count; ++i) {
            host->getBackend().pollEvents(&host->getApplication());
            host->frame(1.0f / 30);
        }
    }
    void untilGame() {
        for (int i = 0; i < 200 && host->getGameLayer() == nullptr; ++i) {
            frames(1);
        }
        ASSERT_NE(host->getGameLayer(), nullptr) << "the game screen came up";
    }
    bool isFullscreen() const { return (SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0; }

    std::string dataDir;
    std::unique_ptr<GameHost> host;
    std::unique_ptr<DeskControls> controls;
    std::unique_ptr<KeyboardShortcuts> keys;
    SDL_Window* window = nullptr;
};

// The store as a previous run left it.
void writeStore(const std::string& dir, bool fullscreen) {
    std::ofstream(dir + "/UserDefault.kv")
        << "veltrane-store 1\nbool\tfullscreen\t" << (fullscreen ? 1 : 0) << "\n";
}

bool storedFullscreen() {
    eng::UserDefault::getInstance().reload();
    return eng::UserDefault::getInstance().getBoolForKey("fullscreen", false);
}

} // namespace

TEST_F(DesktopHabits, F11IsRememberedForTheNextStart) {
    start();
    EXPECT_FALSE(isFullscreen()) << "a first start is windowed";
    keys->onKey(eng::HostKey::F11);
    frames(1);
    EXPECT_TRUE(isFullscreen());
    EXPECT_TRUE(storedFullscreen()) << "F11 wrote the choice to the store";
    keys->onKey(eng::HostKey::F11);
    frames(1);
    EXPECT_FALSE(isFullscreen());
    EXPECT_FALSE(storedFullscreen());
}

TEST_F(DesktopHabits, AStoredFullscreenStartsFullscreen) {
    writeStore(dataDir, true);
    start();
    EXPECT_TRUE(isFullscreen());
    EXPECT_TRUE(host->isFullscreen());
}

TEST_F(DesktopHabits, WindowDecidesThisRunWithoutForgettingTheChoice) {
    writeStore(dataDir, true);
    start(false);
    EXPECT_FALSE(isFullscreen());
    EXPECT_TRUE(storedFullscreen()) << "--window is for this run only";
}

TEST_F(DesktopHabits, FullscreenDecidesThisRunWithoutChangingTheStore) {
    start(true);
    EXPECT_TRUE(isFullscreen());
    EXPECT_FALSE(storedFullscreen()) << "--fullscreen is for this run only";
}

// Under a 1366 x 768 screen (its own xvfb-run): the 1440 x 960 picture gets a smaller window of its
// shape, and the game still lays out for 1440 x 960 points.
TEST_F(DesktopHabits, TheFirstWindowFitsTheUsableScreenKeepingThePicturesShape) {
    SDL_Rect usable{};
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
    ASSERT_EQ(SDL_GetDisplayUsableBounds(0, &usable), 0) << SDL_GetError();
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    ASSERT_LT(usable.h, 960) << "run on a screen lower than the picture";
    start();
    int w = 0, h = 0;
    SDL_GetWindowSize(window, &w, &h);
    EXPECT_LE(w, usable.w - 32);
    EXPECT_LE(h, usable.h - 64);
    EXPECT_GT(h, usable.h - 64 - 2) << "as large as fits";
    EXPECT_NEAR(static_cast<double>(w) / h, 1440.0 / 960.0, 0.01);
    // The game's screen is the first drawable, pixel for pixel: the picture asked for, at the size
    // that fits, laid out by the game's own layout factor.
    int drawableW = 0, drawableH = 0;
    SDL_GetRendererOutputSize(SDL_GetRenderer(window), &drawableW, &drawableH);
    const eng::Size points = eng::Director::getInstance()->getWinSize();
    EXPECT_EQ(points.width, static_cast<float>(drawableW));
    EXPECT_EQ(points.height, static_cast<float>(drawableH));
    EXPECT_NEAR(points.width / points.height, 1440.0 / 960.0, 0.01);
}

namespace {

// A virtual game controller: SDL maps it as a standard pad (A, B, X, Y, back, guide, start, stick
// presses, shoulders, d-pad; the sticks and triggers as axes).
class VirtualPad {
  public:
    VirtualPad() {
        index = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, SDL_CONTROLLER_AXIS_MAX,
                                          SDL_CONTROLLER_BUTTON_MAX, 0);
        if (index >= 0) {
            joystick = SDL_JoystickOpen(index);
        }
    }
    ~VirtualPad() { detach(); }
    // Pulls the pad out.
    void detach() {
        if (joystick != nullptr) {
            SDL_JoystickClose(joystick);
            joystick = nullptr;
        }
        if (index >= 0) {
            SDL_JoystickDetachVirtual(index);
            index = -1;
        }
    }
    bool ok() const { return joystick != nullptr; }
    void button(SDL_GameControllerButton which, bool down) {
        SDL_JoystickSetVirtualButton(joystick, which, down ? SDL_PRESSED : SDL_RELEASED);
    }
    void axis(SDL_GameControllerAxis which, Sint16 value) {
        SDL_JoystickSetVirtualAxis(joystick, which, value);
    }

  private:
    int index = -1;
    SDL_Joystick* joystick = nullptr;
};

} // namespace

TEST_F(DesktopHabits, AGamepadPointsPressesClosesAndChangesTheSpeed) {
    start();
    untilGame();
    VirtualPad pad;
    ASSERT_TRUE(pad.ok()) << SDL_GetError();
    frames(3);
    eng::Backend& backend = host->getBackend();
    eng::Vec2 at;
    EXPECT_FALSE(backend.getGamepadPointer(at)) << "no pointer before the pad is used";

    // Nudges the pointer with the d-pad towards a design point until it is within a few window
    // units. It moves by the real time between two polls, so each nudge is a short hold between
    // two polls with no frame drawn in between; an overshoot halves the hold, so that a slow
    // machine gets there too.
    auto poll = [&]() { backend.pollEvents(&host->getApplication()); };
    const SDL_GameControllerButton dpad[4] = {SDL_CONTROLLER_BUTTON_DPAD_LEFT,
                                              SDL_CONTROLLER_BUTTON_DPAD_RIGHT, SDL_CONTROLLER_BUTTON_DPAD_UP,
                                              SDL_CONTROLLER_BUTTON_DPAD_DOWN};
    auto pointAt = [&](const eng::Vec2& design) {
        const eng::Vec2 target = backend.screenToWindow(host->designToScreen(design));
        int holdMs = 8;
        float lastDx = 0, lastDy = 0;
        for (int i = 0; i < 3000; ++i) {
            backend.getGamepadPointer(at);
            const float dx = target.x - at.x, dy = target.y - at.y;
            if (std::fabs(dx) < 5 && std::fabs(dy) < 5) {
                break;
            }
            if (dx * lastDx < 0 || dy * lastDy < 0) {
                holdMs = std::max(1, holdMs / 2);
            }
            lastDx = dx;
            lastDy = dy;
            const bool held[4] = {dx <= -5, dx >= 5, dy <= -5, dy >= 5};
            for (int b = 0; b < 4; ++b) {
                pad.button(dpad[b], held[b]);
            }
            poll(); // the presses arrive
            SDL_Delay(static_cast<Uint32>(holdMs));
            poll(); // moves for the hold
            for (SDL_GameControllerButton b : dpad) {
                pad.button(b, false);
            }
            poll(); // the releases arrive: no more movement
        }
        frames(1);
        ASSERT_TRUE(backend.getGamepadPointer(at)) << "the pointer shows once the pad is used";
        EXPECT_NEAR(at.x, target.x, 5);
        EXPECT_NEAR(at.y, target.y, 5);
    };
    auto press = [&]() {
        pad.button(SDL_CONTROLLER_BUTTON_A, true);
        frames(1);
        pad.button(SDL_CONTROLLER_BUTTON_A, false);
        frames(1);
    };

    ASSERT_EQ(openDialogNames(host->getGameLayer()),
              (std::vector<std::string>{"PopupChooseMode", "PopupHelp"}));
    pointAt(eng::Vec2(90 + 915, 90 + 124)); // the help's next page
    for (int page = 0; page < 3; ++page) {
        press();
    }
    pad.button(SDL_CONTROLLER_BUTTON_B, true); // Esc: the last help page closes
    frames(1);
    pad.button(SDL_CONTROLLER_BUTTON_B, false);
    frames(1);
    ASSERT_EQ(openDialogNames(host->getGameLayer()), (std::vector<std::string>{"PopupChooseMode"}));

    // The stick moves it too.
    backend.getGamepadPointer(at);
    const eng::Vec2 before = at;
    pad.axis(SDL_CONTROLLER_AXIS_LEFTX, -32768);
    for (int i = 0; i < 10; ++i) {
        SDL_Delay(5);
        frames(1);
    }
    pad.axis(SDL_CONTROLLER_AXIS_LEFTX, 0);
    frames(1);
    backend.getGamepadPointer(at);
    EXPECT_LT(at.x, before.x - 20) << "the stick pushed left moved the pointer left";

    pointAt(eng::Vec2(90 + 308, 90 + 745)); // Easy
    press();
    ASSERT_TRUE(openDialogNames(host->getGameLayer()).empty());
    EXPECT_EQ(host->getGameLayer()->getMode(), 1) << "A pressed Easy";

    // A held A drags: a Pellet tower from the palette onto the board.
    const int gold = host->getGameLayer()->getGold();
    pointAt(KeyboardShortcuts::palettePoint(*host->getGameLayer(), 0));
    pad.button(SDL_CONTROLLER_BUTTON_A, true);
    frames(1);
    pointAt(eng::Vec2(540, 630));
    pad.button(SDL_CONTROLLER_BUTTON_A, false);
    frames(2);
    EXPECT_LT(host->getGameLayer()->getGold(), gold) << "the tower dragged with A held was bought";

    // Drawn while in use, over a dark empty part of the board; a mouse press takes it away.
    pointAt(eng::Vec2(700, 300));
    auto arrowPixel = [&]() {
        std::vector<uint8_t> rgba;
        int w = 0, h = 0, windowW = 1, windowH = 1;
        EXPECT_TRUE(backend.readShownPixels(rgba, w, h));
        SDL_GetWindowSize(window, &windowW, &windowH);
        backend.getGamepadPointer(at);
        // Inside the arrow's light body, just below its tip.
        const int x = static_cast<int>((at.x + 2) * w / windowW),
                  y = static_cast<int>((at.y + 14) * h / windowH);
        const size_t i = (static_cast<size_t>(y) * w + x) * 4;
        return rgba.size() > i + 2 ? rgba[i] + rgba[i + 1] + rgba[i + 2] : -1;
    };
    EXPECT_EQ(arrowPixel(), 3 * 255) << "the pointer is drawn";
    SDL_Event right{};
    right.type = SDL_MOUSEBUTTONDOWN;
    right.button.windowID = SDL_GetWindowID(window);
    right.button.button = SDL_BUTTON_RIGHT;
    right.button.state = SDL_PRESSED;
    SDL_PushEvent(&right);
    frames(1);
    EXPECT_FALSE(backend.getGamepadPointer(at)) << "the mouse took over";
    EXPECT_LT(arrowPixel(), 3 * 120) << "the board shows where the pointer was";

    EXPECT_EQ(controls->getSpeed(), 1);
    pad.button(SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, true);
    frames(1);
    pad.button(SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, false);
    frames(1);
    EXPECT_EQ(controls->getSpeed(), 2) << "a shoulder is F";
    pad.button(SDL_CONTROLLER_BUTTON_LEFTSHOULDER, true);
    frames(1);
    pad.button(SDL_CONTROLLER_BUTTON_LEFTSHOULDER, false);
    frames(1);
    EXPECT_EQ(controls->getSpeed(), 4);

    // A pad pulled out in the middle of a drag lets go there: the tower is bought, and the
    // pointer goes with the last pad.
    const int goldBefore = host->getGameLayer()->getGold();
    pointAt(KeyboardShortcuts::palettePoint(*host->getGameLayer(), 0));
    pad.button(SDL_CONTROLLER_BUTTON_A, true);
    frames(1);
    pointAt(eng::Vec2(800, 400));
    pad.detach();
    frames(2);
    EXPECT_FALSE(backend.getGamepadPointer(at)) << "no pad, no pointer";
    EXPECT_LT(host->getGameLayer()->getGold(), goldBefore) << "the drag ended where the pointer was";
}
