#pragma once
// A headless screen with a running scene and helpers to read its pixels, for the pixel tests. Every
// pixel test runs on each headless renderer (software, OpenGL ES): the same pictures on both.

#include <cmath>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/Backend.h"
#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/Image.h"
#include "engine/Scene.h"
#include "engine/Texture.h"

namespace rendertest {

// Channel tolerance where blending is involved (SDL code paths differ by one or two).
inline constexpr int TOLERANCE = 2;

inline ::testing::AssertionResult near(const eng::Color4B& actual, const eng::Color4B& expected,
                                       int tolerance = TOLERANCE, bool checkAlpha = false) {
    auto off = [&](int a, int b) { return std::abs(a - b) > tolerance; };
    if (off(actual.r, expected.r) || off(actual.g, expected.g) || off(actual.b, expected.b) ||
        (checkAlpha && off(actual.a, expected.a))) {
        return ::testing::AssertionFailure()
               << "pixel (" << int(actual.r) << ", " << int(actual.g) << ", " << int(actual.b) << ", "
               << int(actual.a) << ") instead of (" << int(expected.r) << ", " << int(expected.g) << ", "
               << int(expected.b) << ")";
    }
    return ::testing::AssertionSuccess();
}

// An autoreleased texture made from a colour function of (x, y), y counting rows from the top.
inline eng::Texture* makeTexture(int width, int height, const std::function<eng::Color4B(int, int)>& colour) {
    std::vector<uint8_t> rgba(static_cast<size_t>(width) * height * 4);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            eng::Color4B c = colour(x, y);
            uint8_t* p = &rgba[(static_cast<size_t>(y) * width + x) * 4];
            p[0] = c.r;
            p[1] = c.g;
            p[2] = c.b;
            p[3] = c.a;
        }
    }
    eng::Image image;
    if (!image.initWithRawRGBA(rgba.data(), width, height)) {
        return nullptr;
    }
    return eng::Texture::createWithImage(image);
}

inline eng::Texture* solidTexture(int width, int height, eng::Color4B colour) {
    return makeTexture(width, height, [colour](int, int) { return colour; });
}

inline const eng::Color4B RED{255, 0, 0, 255}, GREEN{0, 255, 0, 255}, BLUE{0, 0, 255, 255},
    YELLOW{255, 255, 0, 255}, BLACK{0, 0, 0, 255}, WHITE{255, 255, 255, 255};

// Four quadrants as the picture is meant to be seen: red top-left, green top-right, blue
// bottom-left, yellow bottom-right.
inline eng::Texture* quadrantTexture(int width, int height) {
    return makeTexture(width, height, [width, height](int x, int y) {
        const bool right = x >= width / 2, bottom = y >= height / 2;
        return bottom ? (right ? YELLOW : BLUE) : (right ? GREEN : RED);
    });
}

inline std::string fontPath() {
    const char* assets = std::getenv("VELTRANE_ASSET_DIR");
    std::string fromAssets = std::string(assets ? assets : VELTRANE_ASSET_DIR) + "/fonts/Roboto-Bold.ttf";
    if (eng::FileUtils::getInstance().isFileExist(fromAssets)) {
        return fromAssets;
    }
    return "/usr/share/fonts/truetype/roboto/unhinted/RobotoTTF/Roboto-Bold.ttf";
}

inline std::string rendererName(const ::testing::TestParamInfo<eng::HeadlessRenderer>& info) {
    return info.param == eng::HeadlessRenderer::GLES ? "gles" : "software";
}

// Runs the fixture's tests once per headless renderer; a machine without OpenGL ES skips those.
#define RENDER_TESTS_ON_EACH_RENDERER(Fixture)                                                               \
    INSTANTIATE_TEST_SUITE_P(                                                                                \
        , Fixture, ::testing::Values(eng::HeadlessRenderer::SOFTWARE, eng::HeadlessRenderer::GLES),          \
        rendertest::rendererName)

class HeadlessScreen : public ::testing::TestWithParam<eng::HeadlessRenderer> {
  protected:
    // Derived fixtures may pick another screen size in their constructor.
    int screenWidth = 200, screenHeight = 150;

    void SetUp() override {
        eng::Director::getInstance()->reset();
        std::string error;
        backend = eng::Backend::createHeadless(screenWidth, screenHeight, GetParam(), error);
        if (!backend && GetParam() == eng::HeadlessRenderer::GLES) {
            GTEST_SKIP() << "no OpenGL ES here: " << error;
        }
        ASSERT_TRUE(backend) << error;
        const bool software = backend->getRendererName() == "software";
        ASSERT_EQ(software, GetParam() == eng::HeadlessRenderer::SOFTWARE) << backend->getRendererName();
        scene = eng::Scene::create();
        ASSERT_NE(scene, nullptr);
        eng::Director::getInstance()->runWithScene(scene);
    }

    void TearDown() override {
        eng::Director::getInstance()->reset();
        backend.reset();
    }

    // Draws one frame and keeps its pixels.
    void frame() {
        eng::Director::getInstance()->drawFrame(1.0f / 60);
        int w = 0, h = 0;
        ASSERT_TRUE(backend->readPixels(pixels, w, h));
        ASSERT_EQ(w, screenWidth);
        ASSERT_EQ(h, screenHeight);
    }

    // The pixel covering screen point (x + 0.5, y + 0.5), origin bottom-left.
    eng::Color4B at(int x, int y) const {
        if (x < 0 || y < 0 || x >= screenWidth || y >= screenHeight) {
            ADD_FAILURE() << "pixel (" << x << ", " << y << ") is off the screen";
            return {};
        }
        const uint8_t* p = &pixels[(static_cast<size_t>(screenHeight - 1 - y) * screenWidth + x) * 4];
        return eng::Color4B(p[0], p[1], p[2], p[3]);
    }
    eng::Color4B at(const eng::Vec2& p) const {
        return at(static_cast<int>(std::floor(p.x)), static_cast<int>(std::floor(p.y)));
    }

    // Pixels matching a predicate: their count and bounding box (screen pixels, bottom-left origin).
    struct Box {
        int count = 0, minX = 1 << 30, minY = 1 << 30, maxX = -1, maxY = -1;
    };
    Box find(const std::function<bool(const eng::Color4B&)>& match) const {
        Box box;
        for (int y = 0; y < screenHeight; ++y) {
            for (int x = 0; x < screenWidth; ++x) {
                if (match(at(x, y))) {
                    ++box.count;
                    box.minX = std::min(box.minX, x);
                    box.maxX = std::max(box.maxX, x);
                    box.minY = std::min(box.minY, y);
                    box.maxY = std::max(box.maxY, y);
                }
            }
        }
        return box;
    }

    std::unique_ptr<eng::Backend> backend;
    eng::Scene* scene = nullptr; // retained by the director
    std::vector<uint8_t> pixels;
};

} // namespace rendertest
