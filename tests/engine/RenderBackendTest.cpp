// The headless renderers: which one the setting picks, and that OpenGL ES draws the same picture as
// the software renderer.

#include <algorithm>
#include <cstdlib>
#include <optional>
#include <utility>
#include <vector>

#include "RenderTestSupport.h"

#include "engine/DrawNode.h"
#include "engine/Label.h"
#include "engine/RenderTexture.h"
#include "engine/Renderer.h"
#include "engine/ScreenDamage.h"
#include "engine/Sprite.h"

using namespace eng;
using namespace rendertest;

namespace {

// Sets VELTRANE_HEADLESS_RENDERER for one scope and puts the old value back.
class RendererVariable {
  public:
    explicit RendererVariable(const char* value) {
        if (const char* old = std::getenv(kName)) {
            saved = old;
        }
        if (value != nullptr) {
            setenv(kName, value, 1);
        } else {
            unsetenv(kName);
        }
    }
    ~RendererVariable() {
        if (saved) {
            setenv(kName, saved->c_str(), 1);
        } else {
            unsetenv(kName);
        }
    }

  private:
    static constexpr const char* kName = "VELTRANE_HEADLESS_RENDERER";
    std::optional<std::string> saved;
};

// A scene with every kind of drawing: rotated, scaled, tinted and translucent sprites with soft
// edges, a flipped one, an outlined label, translucent and opaque fills, a disc, a clipped subtree
// and a render target's sprite.
Texture* creepTexture() {
    return makeTexture(32, 32, [](int x, int y) {
        const float dx = x - 15.5f, dy = y - 15.5f, d = dx * dx + dy * dy;
        const uint8_t alpha = d < 14 * 14 ? 255 : d < 16 * 16 ? 128 : 0;
        return Color4B(static_cast<uint8_t>(120 + x * 4), static_cast<uint8_t>(230 - y * 5), 70, alpha);
    });
}

void buildScene(Scene* scene) {
    scene->addChild(LayerColor::create(Color4B(40, 60, 90, 255)));
    Texture* creep = creepTexture();
    for (int i = 0; i < 24; ++i) {
        Sprite* sprite = Sprite::createWithTexture(creep);
        sprite->setPosition(30 + (i % 8) * 38.0f, 30 + (i / 8) * 45.0f);
        sprite->setRotation(static_cast<float>(i * 37 % 360));
        sprite->setScale(0.8f + (i % 3) * 0.25f);
        sprite->setColor(Color3B(255, static_cast<uint8_t>(90 + i * 6), static_cast<uint8_t>(250 - i * 7)));
        sprite->setOpacity(i % 4 == 3 ? 160 : 255);
        scene->addChild(sprite);
    }
    Sprite* flipped = Sprite::createWithTexture(quadrantTexture(40, 30));
    flipped->setFlippedX(true);
    flipped->setPosition(40, 200);
    scene->addChild(flipped);

    Label* label = Label::createWithTTF("Wave 12", fontPath(), 26);
    if (label != nullptr) {
        label->enableOutline(Color4B(0, 0, 0, 255), 2);
        label->setPosition(160, 215);
        scene->addChild(label);
    }
    DrawNode* shapes = DrawNode::create();
    shapes->drawSolidRect(Vec2(200, 150), Vec2(300, 180), Color4F(1, 1, 0.8f, 0.5f));
    shapes->drawSolidRect(Vec2(90, 160), Vec2(130, 190), Color4F(0.9f, 0.2f, 0.1f, 1));
    shapes->drawDot(Vec2(260, 200), 18, Color4F(0.2f, 0.6f, 1, 0.6f));
    scene->addChild(shapes);

    RenderTexture* target = RenderTexture::create(60, 40);
    DrawNode* picture = DrawNode::create();
    picture->drawSolidRect(Vec2(5, 5), Vec2(30, 20), Color4F(0, 1, 0, 1));
    target->beginWithClear(0, 0, 0, 0);
    picture->drawWithLastTransform(Director::getInstance()->getRenderer());
    target->end();
    target->getSprite()->setFlippedY(true);
    target->setPosition(280, 110);
    scene->addChild(target);
}

std::optional<std::vector<uint8_t>> drawOn(HeadlessRenderer renderer, int width, int height,
                                           std::string& error) {
    Director::getInstance()->reset();
    std::unique_ptr<Backend> backend = Backend::createHeadless(width, height, renderer, error);
    if (!backend) {
        return std::nullopt;
    }
    Scene* scene = Scene::create();
    Director::getInstance()->runWithScene(scene);
    buildScene(scene);
    Director::getInstance()->drawFrame(1.0f / 60);
    std::vector<uint8_t> rgba;
    int w = 0, h = 0;
    const bool read = backend->readPixels(rgba, w, h);
    Director::getInstance()->reset();
    if (!read || w != width || h != height) {
        error = "frame not read";
        return std::nullopt;
    }
    return rgba;
}

} // namespace

TEST(RenderBackend, SettingNamesTheRendererAndAnythingElseMeansAuto) {
    struct Case {
        const char* value;
        HeadlessRenderer expected;
    } cases[] = {
        {"software", HeadlessRenderer::SOFTWARE}, {"gles", HeadlessRenderer::GLES},
        {"auto", HeadlessRenderer::AUTO},         {"GLES", HeadlessRenderer::AUTO},
        {"opengl", HeadlessRenderer::AUTO},       {"software ", HeadlessRenderer::AUTO},
    };
    for (const Case& c : cases) {
        RendererVariable variable(c.value);
        EXPECT_EQ(Backend::headlessRendererSetting(), c.expected) << "'" << c.value << "'";
    }
    // Unset or empty: the build's default, which is one of the three.
    RendererVariable unset(nullptr);
    const HeadlessRenderer byDefault = Backend::headlessRendererSetting();
    RendererVariable empty("");
    EXPECT_EQ(Backend::headlessRendererSetting(), byDefault);
}

TEST(RenderBackend, SoftwareAskedForIsSoftwareAndAutoGivesAScreenEitherWay) {
    std::string error;
    std::unique_ptr<Backend> software = Backend::createHeadless(64, 48, HeadlessRenderer::SOFTWARE, error);
    ASSERT_TRUE(software) << error;
    EXPECT_EQ(software->getRendererName(), "software");
    software.reset();
    std::unique_ptr<Backend> automatic = Backend::createHeadless(64, 48, HeadlessRenderer::AUTO, error);
    ASSERT_TRUE(automatic) << error;
    const std::string name = automatic->getRendererName();
    EXPECT_TRUE(name == "software" || name == "opengles2") << name;
    EXPECT_FALSE(Backend::createHeadless(0, 48, HeadlessRenderer::GLES, error));
    EXPECT_FALSE(error.empty());
}

// The two rasterisers sample differently (a GPU at pixel centres, SDL's software renderer from the
// truncated corner), so pixels along an edge may show a texel the other shows a pixel or two away.
// Anything else (a colour, a tint, a blend, a flip, a missing or misplaced shape) must agree.
TEST(RenderBackend, OpenGlEsDrawsWhatTheSoftwareRendererDrawsUpToEdgePixels) {
    const int width = 320, height = 240;
    std::string error;
    const auto software = drawOn(HeadlessRenderer::SOFTWARE, width, height, error);
    ASSERT_TRUE(software) << error;
    const auto gles = drawOn(HeadlessRenderer::GLES, width, height, error);
    if (!gles) {
        GTEST_SKIP() << "no OpenGL ES here: " << error;
    }
    auto pixel = [&](const std::vector<uint8_t>& rgba, int x, int y) {
        const uint8_t* p = &rgba[(static_cast<size_t>(y) * width + x) * 4];
        return Color4B(p[0], p[1], p[2], 255);
    };
    // SDL's software renderer truncates after the tint and again after the blend, the GPU rounds
    // once: translucent tinted pixels come out up to three lower.
    const int tolerance = 4;
    // A texel scaled up lands up to a pixel and a half away from where the other samples it.
    const int kReach = 2;
    // Whether the picture shows the colour within reach of (x, y).
    auto showsNearby = [&](const std::vector<uint8_t>& rgba, int x, int y, const Color4B& colour) {
        for (int ny = std::max(0, y - kReach); ny <= std::min(height - 1, y + kReach); ++ny) {
            for (int nx = std::max(0, x - kReach); nx <= std::min(width - 1, x + kReach); ++nx) {
                if (near(pixel(rgba, nx, ny), colour, tolerance)) {
                    return true;
                }
            }
        }
        return false;
    };
    int equal = 0, nearEdge = 0, wrong = 0;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const Color4B g = pixel(*gles, x, y);
            if (near(pixel(*software, x, y), g, tolerance)) {
                ++equal;
                continue;
            }
            if (showsNearby(*software, x, y, g) || showsNearby(*gles, x, y, pixel(*software, x, y))) {
                ++nearEdge;
            } else {
                ++wrong;
                if (wrong <= 5) {
                    const Color4B sw = pixel(*software, x, y);
                    ADD_FAILURE() << "pixel (" << x << ", " << y << " from the top): software (" << int(sw.r)
                                  << ", " << int(sw.g) << ", " << int(sw.b) << "), OpenGL ES (" << int(g.r)
                                  << ", " << int(g.g) << ", " << int(g.b) << ")";
                }
            }
        }
    }
    EXPECT_EQ(wrong, 0);
    // Edges are a small part of the picture.
    EXPECT_GT(equal, width * height * 9 / 10) << nearEdge << " pixels differ along edges";
}

namespace {

// Tiles (column, row) changed in a frame of damage after a reference frame where none was.
std::vector<eng::ScreenDamage::PixelRect> damagedAfter(eng::ScreenDamage& damage, int wide, int high,
                                                       const std::vector<std::pair<int, int>>& tiles,
                                                       bool& partial) {
    const eng::ScreenDamage::PixelRect all{0, 0, wide, high};
    damage.begin(wide, high);
    damage.addEverywhere(1);
    std::vector<eng::ScreenDamage::PixelRect> rects;
    damage.finish(rects);
    damage.begin(wide, high);
    damage.addEverywhere(1);
    for (const auto& [column, row] : tiles) {
        const float x = column * eng::ScreenDamage::TILE + 4.0f, y = row * eng::ScreenDamage::TILE + 4.0f;
        damage.add(7, x, y, x + 2, y + 2, all);
    }
    partial = damage.finish(rects);
    return rects;
}

bool covers(const std::vector<eng::ScreenDamage::PixelRect>& rects, int column, int row) {
    const int x = column * eng::ScreenDamage::TILE + 16, y = row * eng::ScreenDamage::TILE + 16;
    return std::any_of(rects.begin(), rects.end(), [&](const eng::ScreenDamage::PixelRect& r) {
        return x >= r.x && x < r.x + r.w && y >= r.y && y < r.y + r.h;
    });
}

} // namespace

TEST(ScreenDamage, TheFirstFrameAndANewSizeAreWholeAndAnUnchangedFrameIsEmpty) {
    eng::ScreenDamage damage;
    std::vector<eng::ScreenDamage::PixelRect> rects;
    damage.begin(100, 80);
    damage.addEverywhere(1);
    EXPECT_FALSE(damage.finish(rects)); // nothing known yet
    damage.begin(100, 80);
    damage.addEverywhere(1);
    EXPECT_TRUE(damage.finish(rects));
    EXPECT_TRUE(rects.empty());
    damage.begin(101, 80);
    damage.addEverywhere(1);
    EXPECT_FALSE(damage.finish(rects));
    damage.invalidate();
    damage.begin(101, 80);
    damage.addEverywhere(1);
    EXPECT_FALSE(damage.finish(rects));
}

TEST(ScreenDamage, ChangedTilesAreCoveredByFewRectanglesCutToTheScreen) {
    struct Case {
        const char* what;
        std::vector<std::pair<int, int>> tiles;
        bool partial;
    };
    std::vector<std::pair<int, int>> scattered, nearlyAll;
    for (int i = 0; i < 20; ++i) {
        scattered.emplace_back((i * 7) % 20, (i * 3) % 12);
    }
    for (int c = 0; c < 20; ++c) {
        for (int r = 0; r < 12; ++r) {
            if (c != 0 || r != 0) {
                nearlyAll.emplace_back(c, r);
            }
        }
    }
    const Case cases[] = {
        {"one tile", {{3, 2}}, true},
        {"the last tile, partly past the screen's edge", {{19, 11}}, true},
        {"a block of tiles", {{4, 4}, {5, 4}, {4, 5}, {5, 5}}, true},
        {"tiles scattered all over", scattered, true},
        {"all but one tile", nearlyAll, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        eng::ScreenDamage damage;
        bool partial = false;
        const std::vector<eng::ScreenDamage::PixelRect> rects =
            damagedAfter(damage, 630, 380, c.tiles, partial);
        EXPECT_EQ(partial, c.partial);
        if (!partial) {
            continue;
        }
        EXPECT_LE(rects.size(), static_cast<size_t>(eng::ScreenDamage::MAX_RECTS));
        for (const auto& [column, row] : c.tiles) {
            EXPECT_TRUE(covers(rects, column, row)) << column << ", " << row;
        }
        EXPECT_FALSE(covers(rects, 0, 11) && c.tiles.size() < 5); // an unchanged tile far off
        for (const eng::ScreenDamage::PixelRect& r : rects) {
            EXPECT_GE(r.x, 0);
            EXPECT_GE(r.y, 0);
            EXPECT_LE(r.x + r.w, 630);
            EXPECT_LE(r.y + r.h, 380);
        }
    }
}
