// Sprites on a headless screen: where they land, what overlaps what, how frames, flips and tints
// show. Pixels are read back from the software renderer.

#include <algorithm>
#include <cmath>
#include <functional>
#include <vector>

#include "RenderTestSupport.h"

#include "engine/ClippingNode.h"
#include "engine/DrawNode.h"
#include "engine/RenderTexture.h"
#include "engine/Renderer.h"
#include "engine/Sprite.h"
#include "engine/SpriteFrame.h"

using namespace eng;
using namespace rendertest;

namespace {

constexpr float kPi = 3.14159265358979f;

// An independent model of a node's placement: scale about the anchor, turn clockwise, move.
Vec2 place(Vec2 local, Vec2 anchorPoints, Vec2 scale, float degreesClockwise, Vec2 position) {
    const Vec2 p((local.x - anchorPoints.x) * scale.x, (local.y - anchorPoints.y) * scale.y);
    const float r = degreesClockwise * kPi / 180;
    return Vec2(p.x * std::cos(r) + p.y * std::sin(r), -p.x * std::sin(r) + p.y * std::cos(r)) + position;
}

class RenderSprite : public HeadlessScreen {};

// Draws one textured quad with the corners given in world points, as a parent that skews would.
class QuadNode : public Node {
  public:
    static QuadNode* create(Texture* texture, const Vec2 (&corners)[4]) {
        auto* node = new QuadNode();
        node->init();
        node->texture = texture;
        texture->retain();
        std::copy(corners, corners + 4, node->corners);
        node->autorelease();
        return node;
    }
    ~QuadNode() override { texture->release(); }
    void setTextureCoordinates(const Vec2 (&coordinates)[4]) { std::copy(coordinates, coordinates + 4, uvs); }
    void draw(Renderer& renderer, const AffineTransform&) override {
        renderer.addQuad(texture, corners, uvs, Color4B(255, 255, 255, 255));
    }

  private:
    Texture* texture = nullptr;
    Vec2 corners[4];
    Vec2 uvs[4] = {{0, 1}, {1, 1}, {0, 0}, {1, 0}};
};

} // namespace

TEST_P(RenderSprite, AnchoredScaledRotatedSpriteInTransformedParentLandsWhereTheTransformSays) {
    Node* parent = Node::create();
    parent->setPosition(100, 70);
    parent->setRotation(30);
    parent->setScale(1.5f);
    scene->addChild(parent);
    Sprite* sprite = Sprite::createWithTexture(quadrantTexture(40, 20));
    ASSERT_NE(sprite, nullptr);
    sprite->setAnchorPoint(Vec2(0.25f, 0.75f));
    sprite->setPosition(10, -8);
    sprite->setScaleX(1.2f);
    sprite->setScaleY(0.9f);
    sprite->setRotation(-70);
    parent->addChild(sprite);
    frame();

    // Sample the middle of each quadrant (texture y down, the node's y up).
    struct Sample {
        Vec2 local;
        Color4B colour;
    } samples[] = {{{10, 15}, RED}, {{30, 15}, GREEN}, {{10, 5}, BLUE}, {{30, 5}, YELLOW}};
    for (const Sample& s : samples) {
        const Vec2 inParent = place(s.local, Vec2(10, 15), Vec2(1.2f, 0.9f), -70, Vec2(10, -8));
        const Vec2 world = place(inParent, Vec2(), Vec2(1.5f, 1.5f), 30, Vec2(100, 70));
        EXPECT_TRUE(near(at(world), s.colour)) << "texture point (" << s.local.x << ", " << s.local.y
                                               << ") expected at (" << world.x << ", " << world.y << ")";
    }
    // Outside the sprite the screen stays clear.
    const Vec2 beyond = place(place(Vec2(40 + 6, 10), Vec2(10, 15), Vec2(1.2f, 0.9f), -70, Vec2(10, -8)),
                              Vec2(), Vec2(1.5f, 1.5f), 30, Vec2(100, 70));
    EXPECT_TRUE(near(at(beyond), BLACK));
}

TEST_P(RenderSprite, ZOrderThenInsertionOrderDecideWhatIsOnTop) {
    struct Case {
        const char* name;
        int zFirst, zSecond;
        Color4B top; // first is red, second is green
    } cases[] = {
        {"equal z: the later child", 0, 0, GREEN},
        {"higher z wins though added first", 2, 1, RED},
        {"negative z draws below its parent's own drawing order", -1, 0, GREEN},
        {"both negative: the higher", -1, -3, RED},
    };
    for (const Case& c : cases) {
        scene->removeAllChildren();
        Sprite* first = Sprite::createWithTexture(solidTexture(40, 40, RED));
        Sprite* second = Sprite::createWithTexture(solidTexture(40, 40, GREEN));
        first->setPosition(90, 75);
        second->setPosition(110, 75);
        scene->addChild(first, c.zFirst);
        scene->addChild(second, c.zSecond);
        frame();
        EXPECT_TRUE(near(at(100, 75), c.top)) << c.name;
        EXPECT_TRUE(near(at(75, 75), RED)) << c.name;
        EXPECT_TRUE(near(at(125, 75), GREEN)) << c.name;
    }
}

TEST_P(RenderSprite, RaisingZOrderAfterAddingBringsTheChildToTheTop) {
    Sprite* first = Sprite::createWithTexture(solidTexture(40, 40, RED));
    Sprite* second = Sprite::createWithTexture(solidTexture(40, 40, GREEN));
    first->setPosition(90, 75);
    second->setPosition(110, 75);
    scene->addChild(first);
    scene->addChild(second);
    first->setLocalZOrder(1);
    frame();
    EXPECT_TRUE(near(at(100, 75), RED));
}

TEST_P(RenderSprite, FlipsMirrorThePicture) {
    struct Case {
        bool flipX, flipY;
        Color4B topLeft, topRight, bottomLeft, bottomRight;
    } cases[] = {
        {false, false, RED, GREEN, BLUE, YELLOW},
        {true, false, GREEN, RED, YELLOW, BLUE},
        {false, true, BLUE, YELLOW, RED, GREEN},
        {true, true, YELLOW, BLUE, GREEN, RED},
    };
    for (const Case& c : cases) {
        scene->removeAllChildren();
        Sprite* sprite = Sprite::createWithTexture(quadrantTexture(40, 40));
        sprite->setPosition(100, 75);
        sprite->setFlippedX(c.flipX);
        sprite->setFlippedY(c.flipY);
        scene->addChild(sprite);
        frame();
        SCOPED_TRACE(testing::Message() << "flipX " << c.flipX << " flipY " << c.flipY);
        EXPECT_TRUE(near(at(90, 85), c.topLeft));
        EXPECT_TRUE(near(at(110, 85), c.topRight));
        EXPECT_TRUE(near(at(90, 65), c.bottomLeft));
        EXPECT_TRUE(near(at(110, 65), c.bottomRight));
    }
}

TEST_P(RenderSprite, RotatedSheetFrameShowsUprightAndTrimmedFrameSitsAtItsOffset) {
    // A 20 x 10 picture stored turned clockwise: it takes a 10 x 20 area of the sheet, its top-left
    // corner at the area's top-right.
    Texture* sheet = makeTexture(64, 32, [](int x, int y) {
        if (x >= 30 && x < 40 && y < 20) {
            const int px = y, py = 9 - (x - 30); // the picture's own coordinates
            const bool right = px >= 10, bottom = py >= 5;
            return bottom ? (right ? YELLOW : BLUE) : (right ? GREEN : RED);
        }
        return Color4B(0, 0, 0, 0);
    });
    SpriteFrame* rotated = SpriteFrame::create(sheet, Rect(30, 0, 20, 10), true, Vec2(), Size(20, 10));
    Sprite* upright = Sprite::createWithSpriteFrame(rotated);
    ASSERT_NE(upright, nullptr);
    EXPECT_EQ(upright->getContentSize(), Size(20, 10));
    upright->setAnchorPoint(Vec2(0, 0));
    upright->setScale(2);
    upright->setPosition(20, 20);
    scene->addChild(upright);

    // Trimmed: a 10 x 10 piece of a 40 x 20 original, 8 points right of and 3 below its centre.
    SpriteFrame* trimmed = SpriteFrame::create(solidTexture(10, 10, WHITE), Rect(0, 0, 10, 10), false,
                                               Vec2(8, -3), Size(40, 20));
    Sprite* piece = Sprite::createWithSpriteFrame(trimmed);
    ASSERT_NE(piece, nullptr);
    EXPECT_EQ(piece->getContentSize(), Size(40, 20));
    piece->setAnchorPoint(Vec2(0, 0));
    piece->setPosition(100, 100);
    scene->addChild(piece);
    frame();

    EXPECT_TRUE(near(at(30, 35), RED));
    EXPECT_TRUE(near(at(50, 35), GREEN));
    EXPECT_TRUE(near(at(30, 25), BLUE));
    EXPECT_TRUE(near(at(50, 25), YELLOW));
    // The piece covers x 100 + 15 + 8 .. + 10, y 100 + 5 - 3 .. + 10.
    Box white = find([](const Color4B& c) { return c.r > 200 && c.g > 200 && c.b > 200; });
    EXPECT_EQ(white.minX, 123);
    EXPECT_EQ(white.maxX, 132);
    EXPECT_EQ(white.minY, 102);
    EXPECT_EQ(white.maxY, 111);
}

TEST_P(RenderSprite, TintAndOpacityModulateTheTexture) {
    struct Case {
        Color3B tint;
        uint8_t opacity;
        Color4B expected; // white texture over black
    } cases[] = {
        {{255, 255, 255}, 255, {255, 255, 255, 255}}, {{255, 0, 0}, 255, {255, 0, 0, 255}},
        {{255, 128, 0}, 255, {255, 128, 0, 255}},     {{255, 255, 255}, 128, {128, 128, 128, 255}},
        {{0, 255, 0}, 64, {0, 64, 0, 255}},
    };
    for (const Case& c : cases) {
        scene->removeAllChildren();
        // Both shapes: an axis-aligned one (drawn as a copy) and a rotated one (as triangles).
        for (float rotation : {0.0f, 30.0f}) {
            Sprite* sprite = Sprite::createWithTexture(solidTexture(30, 30, WHITE));
            sprite->setColor(c.tint);
            sprite->setOpacity(c.opacity);
            sprite->setRotation(rotation);
            sprite->setPosition(rotation == 0 ? 50 : 150, 75);
            scene->addChild(sprite);
        }
        frame();
        EXPECT_TRUE(near(at(50, 75), c.expected)) << "axis-aligned, opacity " << int(c.opacity);
        EXPECT_TRUE(near(at(150, 75), c.expected)) << "rotated, opacity " << int(c.opacity);
    }
}

// Opaque drawing is drawn without blending; anything with a translucent texel, a lower opacity or
// an unknown content (a render target) must still blend over what is below.
TEST_P(RenderSprite, OnlyWhatIsWhollyOpaqueCoversTheBackgroundWithoutBlending) {
    const Color4B background(0, 0, 255, 255);
    struct Case {
        const char* name;
        std::function<Node*()> make;
        Color4B expected; // at the middle of the screen
    } cases[] = {
        {"opaque texture", [] { return Sprite::createWithTexture(solidTexture(40, 40, RED)); }, RED},
        {"opaque texture at half opacity",
         [] {
             Sprite* sprite = Sprite::createWithTexture(solidTexture(40, 40, RED));
             sprite->setOpacity(128);
             return sprite;
         },
         Color4B(128, 0, 127, 255)},
        {"opaque texture tinted",
         [] {
             Sprite* sprite = Sprite::createWithTexture(solidTexture(40, 40, WHITE));
             sprite->setColor(Color3B(0, 255, 0));
             sprite->setRotation(20);
             return sprite;
         },
         GREEN},
        {"texture with one translucent texel elsewhere",
         [] {
             return Sprite::createWithTexture(makeTexture(40, 40, [](int x, int y) {
                 return x == 0 && y == 0 ? Color4B(255, 0, 0, 254) : Color4B(255, 0, 0, 128);
             }));
         },
         Color4B(128, 0, 127, 255)},
        {"transparent texels",
         [] { return Sprite::createWithTexture(solidTexture(40, 40, Color4B(255, 0, 0, 0))); }, background},
        {"opacity zero",
         [] {
             Sprite* sprite = Sprite::createWithTexture(solidTexture(40, 40, RED));
             sprite->setOpacity(0);
             return sprite;
         },
         background},
        {"render target cleared transparent",
         [] {
             RenderTexture* target = RenderTexture::create(40, 40);
             target->beginWithClear(0, 0, 0, 0);
             target->end();
             return target;
         },
         background},
        {"opaque fill",
         [] {
             DrawNode* shapes = DrawNode::create();
             shapes->drawSolidRect(Vec2(-20, -20), Vec2(20, 20), Color4F(1, 0, 0, 1));
             return shapes;
         },
         RED},
        {"translucent fill",
         [] {
             DrawNode* shapes = DrawNode::create();
             shapes->drawSolidRect(Vec2(-20, -20), Vec2(20, 20), Color4F(1, 0, 0, 0.5f));
             return shapes;
         },
         Color4B(128, 0, 127, 255)},
    };
    for (const Case& c : cases) {
        scene->removeAllChildren();
        scene->addChild(LayerColor::create(background));
        Node* node = c.make();
        ASSERT_NE(node, nullptr) << c.name;
        node->setPosition(100, 75);
        scene->addChild(node);
        frame();
        EXPECT_TRUE(near(at(100, 75), c.expected)) << c.name;
        EXPECT_TRUE(near(at(100, 140), background)) << c.name;
    }
}

// Triangles wholly outside the screen or the clip are left out before drawing; one reaching in by
// a few pixels from beyond any edge must still show them.
TEST_P(RenderSprite, SpriteReachingInFromBeyondAnEdgeShowsItsVisiblePart) {
    struct Case {
        const char* name;
        Vec2 position; // of a 20 x 20 sprite's centre
        int minX, maxX, minY, maxY;
    } cases[] = {
        {"left", {-7, 75}, 0, 2, 65, 84},     {"right", {207, 75}, 197, 199, 65, 84},
        {"bottom", {100, -7}, 90, 109, 0, 2}, {"top", {100, 157}, 90, 109, 147, 149},
        {"corner", {-8, -8}, 0, 1, 0, 1},
    };
    for (const Case& c : cases) {
        for (float rotation : {0.0f, 90.0f, 180.0f}) {
            scene->removeAllChildren();
            Sprite* sprite = Sprite::createWithTexture(solidTexture(20, 20, RED));
            sprite->setPosition(c.position);
            sprite->setRotation(rotation);
            scene->addChild(sprite);
            frame();
            SCOPED_TRACE(testing::Message() << c.name << ", turned " << rotation);
            Box red = find([](const Color4B& p) { return p.r > 200 && p.g < 50; });
            EXPECT_EQ(red.minX, c.minX);
            EXPECT_EQ(red.maxX, c.maxX);
            EXPECT_EQ(red.minY, c.minY);
            EXPECT_EQ(red.maxY, c.maxY);
        }
    }
    // Wholly beyond the edge: nothing, and nothing wraps round to the other side.
    scene->removeAllChildren();
    Sprite* outside = Sprite::createWithTexture(solidTexture(20, 20, RED));
    outside->setPosition(-15, 75); // its corner ends 0.9 short of the edge
    outside->setRotation(45);
    scene->addChild(outside);
    frame();
    EXPECT_EQ(find([](const Color4B& p) { return p.r > 200; }).count, 0);
}

TEST_P(RenderSprite, ScaledSpriteReachingPastTheEdgesShowsTheRightPartOfItsPicture) {
    // 160 x 160 from a 40 x 40 picture, centred at (10, 75): past the left, top and bottom edges.
    Sprite* sprite = Sprite::createWithTexture(quadrantTexture(40, 40));
    sprite->setScale(4);
    sprite->setPosition(10, 75);
    scene->addChild(sprite);
    frame();
    Box drawn = find([](const Color4B& c) { return c.r > 200 || c.g > 200 || c.b > 200; });
    EXPECT_EQ(drawn.minX, 0);
    EXPECT_EQ(drawn.maxX, 89);
    EXPECT_EQ(drawn.minY, 0);
    EXPECT_EQ(drawn.maxY, 149);
    int wrong = 0;
    for (int y = 0; y < 150; ++y) {
        for (int x = 0; x < 90; ++x) {
            if (std::fabs(x + 0.5f - 10) < 1 || std::fabs(y + 0.5f - 75) < 1) {
                continue; // the pixels either side of where the quadrants meet
            }
            const Color4B expected = y > 75 ? (x < 10 ? RED : GREEN) : (x < 10 ? BLUE : YELLOW);
            wrong += !near(at(x, y), expected);
        }
    }
    EXPECT_EQ(wrong, 0);
}

TEST_P(RenderSprite, SpriteWithoutTextureDrawsNothing) {
    Sprite* empty = Sprite::create();
    ASSERT_NE(empty, nullptr);
    empty->setContentSize(Size(100, 100));
    empty->setPosition(100, 75);
    scene->addChild(empty);
    Sprite* none = Sprite::createWithTexture(nullptr);
    ASSERT_NE(none, nullptr);
    scene->addChild(none);
    frame();
    EXPECT_EQ(find([](const Color4B& c) { return c.r || c.g || c.b; }).count, 0);
}

TEST_P(RenderSprite, MissingImageOrFrameGivesNoSprite) {
    EXPECT_EQ(Sprite::create("no/such/picture.png"), nullptr);
    EXPECT_EQ(Sprite::createWithSpriteFrameName("no_such_frame.png"), nullptr);
    Sprite* sprite = Sprite::createWithTexture(solidTexture(8, 8, RED));
    sprite->setSpriteFrame("no_such_frame.png"); // unchanged
    EXPECT_EQ(sprite->getContentSize(), Size(8, 8));
}

// A big rotated picture from a big texture: SDL 2.26's software renderer overflows on such
// triangles (texel coordinate times triangle area) unless they are split.
class RenderBigSprite : public HeadlessScreen {
  protected:
    RenderBigSprite() {
        screenWidth = 800;
        screenHeight = 800;
    }
};

TEST_P(RenderBigSprite, BigRotatedSpriteFromBigTextureStaysIntact) {
    // 640 x 640 from the middle of a 2048 x 2048 texture, turned 30 degrees: far past the limit.
    Sprite* sprite = Sprite::createWithTexture(quadrantTexture(2048, 2048));
    sprite->setTextureRect(Rect(1024 - 320, 1024 - 320, 640, 640));
    sprite->setRotation(30);
    sprite->setPosition(400, 400);
    scene->addChild(sprite);
    frame();
    int wrongInside = 0, paintedOutside = 0;
    for (int y = 0; y < 800; y += 3) {
        for (int x = 0; x < 800; x += 3) {
            // Back into the sprite's own frame (centred): undo the clockwise turn.
            const float dx = x + 0.5f - 400, dy = y + 0.5f - 400, r = 30 * kPi / 180;
            const float lx = dx * std::cos(r) - dy * std::sin(r), ly = dx * std::sin(r) + dy * std::cos(r);
            const float edge = std::max(std::fabs(lx), std::fabs(ly));
            const Color4B c = at(x, y);
            if (edge < 317 && std::fabs(lx) > 3 && std::fabs(ly) > 3) {
                const Color4B expected = ly > 0 ? (lx > 0 ? GREEN : RED) : (lx > 0 ? YELLOW : BLUE);
                wrongInside += !near(c, expected);
            } else if (edge > 323) {
                paintedOutside += !near(c, BLACK);
            }
        }
    }
    EXPECT_EQ(wrongInside, 0);
    EXPECT_EQ(paintedOutside, 0);
}

TEST_P(RenderBigSprite, SkewedQuadFromBigTextureShowsItsPictureBetweenItsCorners) {
    // Not a rectangle, so drawn as triangles on every renderer, and big enough to need splitting.
    const Vec2 corners[4] = {{20, 20}, {680, 20}, {120, 780}, {780, 780}}; // bl, br, tl, tr
    scene->addChild(QuadNode::create(quadrantTexture(2048, 2048), corners));
    frame();
    int wrongInside = 0, paintedOutside = 0;
    for (int y = 0; y < 800; y += 3) {
        for (int x = 0; x < 800; x += 3) {
            // Back into the quad's own coordinates: s along the bottom edge, t up the slanted side.
            const float t = (y + 0.5f - 20) / 760, sx = (x + 0.5f - 20 - t * 100) / 660;
            const Color4B c = at(x, y);
            const float margin = 0.015f;
            if (t > margin && t < 1 - margin && sx > margin && sx < 1 - margin &&
                std::fabs(t - 0.5f) > margin && std::fabs(sx - 0.5f) > margin) {
                const Color4B expected = t > 0.5f ? (sx > 0.5f ? GREEN : RED) : (sx > 0.5f ? YELLOW : BLUE);
                wrongInside += !near(c, expected);
            } else if (t < -margin || t > 1 + margin || sx < -margin || sx > 1 + margin) {
                paintedOutside += !near(c, BLACK);
            }
        }
    }
    EXPECT_EQ(wrongInside, 0);
    EXPECT_EQ(paintedOutside, 0);
}

// A rectangle shows whatever part of its texture its corners' texture coordinates name, turned,
// mirrored or cut at a slant, on every renderer.
TEST_P(RenderSprite, RectangleShowsTheTexturePartItsCoordinatesName) {
    struct Case {
        const char* name;
        Vec2 uvs[4]; // bl, br, tl, tr
    } cases[] = {
        {"upright", {{0, 1}, {1, 1}, {0, 0}, {1, 0}}},
        {"mirrored", {{1, 1}, {0, 1}, {1, 0}, {0, 0}}},
        {"a quarter turn", {{0, 0}, {0, 1}, {1, 0}, {1, 1}}},
        {"a slanted square", {{0.5f, 1}, {1, 0.5f}, {0, 0.5f}, {0.5f, 0}}},
    };
    const Vec2 corners[4] = {{40, 30}, {160, 30}, {40, 120}, {160, 120}};
    for (const Case& c : cases) {
        scene->removeAllChildren();
        auto* node = QuadNode::create(quadrantTexture(64, 64), corners);
        node->setTextureCoordinates(c.uvs);
        scene->addChild(node);
        frame();
        int wrong = 0, checked = 0;
        for (int y = 32; y < 118; y += 2) {
            for (int x = 42; x < 158; x += 2) {
                const float sx = (x + 0.5f - 40) / 120, t = (y + 0.5f - 30) / 90;
                const Vec2 uv = c.uvs[0] + (c.uvs[1] - c.uvs[0]) * sx + (c.uvs[2] - c.uvs[0]) * t;
                if (std::fabs(uv.x - 0.5f) < 0.06f || std::fabs(uv.y - 0.5f) < 0.06f) {
                    continue; // where the quadrants meet, a texel either way
                }
                const Color4B expected =
                    uv.y < 0.5f ? (uv.x < 0.5f ? RED : GREEN) : (uv.x < 0.5f ? BLUE : YELLOW);
                ++checked;
                wrong += !near(at(x, y), expected);
            }
        }
        EXPECT_GT(checked, 1000) << c.name;
        EXPECT_EQ(wrong, 0) << c.name;
    }
}

// A turned picture may be drawn from one made in an earlier frame: every frame must show what the
// first one did, and a new texture or tint shows at once.
TEST_P(RenderSprite, TurnedSpritesLookTheSameEveryFrameAndShowChangesAtOnce) {
    Texture* gradient = makeTexture(24, 18, [](int x, int y) {
        return Color4B(static_cast<uint8_t>(40 + x * 9), static_cast<uint8_t>(250 - y * 12), 90,
                       x == 0 || y == 0 ? 128 : 255);
    });
    std::vector<Sprite*> sprites;
    for (int i = 0; i < 8; ++i) {
        // The first has a texture of its own, so replacing it frees that texture.
        Sprite* sprite = Sprite::createWithTexture(i == 0 ? solidTexture(24, 18, GREEN) : gradient);
        sprite->setPosition(25 + (i % 4) * 48.0f, 40 + (i / 4) * 70.0f);
        sprite->setRotation(17.0f + i * 41);
        sprite->setScale(1.0f + (i % 3) * 0.4f);
        sprite->setFlippedX(i % 2 == 1);
        sprite->setColor(Color3B(255, static_cast<uint8_t>(255 - i * 20), 200));
        sprite->setOpacity(i % 4 == 3 ? 150 : 255);
        scene->addChild(sprite);
        sprites.push_back(sprite);
    }
    frame();
    const std::vector<uint8_t> first = pixels;
    for (int repeat = 0; repeat < 3; ++repeat) {
        frame();
        int differing = 0;
        for (size_t i = 0; i < pixels.size(); ++i) {
            differing += std::abs(pixels[i] - first[i]) > TOLERANCE;
        }
        EXPECT_EQ(differing, 0) << "frame " << repeat + 2;
    }

    // A new texture on a sprite drawn turned before, and a new tint on another.
    sprites[0]->setTexture(solidTexture(24, 18, BLUE));
    sprites[0]->setTextureRect(Rect(0, 0, 24, 18));
    sprites[1]->setColor(Color3B(255, 0, 0));
    sprites[1]->setFlippedX(false);
    frame();
    frame();
    EXPECT_TRUE(near(at(25, 40), Color4B(0, 0, 200, 255))); // blue under the first sprite's tint
    const Color4B tinted = at(73, 40);
    EXPECT_GT(tinted.r, 30);
    EXPECT_LT(tinted.g, 10);
    EXPECT_LT(tinted.b, 10);
}

TEST_P(RenderSprite, TurnedSpriteFollowsItsAngleFrameAfterFrame) {
    Sprite* bar = Sprite::createWithTexture(solidTexture(60, 8, RED));
    bar->setPosition(100, 75);
    scene->addChild(bar);
    for (float degrees : {30.0f, 30.0f, 120.0f, 120.0f, 30.0f, 200.0f}) {
        bar->setRotation(degrees);
        for (int i = 0; i < 2; ++i) {
            frame();
            const float r = degrees * kPi / 180;
            const Vec2 along(std::cos(r), -std::sin(r)), across(std::sin(r), std::cos(r));
            for (float d : {-20.0f, 20.0f}) {
                EXPECT_TRUE(near(at(Vec2(100, 75) + along * d), RED)) << degrees << " degrees, along " << d;
                EXPECT_TRUE(near(at(Vec2(100, 75) + across * d), BLACK))
                    << degrees << " degrees, across " << d;
            }
        }
    }
}

// The software renderer fills triangles texel by texel but blits copies, turned or not, much
// faster; a batching renderer draws a whole batch of one texture in one call.
TEST_P(RenderSprite, SoftwareRendererCopiesEachRectangleAndBatchingRenderersDrawABatchAtOnce) {
    Texture* texture = quadrantTexture(16, 16);
    const int sprites = 12;
    for (int i = 0; i < sprites; ++i) {
        Sprite* sprite = Sprite::createWithTexture(texture);
        sprite->setPosition(20 + (i % 6) * 30.0f, 40 + (i / 6) * 60.0f);
        sprite->setRotation(i * 29.0f);
        sprite->setFlippedX(i % 3 == 0);
        scene->addChild(sprite);
    }
    const Vec2 skewed[4] = {{150, 110}, {190, 110}, {160, 140}, {200, 140}};
    scene->addChild(QuadNode::create(texture, skewed));
    Renderer& renderer = Director::getInstance()->getRenderer();
    frame(); // textures made
    const uint64_t before = renderer.getDrawCallCount();
    // An unchanged scene is not drawn again, nor are unchanged parts of the screen: this frame
    // must be drawn whole to be counted.
    Director::getInstance()->markSceneChanged();
    renderer.invalidateScreen();
    frame();
    const uint64_t calls = renderer.getDrawCallCount() - before;
    if (GetParam() == HeadlessRenderer::SOFTWARE) {
        EXPECT_EQ(calls, static_cast<uint64_t>(sprites) + 1); // a copy each, the skewed one as triangles
    } else {
        EXPECT_EQ(calls, 1u); // the rectangles and the skewed quad's triangles: one texture
    }
}

// Frames that redraw only where something changed: after any change, what the screen shows is
// exactly what a whole redraw of the same scene shows, and a batching renderer draws less than the
// whole screen for a small change. The software renderer always draws whole frames.
class RenderRedraw : public HeadlessScreen {
  protected:
    void SetUp() override {
        HeadlessScreen::SetUp();
        if (IsSkipped() || HasFatalFailure()) {
            return;
        }
        // A background where every pixel differs from its neighbours, so a piece redrawn one pixel
        // off or not at all shows.
        scene->addChild(backgroundSprite());
        for (int i = 0; i < 3; ++i) {
            Sprite* sprite = Sprite::createWithTexture(quadrantTexture(16, 16));
            sprite->setPosition(30.0f + i * 50, 40.0f + i * 30);
            scene->addChild(sprite);
            sprites.push_back(sprite);
        }
        cover = DrawNode::create();
        cover->drawSolidRect(Vec2(120, 20), Vec2(180, 60), Color4F(0, 0, 1, 0.5f));
        scene->addChild(cover);
        clip = ClippingNode::create();
        clip->setClipRect(Rect(10, 100, 60, 40));
        clipped = Sprite::createWithTexture(quadrantTexture(40, 40));
        clipped->setPosition(40, 120);
        clip->addChild(clipped);
        scene->addChild(clip);
        frame(); // whole: nothing was drawn before
    }

    static Sprite* backgroundSprite() {
        Texture* texture = makeTexture(200, 150, [](int x, int y) {
            return Color4B(static_cast<uint8_t>(x * 7), static_cast<uint8_t>(y * 11),
                           static_cast<uint8_t>(x ^ y), 255);
        });
        Sprite* background = Sprite::createWithTexture(texture);
        background->setAnchorPoint(Vec2(0, 0));
        return background;
    }

    // Draws the next frame and returns its pixels.
    std::vector<uint8_t> nextFrame() {
        Director::getInstance()->markSceneChanged();
        frame();
        return pixels;
    }
    // The same scene drawn whole.
    std::vector<uint8_t> wholeFrame() {
        Director::getInstance()->getRenderer().invalidateScreen();
        return nextFrame();
    }
    static size_t differing(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b) {
        size_t count = a.size() == b.size() ? 0 : std::max(a.size(), b.size());
        for (size_t i = 0; i < std::min(a.size(), b.size()); i += 4) {
            count += a[i] != b[i] || a[i + 1] != b[i + 1] || a[i + 2] != b[i + 2] ? 1 : 0;
        }
        return count;
    }
    uint64_t redrawn() const { return Director::getInstance()->getRenderer().getRedrawnPixelCount(); }
    uint64_t wholeScreen() const { return static_cast<uint64_t>(screenWidth) * screenHeight; }
    bool batching() const { return GetParam() == HeadlessRenderer::GLES; }

    std::vector<Sprite*> sprites;
    DrawNode* cover = nullptr;
    ClippingNode* clip = nullptr;
    Sprite* clipped = nullptr;
};

TEST_P(RenderRedraw, EveryKindOfChangeShowsAsAWholeRedrawWouldShowIt) {
    struct Change {
        const char* what;
        std::function<void()> apply;
    };
    const Change changes[] = {
        {"a sprite moved by one pixel", [this] { sprites[0]->setPosition(31, 40); }},
        {"a sprite moved far", [this] { sprites[0]->setPosition(170, 130); }},
        {"a sprite tinted", [this] { sprites[1]->setColor(Color3B(255, 128, 0)); }},
        {"a sprite made translucent", [this] { sprites[1]->setOpacity(100); }},
        {"a sprite shows another texture", [this] { sprites[2]->setTexture(solidTexture(16, 16, WHITE)); }},
        {"a sprite turned", [this] { sprites[2]->setRotation(33); }},
        {"a sprite hidden", [this] { sprites[0]->setVisible(false); }},
        {"two overlapping sprites swap places in drawing order",
         [this] {
             sprites[0]->setVisible(true);
             sprites[0]->setPosition(60, 80);
             sprites[1]->setPosition(66, 80);
             nextFrame();
             sprites[0]->setLocalZOrder(5);
         }},
        {"a translucent cover changes colour",
         [this] {
             cover->clear();
             cover->drawSolidRect(Vec2(120, 20), Vec2(180, 60), Color4F(1, 0, 0, 0.5f));
         }},
        {"a clip rectangle moves", [this] { clip->setClipRect(Rect(20, 95, 50, 40)); }},
        {"a sprite is added",
         [this] {
             Sprite* added = Sprite::createWithTexture(solidTexture(10, 10, GREEN));
             added->setPosition(100, 100);
             scene->addChild(added);
         }},
    };
    for (const Change& change : changes) {
        SCOPED_TRACE(change.what);
        change.apply();
        const std::vector<uint8_t> partial = nextFrame();
        if (batching()) {
            EXPECT_GT(redrawn(), 0u);
            EXPECT_LT(redrawn(), wholeScreen() / 2);
        } else {
            EXPECT_EQ(redrawn(), wholeScreen());
        }
        const std::vector<uint8_t> whole = wholeFrame();
        EXPECT_EQ(redrawn(), wholeScreen());
        EXPECT_EQ(differing(partial, whole), 0u);
    }
}

TEST_P(RenderRedraw, AFrameThatChangesNothingDrawsNothingAndKeepsThePicture) {
    const std::vector<uint8_t> before = pixels;
    const std::vector<uint8_t> again = nextFrame();
    EXPECT_EQ(redrawn(), batching() ? 0u : wholeScreen());
    EXPECT_EQ(differing(before, again), 0u);
}

TEST_P(RenderRedraw, ARenderTargetDrawnAgainShowsItsNewPictureWhereverItIsShown) {
    RenderTexture* target = RenderTexture::create(20, 20);
    ASSERT_NE(target, nullptr);
    target->setPosition(100, 110);
    scene->addChild(target);
    for (const Color4F& colour : {Color4F(0, 1, 0, 1), Color4F(1, 0, 0, 1), Color4F(1, 0, 0, 1)}) {
        target->beginWithClear(colour.r, colour.g, colour.b, colour.a);
        target->end();
        const std::vector<uint8_t> partial = nextFrame();
        EXPECT_TRUE(near(at(100, 110), Color4B(static_cast<uint8_t>(colour.r * 255),
                                               static_cast<uint8_t>(colour.g * 255), 0, 255)));
        EXPECT_EQ(differing(partial, wholeFrame()), 0u);
    }
}

TEST_P(RenderRedraw, DrawingOnTheScreenOutsideAFrameMakesTheNextFrameWhole) {
    Renderer& renderer = Director::getInstance()->getRenderer();
    struct Outside {
        const char* what;
        std::function<void()> draw;
    };
    const Outside outside[] = {
        {"a clear", [&] { renderer.clear(Color4B(255, 0, 255, 255)); }},
        {"a flush of drawing queued between frames",
         [&] {
             const Vec2 corners[4] = {{0, 0}, {200, 0}, {0, 150}, {200, 150}};
             renderer.addRect(corners, Color4B(255, 0, 255, 255));
             renderer.flush();
         }},
    };
    for (const Outside& o : outside) {
        SCOPED_TRACE(o.what);
        o.draw();
        const std::vector<uint8_t> next = nextFrame();
        EXPECT_EQ(redrawn(), wholeScreen());
        EXPECT_EQ(differing(next, wholeFrame()), 0u);
        EXPECT_EQ(find([](const Color4B& c) { return c.r == 255 && c.g == 0 && c.b == 255; }).count, 0);
    }
}

TEST_P(RenderRedraw, AFrameWithACustomCommandIsDrawnWhole) {
    // What a custom command draws is not known beforehand.
    CustomCommand command;
    Renderer& renderer = Director::getInstance()->getRenderer();
    command.func = [&renderer] {
        const Vec2 corners[4] = {{60, 60}, {70, 60}, {60, 70}, {70, 70}};
        renderer.addRect(corners, Color4B(255, 255, 255, 255));
    };
    struct CommandNode : Node {
        CustomCommand* command = nullptr;
        void draw(Renderer& r, const AffineTransform&) override { r.addCommand(command); }
    };
    auto* node = new CommandNode();
    node->init();
    node->command = &command;
    node->autorelease();
    scene->addChild(node);
    const std::vector<uint8_t> next = nextFrame();
    EXPECT_EQ(redrawn(), wholeScreen());
    EXPECT_EQ(differing(next, wholeFrame()), 0u);
    node->removeFromParent();
}

RENDER_TESTS_ON_EACH_RENDERER(RenderSprite);
RENDER_TESTS_ON_EACH_RENDERER(RenderBigSprite);
RENDER_TESTS_ON_EACH_RENDERER(RenderRedraw);
