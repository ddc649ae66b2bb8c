// Change tracking: every change to what a frame shows makes the next frame draw, exactly once; a
// setter given the value a node already has, or a frame with nothing changed, draws nothing,
// while the per-frame updates run on every frame.

#include <functional>
#include <string>
#include <vector>

#include "engine/DrawNode.h"
#include "engine/Label.h"
#include "engine/Node.h"
#include "engine/RenderTexture.h"
#include "engine/Sprite.h"
#include "engine/SpriteFrame.h"

#include "RenderTestSupport.h"
#include "SceneTestSupport.h"

using namespace eng;

namespace {

// A running scene with one node of every drawing kind.
class SceneChanges : public scenetest::SceneFixture {
  protected:
    // The frame run near the end draws the newly built tree, so the draw count of a test starts
    // from a scene with no pending change.
    void SetUp() override {
        scenetest::SceneFixture::SetUp();
        scene = runNewScene();
        node = Node::create();
        parent = Node::create();
        scene->addChild(parent);
        parent->addChild(node);
        texture = rendertest::solidTexture(8, 8, rendertest::RED);
        other = rendertest::solidTexture(4, 4, rendertest::BLUE);
        // The fixture keeps its own references because the sprite does not hold both textures
        // throughout: other is attached to no node until the sprite texture row, and texture is
        // used again by the sprite frame row after the sprite has moved to other.
        texture->retain();
        other->retain();
        sprite = Sprite::createWithTexture(texture);
        scene->addChild(sprite);
        label = Label::createWithTTF("12", rendertest::fontPath(), 20);
        // A fatal failure in SetUp keeps the test body from running, so the tests can use these
        // pointers without checking them again.
        ASSERT_NE(label, nullptr);
        scene->addChild(label);
        shapes = DrawNode::create();
        shapes->drawSolidRect(Vec2(0, 0), Vec2(10, 10), Color4F(1, 0, 0, 1));
        scene->addChild(shapes);
        target = RenderTexture::create(16, 16);
        ASSERT_NE(target, nullptr);
        scene->addChild(target);
        frame();
        ASSERT_EQ(drawnOver(3), 0u) << "a settled scene draws nothing";
    }
    void TearDown() override {
        scenetest::SceneFixture::TearDown();
        texture->release();
        other->release();
    }
    // Runs the given number of frames and returns how many of them drew, taken as the difference
    // of the director's running counter, so earlier draws do not matter. Asking for more frames
    // than the expected count also checks that the frames left over stayed idle.
    uint64_t drawnOver(int frames) {
        const uint64_t before = director->getDrawnFrames();
        for (int i = 0; i < frames; ++i) {
            frame();
        }
        return director->getDrawnFrames() - before;
    }

    Scene* scene = nullptr;
    Node* parent = nullptr;
    Node* node = nullptr;
    Sprite* sprite = nullptr;
    Label* label = nullptr;
    DrawNode* shapes = nullptr;
    RenderTexture* target = nullptr;
    Texture* texture = nullptr; // retained
    Texture* other = nullptr;   // retained
};

// One row of a table. The lambdas reach the nodes through the fixture, so a member pointer is read
// when apply runs, not when the table is built.
struct Change {
    const char* what;
    std::function<void()> apply;
};

} // namespace

// The rows run in order on one scene with nothing reset between them, so each needs a value the
// scene does not have yet. The child must be added before it can be removed, no row uses node once
// it has been removed, and the new scene comes last because it replaces the one holding the other
// nodes. From the visibility row on, node is hidden, and its colour, opacity and order changes are
// still expected to draw.
TEST_F(SceneChanges, EveryKindOfChangeDrawsTheNextFrameAndOnlyThatOne) {
    const Change changes[] = {
        {"position", [&] { node->setPosition(3, 4); }},
        {"anchor", [&] { node->setAnchorPoint(Vec2(0.5f, 0.5f)); }},
        {"content size", [&] { node->setContentSize(Size(5, 6)); }},
        {"scale", [&] { node->setScale(2); }},
        {"scale x", [&] { node->setScaleX(3); }},
        {"scale y", [&] { node->setScaleY(3); }},
        {"rotation", [&] { node->setRotation(90); }},
        {"visibility", [&] { node->setVisible(false); }},
        {"colour", [&] { node->setColor(Color3B(1, 2, 3)); }},
        {"opacity", [&] { node->setOpacity(100); }},
        {"z-order", [&] { node->setLocalZOrder(7); }},
        {"global z-order", [&] { node->setGlobalZOrder(2); }},
        {"a parent's transform", [&] { parent->setPosition(10, 0); }},
        {"child added", [&] { node->addChild(Node::create()); }},
        {"child removed", [&] { node->removeAllChildren(); }},
        {"node removed", [&] { node->removeFromParent(); }},
        {"sprite texture", [&] { sprite->setTexture(other); }},
        {"sprite frame", [&] { sprite->setSpriteFrame(SpriteFrame::create(texture, Rect(0, 0, 4, 4))); }},
        {"sprite rectangle", [&] { sprite->setTextureRect(Rect(1, 1, 2, 2)); }},
        {"sprite flip x", [&] { sprite->setFlippedX(true); }},
        {"sprite flip y", [&] { sprite->setFlippedY(true); }},
        {"label text", [&] { label->setString("13"); }},
        {"label colour", [&] { label->setTextColor(Color4B(0, 255, 0, 255)); }},
        {"label outline", [&] { label->enableOutline(Color4B(0, 0, 0, 255), 2); }},
        {"label alignment", [&] { label->setAlignment(TextHAlignment::RIGHT); }},
        {"draw node cleared", [&] { shapes->clear(); }},
        {"draw node rectangle", [&] { shapes->drawSolidRect(Vec2(1, 1), Vec2(2, 2), Color4F(0, 1, 0, 1)); }},
        {"draw node dot", [&] { shapes->drawDot(Vec2(1, 1), 3, Color4F(0, 1, 0, 1)); }},
        {"render target filled",
         [&] {
             // Filling the target takes two calls outside any frame, yet the pair must cost one
             // drawn frame, not two.
             target->beginWithClear(0, 0, 1, 1);
             target->end();
         }},
        {"new scene", [&] { director->replaceScene(Scene::create()); }},
    };
    for (const Change& change : changes) {
        change.apply();
        // One of the three frames draws the change; the other two must be idle, which also leaves
        // the scene settled for the next row.
        EXPECT_EQ(drawnOver(3), 1u) << change.what;
    }
}

TEST_F(SceneChanges, SettingTheValueANodeAlreadyHasDrawsNothing) {
    node->setPosition(3, 4);
    node->setRotation(45);
    node->setColor(Color3B(9, 9, 9));
    label->setString("34");
    sprite->setFlippedX(true);
    // Five changes made before a frame are drawn together, so the count is 1, not 5.
    ASSERT_EQ(drawnOver(2), 1u);
    // Position, rotation, colour, text and flip repeat what was set above; scale 1, visible,
    // opacity 255 and z-order 0 repeat the values a new node starts with.
    const Change repeats[] = {
        {"position", [&] { node->setPosition(3, 4); }},
        {"rotation", [&] { node->setRotation(45); }},
        {"scale", [&] { node->setScale(1); }},
        {"visibility", [&] { node->setVisible(true); }},
        {"colour", [&] { node->setColor(Color3B(9, 9, 9)); }},
        {"opacity", [&] { node->setOpacity(255); }},
        {"z-order", [&] { node->setLocalZOrder(0); }},
        {"label text", [&] { label->setString("34"); }},
        {"sprite flip", [&] { sprite->setFlippedX(true); }},
    };
    for (const Change& repeat : repeats) {
        repeat.apply();
        EXPECT_EQ(drawnOver(2), 0u) << repeat.what;
    }
    // The first clear removes the rectangle drawn in SetUp, so it is a real change; the second
    // finds nothing to remove.
    shapes->clear();
    ASSERT_EQ(drawnOver(2), 1u);
    shapes->clear();
    EXPECT_EQ(drawnOver(2), 0u) << "clearing an empty draw node";
}

TEST_F(SceneChanges, UpdatesRunOnEveryFrameWhileNothingIsDrawn) {
    auto* ticking = scenetest::JournalNode::create("t", &journal);
    scene->addChild(ticking);
    ticking->scheduleUpdate();
    // Adding the node is a change in itself and takes one draw, which has to be over before idle
    // frames can be counted.
    ASSERT_EQ(drawnOver(1), 1u);
    journal.clear();
    EXPECT_EQ(drawnOver(5), 0u);
    EXPECT_EQ(scenetest::eventsOf(journal, "update").size(), 5u);
    EXPECT_TRUE(scenetest::eventsOf(journal, "draw").empty());

    // An update that moves something draws every frame it does.
    int step = 0;
    // The step grows before it is used, so the positions are 1, 2, 3 and 4, each different from
    // the last. Four draws in four frames also need the update to run before the same frame
    // decides whether to draw; were the move noticed a frame late, the count would be 3.
    ticking->onUpdate = [&] { ticking->setPosition(static_cast<float>(++step), 0); };
    EXPECT_EQ(drawnOver(4), 4u);
}

TEST_F(SceneChanges, AForcedFrameAndRenderingTurnedBackOnDrawAsExpected) {
    director->markSceneChanged();
    EXPECT_EQ(drawnOver(3), 1u) << "a host forcing a frame (window exposed) gets one";

    director->setRenderingEnabled(false);
    // The change is made while rendering is off, and the three undrawn frames that follow must not
    // use it up.
    node->setPosition(50, 50);
    EXPECT_EQ(drawnOver(3), 0u) << "nothing is drawn with rendering off";
    director->setRenderingEnabled(true);
    EXPECT_EQ(drawnOver(3), 1u) << "the change made meanwhile is drawn once rendering is back";
}
