// A real window: the frame drawn through the window backend comes back as the same pixels, also
// after it was presented, and mouse input becomes touches in screen points (origin bottom-left).

#include <cstdlib>
#include <string>
#include <vector>

#include <SDL.h>
#include <gtest/gtest.h>

#include "engine/Backend.h"
#include "engine/Director.h"
#include "engine/DrawNode.h"
#include "engine/Node.h"
#include "engine/Scene.h"
#include "engine/EventDispatcher.h"
#include "engine/EventListenerTouchOneByOne.h"

using namespace eng;

namespace {

// Tests the window backend against a real 320 x 240 SDL window. Output goes from a scene through
// the Director's drawFrame() and the backend's present() to readPixels(), while input goes from
// SDL's event queue through pollEvents() to touch listeners in the Director's dispatcher. The
// Director and the event queue are shared by the whole process, so a test starts by resetting the
// Director once its window exists. The last test makes its own window, because it needs another
// shape and an aspect limit.
class WindowFrame : public ::testing::Test {
  protected:
    void SetUp() override {
        if (std::getenv("DISPLAY") == nullptr) {
            // The skip returns from SetUp() with backend still null; TearDown() runs even so and
            // has to cope with that.
            GTEST_SKIP() << "no X display: run under xvfb-run";
        }
        std::string error;
        backend = Backend::createWindow(320, 240, "Veltrane window test", error);
        ASSERT_TRUE(backend) << error;
        Director::getInstance()->reset();
        scene = Scene::create();
        Director::getInstance()->runWithScene(scene);
    }
    void TearDown() override {
        // The Director lets go of the scene while the backend still exists; the window goes last.
        Director::getInstance()->reset();
        backend.reset();
    }
    std::unique_ptr<Backend> backend;
    Scene* scene = nullptr;
};

} // namespace

TEST_F(WindowFrame, DrawnFrameReadsBackAfterPresent) {
    EXPECT_EQ(Director::getInstance()->getVisibleSize(), Size(320, 240));
    DrawNode* shapes = DrawNode::create();
    // Blue fills the whole screen first, so a pixel the red rectangle misses has a known colour.
    shapes->drawSolidRect(Vec2(0, 0), Vec2(320, 240), Color4F(0, 0, 1, 1));
    shapes->drawSolidRect(Vec2(20, 10), Vec2(100, 60), Color4F(1, 0, 0, 1)); // near the bottom-left
    scene->addChild(shapes);
    backend->pollEvents(nullptr);
    Director::getInstance()->drawFrame(1.0f / 30);
    backend->present();

    std::vector<uint8_t> rgba;
    int width = 0, height = 0;
    // SDL does not promise what the back buffer holds once it was presented, so reading here
    // checks that the picture outlives present().
    ASSERT_TRUE(backend->readPixels(rgba, width, height));
    const float scale = Director::getInstance()->getContentScaleFactor();
    ASSERT_EQ(width, static_cast<int>(320 * scale));
    ASSERT_EQ(height, static_cast<int>(240 * scale));
    // Rows are stored top first, four bytes a pixel, so y is flipped. At scale 1, (50, 30) is
    // column 50 of row 240 - 1 - 30 = 209, at byte (209 * 320 + 50) * 4 = 267720. Alpha is left
    // out, and points must lie inside the screen, as nothing checks the index.
    auto pixel = [&](float x, float y) { // screen points, origin bottom-left
        const int px = static_cast<int>(x * scale), row = height - 1 - static_cast<int>(y * scale);
        const uint8_t* p = &rgba[(static_cast<size_t>(row) * width + px) * 4];
        return std::vector<int>{p[0], p[1], p[2]};
    };
    EXPECT_EQ(pixel(50, 30), (std::vector<int>{255, 0, 0}));
    EXPECT_EQ(pixel(20, 10), (std::vector<int>{255, 0, 0}));
    // The last point inside the red at scale 1; x = 100 and y = 60 below are already blue. This
    // also pins the second argument of drawSolidRect as a corner: taken as a size, the red would
    // reach x = 120.
    EXPECT_EQ(pixel(99, 59), (std::vector<int>{255, 0, 0}));
    EXPECT_EQ(pixel(100, 30), (std::vector<int>{0, 0, 255}));
    EXPECT_EQ(pixel(50, 60), (std::vector<int>{0, 0, 255}));
    EXPECT_EQ(pixel(300, 220), (std::vector<int>{0, 0, 255}));
}

TEST_F(WindowFrame, LeftMouseButtonIsTouchZeroInScreenPoints) {
    Node* target = Node::create();
    target->setContentSize(Size(320, 240));
    scene->addChild(target);
    Director::getInstance()->drawFrame(1.0f / 30); // enters the scene
    std::vector<std::pair<char, Vec2>> seen;
    auto* listener = EventListenerTouchOneByOne::create();
    listener->onTouchBegan = [&](Touch* t) {
        seen.push_back({'b', t->getLocation()});
        EXPECT_EQ(t->getId(), 0);
        // Claiming the touch is what lets its move and end reach this listener.
        return true;
    };
    listener->onTouchMoved = [&](Touch* t) { seen.push_back({'m', t->getLocation()}); };
    listener->onTouchEnded = [&](Touch* t) { seen.push_back({'e', t->getLocation()}); };
    Director::getInstance()->getEventDispatcher().addEventListenerWithSceneGraphPriority(listener, target);
    // Takes the events of the window's creation off the queue, so the later poll starts with the
    // ones pushed here.
    backend->pollEvents(nullptr);

    // Events as the window system delivers them (window coordinates, y down).
    auto push = [](Uint32 type, int x, int y, Uint8 button, Uint32 state) {
        SDL_Event event{};
        event.type = type;
        if (type == SDL_MOUSEMOTION) {
            event.motion.x = x;
            event.motion.y = y;
            // For a motion this is the mask of buttons held down, which tells a drag from a plain
            // move.
            event.motion.state = state;
        } else {
            event.button.x = x;
            event.button.y = y;
            event.button.button = button;
            event.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
        }
        SDL_PushEvent(&event);
    };
    push(SDL_MOUSEMOTION, 10, 10, 0, 0); // no button: not a touch
    // The right button must leave no entry either; the size of 3 checked below covers this pair
    // and the motion before it.
    push(SDL_MOUSEBUTTONDOWN, 40, 200, SDL_BUTTON_RIGHT, 0);
    push(SDL_MOUSEBUTTONUP, 40, 200, SDL_BUTTON_RIGHT, 0);
    push(SDL_MOUSEBUTTONDOWN, 40, 200, SDL_BUTTON_LEFT, 0);
    push(SDL_MOUSEMOTION, 60, 180, 0, SDL_BUTTON_LMASK);
    push(SDL_MOUSEBUTTONUP, 70, 170, SDL_BUTTON_LEFT, 0);
    EXPECT_TRUE(backend->pollEvents(nullptr));

    // The window is not scaled by the window manager under Xvfb: points are window coordinates.
    ASSERT_EQ(seen.size(), 3u);
    EXPECT_EQ(seen[0].first, 'b');
    // y is flipped against the window height without the extra 1 that pixel rows need: 240 - 200 =
    // 40.
    EXPECT_EQ(seen[0].second, Vec2(40, 40));
    EXPECT_EQ(seen[1].first, 'm');
    EXPECT_EQ(seen[1].second, Vec2(60, 60));
    EXPECT_EQ(seen[2].first, 'e');
    EXPECT_EQ(seen[2].second, Vec2(70, 70));
}

TEST_F(WindowFrame, AfterAResizeInputMapsThroughTheLetterboxAndBarsTouchNothing) {
    Node* target = Node::create();
    target->setContentSize(Size(320, 240));
    scene->addChild(target);
    std::vector<std::pair<char, Vec2>> seen;
    auto* listener = EventListenerTouchOneByOne::create();
    listener->onTouchBegan = [&](Touch* t) {
        seen.push_back({'b', t->getLocation()});
        return true;
    };
    listener->onTouchEnded = [&](Touch* t) { seen.push_back({'e', t->getLocation()}); };
    Director::getInstance()->getEventDispatcher().addEventListenerWithSceneGraphPriority(listener, target);

    // 320 x 480: the 320 x 240 picture sits 120 pixels down, bars above and below.
    SDL_Window* window = SDL_GetWindowFromID(1);
    // SDL numbers windows from 1, so this finds the backend's window as the first one made.
    ASSERT_NE(window, nullptr);
    SDL_SetWindowSize(window, 320, 480);
    // The X server resizes in its own time, so this polls for about a second at most. Running out
    // is not reported here; the check of h after the loop does that.
    for (int i = 0; i < 100; ++i) {
        SDL_Delay(10);
        backend->pollEvents(nullptr);
        int w = 0, h = 0;
        SDL_GetWindowSize(window, &w, &h);
        if (h == 480) {
            break;
        }
    }
    Director::getInstance()->drawFrame(1.0f / 30);
    backend->present();
    int w = 0, h = 0, outW = 0, outH = 0;
    SDL_GetWindowSize(window, &w, &h);
    SDL_GetWindowSizeInPixels(window, &outW, &outH);
    ASSERT_EQ(h, 480);
    // The expected points below take window coordinates and output pixels as equal.
    ASSERT_EQ(outH, 480) << "Xvfb has no high-DPI scaling";

    // Sends one whole press at a window position, y down, and handles it before returning. Finger
    // positions are divided by 320 and 480 because SDL gives them as fractions of the window, so
    // this fits only the size set above: (160, 240) becomes (0.5, 0.5).
    auto press = [&](Uint32 down, Uint32 up, float x, float y) {
        for (Uint32 type : {down, up}) {
            SDL_Event event{};
            event.type = type;
            if (type == SDL_MOUSEBUTTONDOWN || type == SDL_MOUSEBUTTONUP) {
                event.button.windowID = SDL_GetWindowID(window);
                event.button.button = SDL_BUTTON_LEFT;
                event.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
                event.button.x = static_cast<int>(x);
                event.button.y = static_cast<int>(y);
            } else {
                event.tfinger.windowID = SDL_GetWindowID(window);
                event.tfinger.fingerId = 3;
                event.tfinger.x = x / 320;
                event.tfinger.y = y / 480;
            }
            SDL_PushEvent(&event);
        }
        backend->pollEvents(nullptr);
    };
    // The picture covers y from 120 to 360, so 60 lies above it and 420 below.
    press(SDL_MOUSEBUTTONDOWN, SDL_MOUSEBUTTONUP, 40, 60); // bar above
    press(SDL_FINGERDOWN, SDL_FINGERUP, 40, 420);          // bar below
    EXPECT_TRUE(seen.empty()) << "presses in the bars touch nothing";
    press(SDL_MOUSEBUTTONDOWN, SDL_MOUSEBUTTONUP, 40, 320); // 200 down the picture: 40 up from its bottom
    press(SDL_FINGERDOWN, SDL_FINGERUP, 160, 240);          // the picture's centre
    // Two presses with a begin and an end each; entries 0 and 2 are the begins.
    ASSERT_EQ(seen.size(), 4u);
    EXPECT_EQ(seen[0].second, Vec2(40, 40));
    // 240 - 120 of bar is 120 down the picture, and 240 - 120 is 120 up from its bottom.
    EXPECT_EQ(seen[2].second, Vec2(160, 120));
}

// The window's aspect of 0.5 is below the 4:3 limit, so the screen keeps the width of 300 and gets
// the height 300 / (4 / 3) = 225.
TEST(WindowShape, AnUprightWindowGetsAScreenOfTheNarrowestAspectLetterboxedInIt) {
    if (std::getenv("DISPLAY") == nullptr) {
        GTEST_SKIP() << "no X display: run under xvfb-run";
    }
    std::string error;
    std::unique_ptr<Backend> backend =
        Backend::createWindow(300, 600, "Veltrane upright test", error, 4.0 / 3.0);
    ASSERT_TRUE(backend) << error;
    Director::getInstance()->reset();
    EXPECT_EQ(Director::getInstance()->getVisibleSize(), Size(300, 225))
        << "its width, 4:3, at content scale 1";
    EXPECT_EQ(Director::getInstance()->getContentScaleFactor(), 1.0f);
    // The screen sits in the middle of the window: 187.5 pixels of bar above and below.
    const Vec2 topLeft = backend->screenToWindow(Vec2(0, 225));
    const Vec2 bottomRight = backend->screenToWindow(Vec2(300, 0));
    EXPECT_NEAR(topLeft.x, 0, 0.5f);
    // The tolerance takes 187.5 as well as 187 rounded down, but not 188; the bottom edge likewise
    // takes 412 or 412.5.
    EXPECT_NEAR(topLeft.y, 187, 0.6f);
    EXPECT_NEAR(bottomRight.x, 300, 0.5f);
    EXPECT_NEAR(bottomRight.y, 412, 0.6f);
    backend.reset();
}
