// Frames with drawing off, on the real application: the game runs on, nothing reaches the screen
// or a render target, and drawing comes back with the same backend.

#include <cstdint>
#include <vector>

#include <gtest/gtest.h>

#include "engine/Director.h"
#include "engine/Renderer.h"

#include "support/TestHost.h"

namespace {

long long brightness(const std::vector<uint8_t>& rgba) {
    long long sum = 0;
    for (size_t i = 0; i < rgba.size(); i += 4) {
        sum += rgba[i] + rgba[i + 1] + rgba[i + 2];
    }
    return sum;
}

TEST(DrawingOff, FramesLeaveTheScreenAloneAndDrawingReturnsWithTheSameBackend) {
    TestHost::Settings settings;
    settings.width = 1024;
    settings.height = 768;
    VELTRANE_START_HOST(t, settings);
    ASSERT_TRUE(t.untilGame());
    eng::Director* director = eng::Director::getInstance();
    eng::Renderer& renderer = director->getRenderer();
    eng::RendererBackend* backend = renderer.getBackend();
    ASSERT_NE(backend, nullptr);

    // Clear the screen to black by hand, then run frames without drawing: it stays black.
    renderer.clear(eng::Color4B(0, 0, 0, 255));
    director->setRenderingEnabled(false);
    EXPECT_EQ(renderer.getBackend(), nullptr) << "render targets have nothing to draw with";
    const uint64_t before = director->getTotalFrames();
    t.frames(5);
    EXPECT_EQ(director->getTotalFrames(), before + 5) << "the frames ran";
    std::vector<uint8_t> rgba;
    int width = 0, height = 0;
    ASSERT_TRUE(t.pixels(rgba, width, height));
    EXPECT_EQ(brightness(rgba), 0);

    director->setRenderingEnabled(true);
    EXPECT_EQ(renderer.getBackend(), backend);
    t.frames(1);
    ASSERT_TRUE(t.pixels(rgba, width, height));
    EXPECT_GT(brightness(rgba) / (width * height), 30) << "the game screen is drawn again";
}

} // namespace
