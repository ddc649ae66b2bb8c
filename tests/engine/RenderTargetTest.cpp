// Scissor from custom render commands and drawing into render targets, on a headless screen.

#include "RenderTestSupport.h"

#include "engine/DrawNode.h"
#include "engine/RenderTexture.h"
#include "engine/Renderer.h"
#include "engine/Sprite.h"

using namespace eng;
using namespace rendertest;

namespace {

// Clips its subtree to a rectangle in world points with a command before and after its children,
// the way a game node clips its board. An optional action runs between the two (inside the flush).
class ClippedNode : public Node {
  public:
    // Returns an autoreleased node, so the caller must not release it; one that has to outlive the
    // pool needs a parent or a retain().
    static ClippedNode* create(const Rect& clip) {
        auto* node = new ClippedNode();
        node->init();
        node->clip = clip;
        node->autorelease();
        return node;
    }
    // Nothing is clipped while this runs: it only queues commands, and their functions run when
    // the renderer flushes. The order before, children, after is what brackets the subtree. Both
    // commands are set up again on each visit with the node's current global z.
    void visit(Renderer& renderer, const AffineTransform& parentTransform) override {
        before.init(getGlobalZOrder());
        // Runs at flush time, so the node and the renderer captured here must still be alive then.
        // Reading clip and during this late means changes made after the visit still take effect.
        before.func = [this, &renderer] {
            renderer.enableScissor(clip);
            // Calling an empty std::function throws, so a node without an action skips this step.
            if (during) {
                during(renderer);
            }
        };
        after.init(getGlobalZOrder());
        after.func = [&renderer] { renderer.disableScissor(); };
        renderer.addCommand(&before);
        Node::visit(renderer, parentTransform);
        renderer.addCommand(&after);
    }
    Rect clip;
    std::function<void(Renderer&)> during;

  private:
    // Members rather than locals of visit(), because the renderer is handed their addresses and
    // uses them after visit() has returned.
    CustomCommand before, after;
};

// The fixed 200 x 150 matches the default size of HeadlessScreen, and also the larger render
// targets below. A fixture with another screen size would not be covered exactly.
DrawNode* fullScreen(const Color4F& colour) {
    DrawNode* node = DrawNode::create();
    node->drawSolidRect(Vec2(0, 0), Vec2(200, 150), colour);
    return node;
}

// Empty subclasses give each group its own suite name, which TEST_P and the instantiation at the
// end of the file need.
class RenderClip : public HeadlessScreen {};
class RenderTarget : public HeadlessScreen {};

// Thresholds instead of equality leave room for rounding, while a half-covered edge pixel (about
// 128) does not count as red. Alpha is ignored.
bool isRed(const Color4B& c) {
    return c.r > 200 && c.g < 50 && c.b < 50;
}

} // namespace

TEST_P(RenderClip, ScissoredSubtreeIsClippedExactlyAndSiblingsAfterItAreNot) {
    ClippedNode* clipped = ClippedNode::create(Rect(30, 20, 50, 40));
    clipped->addChild(fullScreen(Color4F(1, 0, 0, 1)));
    scene->addChild(clipped);
    DrawNode* after = DrawNode::create();
    after->drawSolidRect(Vec2(150, 100), Vec2(190, 140), Color4F(0, 1, 0, 1));
    scene->addChild(after);
    frame();
    Box red = find(isRed);
    EXPECT_EQ(red.minX, 30);
    // Box limits are inclusive: the clip spans x 30 to 80, so its last pixel is 30 + 50 - 1 = 79.
    EXPECT_EQ(red.maxX, 79);
    EXPECT_EQ(red.minY, 20);
    EXPECT_EQ(red.maxY, 59);
    // A count equal to the box's area shows that the clipped area has no holes.
    EXPECT_EQ(red.count, 50 * 40);
    // This point lies outside the clip, so the green would be missing if the scissor stayed on
    // after the subtree.
    EXPECT_TRUE(near(at(170, 120), GREEN));
}

TEST_P(RenderClip, TurnedSpriteStaysClippedFrameAfterFrame) {
    ClippedNode* clipped = ClippedNode::create(Rect(30, 20, 50, 40));
    Sprite* sprite = Sprite::createWithTexture(solidTexture(60, 60, RED));
    sprite->setPosition(55, 40);
    // Turned by 30 degrees, the 60 x 60 sprite still reaches all four sides of the clip but misses
    // two opposite corners: offset (25, 20) turns to about 31.7 along one sprite axis, beyond its
    // half width of 30. Hence only the box is checked below, not the count.
    sprite->setRotation(30);
    clipped->addChild(sprite);
    scene->addChild(clipped);
    // The same nodes are drawn again each time, so state carried over from an earlier frame would
    // show up as a shifted box.
    for (int i = 0; i < 4; ++i) {
        frame();
        Box red = find(isRed);
        EXPECT_EQ(red.minX, 30) << "frame " << i;
        EXPECT_EQ(red.maxX, 79) << "frame " << i;
        EXPECT_EQ(red.minY, 20) << "frame " << i;
        EXPECT_EQ(red.maxY, 59) << "frame " << i;
    }
}

TEST_P(RenderClip, EmptyOrOffScreenScissorCullsTheSubtree) {
    // In turn: zero width, negative height, and a rectangle wholly outside the 200 x 150 screen.
    for (const Rect& clip : {Rect(50, 50, 0, 30), Rect(50, 50, 30, -5), Rect(300, 200, 40, 40)}) {
        scene->removeAllChildren();
        ClippedNode* clipped = ClippedNode::create(clip);
        clipped->addChild(fullScreen(Color4F(1, 0, 0, 1)));
        scene->addChild(clipped);
        frame();
        EXPECT_EQ(find(isRed).count, 0) << "clip " << clip.origin.x << ", " << clip.origin.y << ", "
                                        << clip.size.width << " x " << clip.size.height;
    }
}

TEST_P(RenderClip, ScissorSurvivesARenderTargetSwitchInTheMiddle) {
    RenderTexture* target = RenderTexture::create(200, 150);
    ASSERT_NE(target, nullptr);
    // Neither the target nor its drawing joins the scene, so these retains keep both alive until
    // the action has run inside frame().
    target->retain();
    DrawNode* intoTarget = fullScreen(Color4F(0, 0, 1, 1));
    intoTarget->retain();
    ClippedNode* clipped = ClippedNode::create(Rect(30, 20, 50, 40));
    // Capturing locals by reference works because the action runs within the frame() call below.
    // It switches targets while the scissor is on and before the red child is drawn.
    clipped->during = [&](Renderer& renderer) {
        target->beginWithClear(0, 0, 0, 0);
        intoTarget->drawWithLastTransform(renderer);
        target->end();
    };
    clipped->addChild(fullScreen(Color4F(1, 0, 0, 1)));
    scene->addChild(clipped);
    frame();
    Box red = find(isRed);
    // The full 2000 pixels show that the clip applies again, unchanged, once end() has returned to
    // the screen.
    EXPECT_EQ(red.count, 50 * 40);
    EXPECT_EQ(red.minX, 30);
    EXPECT_EQ(red.maxY, 59);
    EXPECT_EQ(find([](const Color4B& c) { return c.b > 200; }).count, 0) << "the target's drawing leaked";
    intoTarget->release();
    target->release();
}

TEST_P(RenderTarget, ContentShowsInItsSpriteFlippedTheRightWayUp) {
    RenderTexture* target = RenderTexture::create(200, 150);
    ASSERT_NE(target, nullptr);
    DrawNode* picture = DrawNode::create();
    picture->drawSolidRect(Vec2(10, 10), Vec2(40, 30), Color4F(1, 0, 0, 1));     // bottom-left
    picture->drawSolidRect(Vec2(150, 100), Vec2(190, 140), Color4F(0, 1, 0, 1)); // top-right
    target->beginWithClear(0, 0, 0, 0);
    picture->drawWithLastTransform(Director::getInstance()->getRenderer());
    target->end();

    // With the anchor at the corner and the node at the origin, picture coordinates equal screen
    // coordinates, so the expected numbers are those of the rectangles.
    target->getSprite()->setAnchorPoint(Vec2(0, 0));
    target->getSprite()->setFlippedY(true);
    scene->addChild(target);
    frame();
    Box red = find(isRed);
    EXPECT_EQ(red.minX, 10);
    EXPECT_EQ(red.maxX, 39);
    EXPECT_EQ(red.minY, 10);
    EXPECT_EQ(red.maxY, 29);
    EXPECT_TRUE(near(at(170, 120), GREEN));
    EXPECT_TRUE(near(at(100, 75), BLACK)); // the clear colour is transparent
}

TEST_P(RenderTarget, TurnedSpriteOfATargetShowsWhatWasDrawnIntoItLast) {
    RenderTexture* target = RenderTexture::create(40, 40);
    ASSERT_NE(target, nullptr);
    target->setPosition(100, 75);
    target->getSprite()->setRotation(30);
    scene->addChild(target);
    // The repeated green and the second frame() cover drawing with nothing changed; the steps to
    // red and blue cover a picture replaced after the sprite was already drawn.
    for (const Color4F& colour :
         {Color4F(0, 1, 0, 1), Color4F(0, 1, 0, 1), Color4F(1, 0, 0, 1), Color4F(0, 0, 1, 1)}) {
        target->beginWithClear(colour.r, colour.g, colour.b, colour.a);
        target->end();
        frame();
        frame();
        const Color4B expected(static_cast<uint8_t>(colour.r * 255), static_cast<uint8_t>(colour.g * 255),
                               static_cast<uint8_t>(colour.b * 255), 255);
        // The sprite turns about its centre, so this pixel is inside it at any angle.
        EXPECT_TRUE(near(at(100, 75), expected));
    }
}

TEST_P(RenderTarget, UnflippedSpriteShowsThePictureUpsideDown) {
    RenderTexture* target = RenderTexture::create(200, 150);
    DrawNode* picture = DrawNode::create();
    picture->drawSolidRect(Vec2(10, 10), Vec2(40, 30), Color4F(1, 0, 0, 1));
    target->beginWithClear(0, 0, 0, 0);
    picture->drawWithLastTransform(Director::getInstance()->getRenderer());
    target->end();
    target->getSprite()->setAnchorPoint(Vec2(0, 0));
    scene->addChild(target);
    frame();
    Box red = find(isRed);
    // Picture row y lands on screen row 149 - y: row 29 becomes 120 and row 10 becomes 139.
    EXPECT_EQ(red.minY, 150 - 30);
    EXPECT_EQ(red.maxY, 150 - 10 - 1);
}

TEST_P(RenderTarget, ClearColourFillsTheTarget) {
    RenderTexture* target = RenderTexture::create(50, 40);
    target->beginWithClear(0, 0, 1, 1);
    target->end();
    target->setPosition(100, 75); // the sprite is centred on the node
    scene->addChild(target);
    frame();
    Box blue = find([](const Color4B& c) { return c.b > 200 && c.r < 50; });
    EXPECT_EQ(blue.count, 50 * 40);
    // Half the size is taken off the centre: 100 - 25 = 75 and 75 - 20 = 55.
    EXPECT_EQ(blue.minX, 75);
    EXPECT_EQ(blue.minY, 55);
}

TEST_P(RenderTarget, TextureRectangleCropsItsSpriteAlsoBeyondThePictureEdge) {
    RenderTexture* target = RenderTexture::create(200, 150);
    DrawNode* picture = DrawNode::create();
    picture->drawSolidRect(Vec2(10, 10), Vec2(40, 30), Color4F(1, 0, 0, 1));
    picture->drawSolidRect(Vec2(0, 0), Vec2(200, 5), Color4F(0, 1, 0, 1)); // a green strip along the bottom
    target->beginWithClear(0, 0, 0, 0);
    picture->drawWithLastTransform(Director::getInstance()->getRenderer());
    target->end();
    Sprite* sprite = target->getSprite();
    sprite->setAnchorPoint(Vec2(0, 0));
    sprite->setFlippedY(true);
    target->setPosition(100, 50);
    scene->addChild(target);

    struct Case {
        Rect crop; // in the picture's points, y from its bottom edge
        // Inclusive screen pixels, found as node position + picture position - crop origin. First
        // case: x starts at 100 + 10 - 5 = 105 and ends at 100 + 40 - 5 - 1 = 134; y starts at 50
        // + 10 - 8 = 52.
        int redMinX, redMinY, redMaxX, redMaxY;
        bool greenShows;
    } cases[] = {
        // Just the red rectangle and a little around it.
        {Rect(5, 8, 40, 30), 105, 52, 134, 71, false},
        // Reaching past the picture's bottom-left corner: the part outside draws nothing.
        {Rect(-20, -20, 60, 50), 130, 80, 159, 99, true},
    };
    for (const Case& c : cases) {
        sprite->setTextureRect(c.crop);
        // The sprite takes the size of the crop, even where that reaches past the picture.
        EXPECT_EQ(sprite->getContentSize(), c.crop.size);
        frame();
        SCOPED_TRACE(testing::Message() << "crop at " << c.crop.origin.x << ", " << c.crop.origin.y);
        Box red = find(isRed);
        EXPECT_EQ(red.minX, c.redMinX);
        EXPECT_EQ(red.minY, c.redMinY);
        EXPECT_EQ(red.maxX, c.redMaxX);
        EXPECT_EQ(red.maxY, c.redMaxY);
        Box green = find([](const Color4B& p) { return p.g > 200 && p.r < 50; });
        // The first crop starts at y 8, above the strip's top at 5, so no green may appear there.
        EXPECT_EQ(green.count > 0, c.greenShows);
        if (c.greenShows) {
            // The strip: picture y 0..5 at sprite y 20..25, from picture x 0 (sprite x 20) on.
            EXPECT_EQ(green.minX, 120);
            EXPECT_EQ(green.minY, 70);
            EXPECT_EQ(green.maxY, 74);
        }
        // Left of the picture's edge nothing is drawn.
        EXPECT_EQ(find([](const Color4B& p) { return p.r || p.g || p.b; }).minX >= 105, true);
    }
}

TEST_P(RenderTarget, DrawingWithoutBeginGoesToTheScreenAndEndWithoutBeginIsHarmless) {
    RenderTexture* target = RenderTexture::create(20, 20);
    // Called with no begin before it; the renderer must still be aimed at the screen afterwards.
    target->end();
    EXPECT_FALSE(Director::getInstance()->getRenderer().isDrawingToTarget());
    // A zero width yields null instead of an empty target.
    EXPECT_EQ(RenderTexture::create(0, 10), nullptr);
    scene->addChild(fullScreen(Color4F(1, 0, 0, 1)));
    frame();
    EXPECT_EQ(find(isRed).count, 200 * 150);
}

// TEST_P only registers test bodies; this line gives them the renderer parameter they run with.
RENDER_TESTS_ON_EACH_RENDERER(RenderClip);
RENDER_TESTS_ON_EACH_RENDERER(RenderTarget);
