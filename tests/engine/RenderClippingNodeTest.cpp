// The clipping node on a headless screen: what its subtree may show, nested clips, and clips inside
// render targets.

#include "RenderTestSupport.h"

#include "engine/ClippingNode.h"
#include "engine/DrawNode.h"
#include "engine/RenderTexture.h"
#include "engine/Renderer.h"
#include "engine/Sprite.h"

using namespace eng;
using namespace rendertest;

namespace {

class RenderClippingNode : public HeadlessScreen {
  protected:
    // The pixels that match fill the rectangle of pixels from (minX, minY) to (maxX, maxY), both
    // inclusive, and nothing else.
    ::testing::AssertionResult fills(const std::function<bool(const Color4B&)>& match, int minX, int minY,
                                     int maxX, int maxY) const {
        const Box box = find(match);
        const int area = (maxX - minX + 1) * (maxY - minY + 1);
        if (box.minX == minX && box.minY == minY && box.maxX == maxX && box.maxY == maxY &&
            box.count == area) {
            return ::testing::AssertionSuccess();
        }
        return ::testing::AssertionFailure()
               << box.count << " pixels in x " << box.minX << ".." << box.maxX << ", y " << box.minY << ".."
               << box.maxY << " instead of " << area << " in x " << minX << ".." << maxX << ", y " << minY
               << ".." << maxY;
    }
};

DrawNode* filled(const Vec2& from, const Vec2& to, const Color4F& colour) {
    DrawNode* node = DrawNode::create();
    node->drawSolidRect(from, to, colour);
    return node;
}

const Color4F kRedF(1, 0, 0, 1), kGreenF(0, 1, 0, 1), kBlueF(0, 0, 1, 1);

bool isRed(const Color4B& c) {
    return c.r > 200 && c.g < 50 && c.b < 50;
}
bool isGreen(const Color4B& c) {
    return c.g > 200 && c.r < 50 && c.b < 50;
}
bool isBlue(const Color4B& c) {
    return c.b > 200 && c.r < 50 && c.g < 50;
}

// A clipping node of the given content box at a place on the screen.
ClippingNode* clipAt(const Vec2& position, const Size& box) {
    ClippingNode* clip = ClippingNode::create();
    clip->setPosition(position);
    clip->setContentSize(box);
    return clip;
}

// Runs an action during the flush, where its custom command sits in drawing order.
class CommandNode : public Node {
  public:
    static CommandNode* create(std::function<void(Renderer&)> action) {
        auto* node = new CommandNode();
        node->init();
        node->action = std::move(action);
        node->autorelease();
        return node;
    }
    void visit(Renderer& renderer, const AffineTransform& parentTransform) override {
        command.func = [this, &renderer] { action(renderer); };
        renderer.addCommand(&command);
        Node::visit(renderer, parentTransform);
    }

  private:
    std::function<void(Renderer&)> action;
    CustomCommand command;
};

} // namespace

TEST_P(RenderClippingNode, ChildHalfOutsideShowsOnlyInsideAndSiblingsAfterAreNotClipped) {
    ClippingNode* clip = clipAt({30, 20}, {50, 40});
    // Reaches out of the box on every side but the right.
    clip->addChild(filled({-20, -10}, {25, 60}, kRedF));
    scene->addChild(clip);
    scene->addChild(filled({100, 0}, {140, 150}, kGreenF));
    frame();
    EXPECT_TRUE(fills(isRed, 30, 20, 54, 59));
    EXPECT_EQ(find(isGreen).count, 40 * 150) << "the clip stayed on after its subtree";
    EXPECT_FALSE(Director::getInstance()->getRenderer().isScissorEnabled());
}

TEST_P(RenderClippingNode, RectangleFollowsTheTransformsOfTheNodeAndItsParents) {
    struct Case {
        const char* name;
        Vec2 parentPosition;
        float parentScale;
        Vec2 position;
        float rotation;
        bool setRect; // else the content box (50 x 40) clips
        Rect rect;
        int minX, minY, maxX, maxY;
    } cases[] = {
        {"content box", {0, 0}, 1, {30, 20}, 0, false, {}, 30, 20, 79, 59},
        {"rectangle set, scaled parent", {10, 5}, 2, {10, 10}, 0, true, {-5, 0, 20, 15}, 20, 25, 59, 54},
        // Clockwise a quarter turn about the origin: x along -y, y along x.
        {"turned a quarter", {0, 0}, 1, {100, 75}, 90, true, {0, 0, 40, 20}, 100, 35, 119, 74},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        scene->removeAllChildren();
        Node* parent = Node::create();
        parent->setPosition(c.parentPosition);
        parent->setScale(c.parentScale);
        ClippingNode* clip = clipAt(c.position, {50, 40});
        clip->setRotation(c.rotation);
        if (c.setRect) {
            clip->setClipRect(c.rect);
        }
        clip->addChild(filled({-300, -300}, {300, 300}, kRedF));
        parent->addChild(clip);
        scene->addChild(parent);
        frame();
        EXPECT_TRUE(fills(isRed, c.minX, c.minY, c.maxX, c.maxY));
    }
}

TEST_P(RenderClippingNode, NestedClipsShowTheOverlapAndTheOuterClipComesBackAfterTheInner) {
    ClippingNode* outer = clipAt({20, 20}, {100, 80}); // x 20..119, y 20..99
    ClippingNode* inner = clipAt({40, 30}, {100, 80}); // in outer's space: x 60..159, y 50..129
    inner->addChild(filled({-300, -300}, {300, 300}, kRedF));
    outer->addChild(inner);
    // Below the inner clip, after it: only the outer clip holds it.
    outer->addChild(filled({-20, -20}, {180, 20}, kGreenF));
    scene->addChild(outer);
    scene->addChild(filled({150, 0}, {200, 150}, kBlueF));
    frame();
    EXPECT_TRUE(fills(isRed, 60, 50, 119, 99));
    EXPECT_TRUE(fills(isGreen, 20, 20, 119, 39));
    EXPECT_EQ(find(isBlue).count, 50 * 150);
}

TEST_P(RenderClippingNode, EmptyOrDisjointClipsHideTheSubtreeButNotWhatFollows) {
    struct Case {
        const char* name;
        Rect outer, inner; // outer in world points, inner in outer's space
    } cases[] = {
        {"no width", {10, 10, 100, 100}, {10, 10, 0, 30}},
        {"negative height", {10, 10, 100, 100}, {10, 40, 30, -5}}, // not turned into y 35..40
        {"inner beside the outer", {10, 10, 50, 50}, {60, 0, 40, 40}},
        {"off the screen", {300, 200, 40, 40}, {0, 0, 40, 40}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        scene->removeAllChildren();
        ClippingNode* outer = ClippingNode::create();
        outer->setClipRect(c.outer);
        ClippingNode* inner = ClippingNode::create();
        inner->setClipRect(c.inner);
        inner->addChild(filled({-300, -300}, {300, 300}, kRedF));
        outer->addChild(inner);
        scene->addChild(outer);
        scene->addChild(filled({150, 0}, {200, 150}, kGreenF));
        frame();
        EXPECT_EQ(find(isRed).count, 0);
        EXPECT_EQ(find(isGreen).count, 50 * 150);
    }
}

TEST_P(RenderClippingNode, ClipsInsideARenderTargetAndBeforeFlushLeavesTheScreenAlone) {
    RenderTexture* target = RenderTexture::create(200, 150);
    ASSERT_NE(target, nullptr);
    ClippingNode* clip = clipAt({30, 20}, {50, 40});
    clip->addChild(filled({0, 0}, {200, 150}, kRedF));
    clip->retain();
    target->beginWithClear(0, 0, 0, 0);
    clip->visit(Director::getInstance()->getRenderer(), AffineTransform());
    target->end();
    target->getSprite()->setAnchorPoint({0, 0});
    target->getSprite()->setFlippedY(true);
    scene->addChild(target);
    scene->addChild(filled({150, 0}, {200, 150}, kGreenF));
    frame();
    EXPECT_TRUE(fills(isRed, 30, 20, 79, 59));
    EXPECT_EQ(find(isGreen).count, 50 * 150);
    clip->release();
}

// A target begun by a custom command inside a clipped subtree, in the middle of the flush: the
// picture in the target has its own clip only, and the screen's clip is back for what follows.
TEST_P(RenderClippingNode, ClipsInsideARenderTargetBegunMidFlushAndTheScreenClipComesBack) {
    RenderTexture* target = RenderTexture::create(200, 150);
    ASSERT_NE(target, nullptr);
    target->retain();
    ClippingNode* intoTarget = clipAt({30, 20}, {50, 40});
    intoTarget->addChild(filled({0, 0}, {200, 150}, kBlueF));
    intoTarget->retain();
    bool drawn = false;
    ClippingNode* screenClip = clipAt({0, 0}, {100, 150});
    screenClip->addChild(CommandNode::create([&](Renderer& renderer) {
        if (drawn) {
            return;
        }
        drawn = true;
        target->beginWithClear(0, 0, 0, 0);
        intoTarget->visit(renderer, AffineTransform());
        target->end();
    }));
    screenClip->addChild(filled({0, 100}, {200, 150}, kRedF));
    scene->addChild(screenClip);
    frame();
    EXPECT_TRUE(fills(isRed, 0, 100, 99, 149)) << "the screen's clip was lost in the target switch";
    EXPECT_EQ(find(isBlue).count, 0) << "the target's drawing leaked onto the screen";

    scene->removeAllChildren();
    target->getSprite()->setAnchorPoint({0, 0});
    target->getSprite()->setFlippedY(true);
    scene->addChild(target);
    frame();
    EXPECT_TRUE(fills(isBlue, 30, 20, 79, 59));
    intoTarget->release();
    target->release();
}

RENDER_TESTS_ON_EACH_RENDERER(RenderClippingNode);
