/*
 * Checks the scene graph from coordinate conversion and drawing order to ownership, scene
 * switching and per-frame updates. Most tests build a small tree, run frame() and compare the
 * journal, a list shared through the fixture to which the nodes append "name:event" entries, so
 * both the events and their order are checked. The transform tests mostly need no frame and
 * compare with numbers worked out by hand. A created node belongs to the autorelease pool until a
 * frame drains it, so one that must outlive a frame has to be retained or have a parent that lives
 * on. A requested scene becomes the running one only when the next frame starts.
 */
#include <cmath>

#include "engine/Director.h"
#include "engine/Node.h"
#include "engine/Ref.h"
#include "engine/Renderer.h"
#include "engine/Scene.h"
#include "engine/Scheduler.h"

#include "SceneTestSupport.h"

using namespace eng;
using scenetest::eventsOf;
using scenetest::Journal;
using scenetest::JournalNode;

namespace {

// Adds nothing to the shared fixture; deriving from it gives these tests a suite name of their
// own.
class SceneGraph : public scenetest::SceneFixture {};

// Compares each coordinate within 0.001, because rotations go through floating-point sines and
// cosines and seldom land exactly on whole numbers.
void expectNear(const Vec2& actual, const Vec2& expected, const char* what) {
    EXPECT_NEAR(actual.x, expected.x, 1e-3f) << what;
    EXPECT_NEAR(actual.y, expected.y, 1e-3f) << what;
}

// ---- transforms ----

// Parent at (100, 50), scale 2, turned 90 degrees clockwise; child of content 20 x 10 anchored at
// its centre, at (10, 0) in the parent, scaled 3 across. Worked by hand: a child point is moved by
// -anchor*size, scaled (3, 1), moved by (10, 0); then scaled by 2, turned (x, y) -> (y, -x), moved
// by (100, 50).
struct MappedPoint {
    Vec2 childPoint;
    Vec2 world;
    const char* what;
};

TEST_F(SceneGraph, AnchoredScaledRotatedChildInsideATransformedParentMapsWhereTheMathsSays) {
    Node* parent = Node::create();
    parent->setPosition(100, 50);
    parent->setScale(2);
    parent->setRotation(90);
    Node* child = Node::create();
    child->setContentSize({20, 10});
    child->setAnchorPoint({0.5f, 0.5f});
    child->setPosition(10, 0);
    child->setScaleX(3);
    parent->addChild(child);

    // The first row traced: (0, 0) less the anchor offset (10, 5) is (-10, -5), scaled to (-30,
    // -5), moved to (-20, -5); the parent doubles it to (-40, -10), turns it to (-10, 40) and
    // moves it to (90, 90).
    const MappedPoint cases[] = {
        {{0, 0}, {90, 90}, "bottom-left of the content"},
        {{10, 5}, {100, 30}, "the anchor lands on the position"},
        {{20, 10}, {110, -30}, "top-right of the content"},
        {{20, 0}, {90, -30}, "bottom-right: +x turned towards -y"},
    };
    for (const MappedPoint& c : cases) {
        expectNear(child->convertToWorldSpace(c.childPoint), c.world, c.what);
        // The inverse is compared with the table as well, not just with the forward result, so two
        // errors that cancel each other out would still show.
        expectNear(child->convertToNodeSpace(c.world), c.childPoint, c.what);
    }
}

TEST_F(SceneGraph, ClockwiseRotationTurnsPlusXTowardsMinusY) {
    struct Case {
        float degrees;
        Vec2 unitX;
    };
    const float h = std::sqrt(0.5f);
    // Beyond the plain quarter turns, -90 checks that a negative angle turns the other way,
    // towards +y, and 450 that a full turn more than 90 gives the same result as 90.
    const Case cases[] = {{0, {1, 0}},    {45, {h, -h}}, {90, {0, -1}},
                          {180, {-1, 0}}, {-90, {0, 1}}, {450, {0, -1}}};
    for (const Case& c : cases) {
        // The node has no parent and no position, so the converted point shows its own rotation
        // and nothing else.
        Node* node = Node::create();
        node->setRotation(c.degrees);
        expectNear(node->convertToWorldSpace({1, 0}), c.unitX, "rotated +x");
    }
}

// Each level gets a different mix of position, anchor, rotation and scale, so a term left out or
// applied in the wrong order at one level is not hidden by another.
TEST_F(SceneGraph, WorldAndNodeSpaceRoundTripThroughThreeLevels) {
    Node* root = Node::create();
    root->setPosition(-30, 12);
    root->setRotation(-17);
    root->setScaleY(0.5f);
    Node* middle = Node::create();
    middle->setContentSize({64, 32});
    middle->setAnchorPoint({1, 0.25f});
    middle->setPosition(40, 40);
    middle->setRotation(33);
    middle->setScale(1.5f);
    Node* leaf = Node::create();
    leaf->setContentSize({8, 8});
    leaf->setAnchorPoint({0.5f, 0.5f});
    leaf->setPosition(5, -7);
    leaf->setScaleX(-2); // a mirrored node still inverts
    root->addChild(middle);
    middle->addChild(leaf);

    // The points include a corner of the 8 x 8 content and places far outside it, since conversion
    // is not limited to the content area.
    for (Vec2 p : {Vec2(0, 0), Vec2(8, 8), Vec2(-13.5f, 100), Vec2(1000, -250)}) {
        Vec2 world = leaf->convertToWorldSpace(p);
        expectNear(leaf->convertToNodeSpace(world), p, "round trip");
        // The world transform is the chain of the parents' transforms.
        Vec2 chained = root->getNodeToParentTransform().apply(
            middle->getNodeToParentTransform().apply(leaf->getNodeToParentTransform().apply(p)));
        expectNear(world, chained, "chain");
    }
}

// The box is upright in the parent's space and has to come from the turned corners. A width of 40
// doubled to 80 becomes the height after the quarter turn, so y runs 100 - 40 to 100 + 40, and the
// height of 20 becomes the width, so x runs 100 - 10 to 100 + 10.
TEST_F(SceneGraph, BoundingBoxCoversTheTransformedContentInTheParentSpace) {
    Node* node = Node::create();
    node->setContentSize({40, 20});
    node->setAnchorPoint({0.5f, 0.5f});
    node->setPosition(100, 100);
    node->setRotation(90);
    node->setScaleX(2);
    Rect box = node->getBoundingBox();
    // 80 x 20 after scaling, standing upright after the quarter turn, centred on the position.
    EXPECT_NEAR(box.getMinX(), 90, 1e-3f);
    EXPECT_NEAR(box.getMaxX(), 110, 1e-3f);
    EXPECT_NEAR(box.getMinY(), 60, 1e-3f);
    EXPECT_NEAR(box.getMaxY(), 140, 1e-3f);
}

TEST_F(SceneGraph, VisitStoresTheWorldTransformForDrawingAloneLater) {
    Scene* scene = runNewScene();
    Node* parent = Node::create();
    parent->setPosition(50, 60);
    JournalNode* child = JournalNode::create("child", &journal);
    child->setPosition(5, 6);
    child->setScale(2);
    parent->addChild(child);
    scene->addChild(parent);
    // The stored transform comes from visiting the tree, so a frame has to run before it can be
    // read or used for drawing.
    frame();
    // Point (1, 1) is doubled to (2, 2), moved by (5, 6) to (7, 8), then by the parent's (50, 60)
    // to (57, 68).
    expectNear(child->getLastWorldTransform().apply({1, 1}), {57, 68}, "last world transform");

    journal.clear();
    // Draws the child by itself: the journal must gain its draw entry and nothing else, neither an
    // update nor another node's draw.
    child->drawWithLastTransform(director->getRenderer());
    EXPECT_EQ(journal, Journal({"child:draw"}));
}

// ---- drawing order ----

TEST_F(SceneGraph, ChildrenDrawInZOrderThenArrivalAroundTheirParent) {
    Scene* scene = runNewScene();
    JournalNode* parent = JournalNode::create("parent", &journal);
    scene->addChild(parent);
    parent->addChild(JournalNode::create("a", &journal));
    parent->addChild(JournalNode::create("below", &journal), -1);
    parent->addChild(JournalNode::create("top", &journal), 5);
    parent->addChild(JournalNode::create("b", &journal)); // same z as a, arrives later: on top of a
    parent->addChild(JournalNode::create("farBelow", &journal), -3);
    frame();
    // Children below zero draw before their parent, the others after it, and equal values keep the
    // order of arrival.
    EXPECT_EQ(eventsOf(journal, "draw"), Journal({"farBelow", "below", "parent", "a", "b", "top"}));

    // A new z-order is a new arrival: a rejoins at z 5, after top.
    parent->getChildByName("a")->setLocalZOrder(5);
    // The journal keeps growing across frames, so it is emptied to leave only the second drawing
    // order.
    journal.clear();
    frame();
    EXPECT_EQ(eventsOf(journal, "draw"), Journal({"farBelow", "below", "parent", "b", "top", "a"}));
}

TEST_F(SceneGraph, InvisibleSubtreeIsNotDrawn) {
    Scene* scene = runNewScene();
    JournalNode* hidden = JournalNode::create("hidden", &journal);
    hidden->addChild(JournalNode::create("hiddenChild", &journal));
    scene->addChild(hidden);
    scene->addChild(JournalNode::create("shown", &journal));
    // Only the top node is hidden. Its child's own flag stays visible, so the child is left out
    // because the whole subtree is skipped.
    hidden->setVisible(false);
    frame();
    EXPECT_EQ(eventsOf(journal, "draw"), Journal({"shown"}));
}

// ---- children, names, refusals ----

TEST_F(SceneGraph, ChildrenAreFoundByNameAndRemovedInEveryWay) {
    // No frame runs in this test, so the pool still holds every node and first and second can be
    // examined after their parent has let them go.
    Node* parent = Node::create();
    Node* first = Node::create();
    parent->addChild(first, 0, "twin");
    Node* second = Node::create();
    second->setName("twin");
    parent->addChild(second);
    parent->addChild(Node::create(), 2, "other");
    // Two children share this name and the first one added is returned; the second is found once
    // the first has been removed.
    EXPECT_EQ(parent->getChildByName("twin"), first);
    EXPECT_EQ(parent->getChildByName("missing"), nullptr);
    EXPECT_EQ(parent->getChildrenCount(), 3u);

    first->removeFromParent();
    EXPECT_EQ(first->getParent(), nullptr);
    EXPECT_EQ(parent->getChildByName("twin"), second);
    first->removeFromParent();  // no parent: nothing
    parent->removeChild(first); // not a child: nothing
    EXPECT_EQ(parent->getChildrenCount(), 2u);

    parent->removeAllChildren();
    EXPECT_EQ(parent->getChildrenCount(), 0u);
    EXPECT_EQ(second->getParent(), nullptr);
}

// A refused call must leave the tree exactly as it was. A child that has a parent is not moved to
// the new one, so child stays with a, and the counts at the end show that neither the node itself,
// a null nor an ancestor was taken in.
TEST_F(SceneGraph, AddChildRefusesNullSelfAndAChildWithAParent) {
    Node* a = Node::create();
    Node* b = Node::create();
    Node* child = Node::create();
    a->addChild(child);
    b->addChild(child);
    a->addChild(a);
    Node* root = Node::create();
    // With b under root, adding root to b would make root its own ancestor, so the check has to
    // look further than the direct parent.
    root->addChild(b);
    b->addChild(root); // would make a cycle
    EXPECT_EQ(root->getParent(), nullptr);
    a->addChild(nullptr);
    a->addChild(nullptr, 3);
    EXPECT_EQ(child->getParent(), a);
    EXPECT_EQ(a->getChildrenCount(), 1u);
    EXPECT_EQ(b->getChildrenCount(), 0u);
}

// ---- reference counting ----

TEST_F(SceneGraph, AnAutoreleasedOrphanDiesAtTheEndOfTheFrameOneWithAParentLives) {
    Scene* scene = runNewScene();
    bool orphanDestroyed = false, childDestroyed = false;
    // The node is never attached, so the pool's reference is its only one; the flag reports its
    // destruction, as the pointer cannot be used afterwards.
    JournalNode::create("orphan", nullptr, &orphanDestroyed);
    JournalNode* child = JournalNode::create("child", nullptr, &childDestroyed);
    scene->addChild(child);
    EXPECT_FALSE(orphanDestroyed); // alive until the pool drains
    frame();
    EXPECT_TRUE(orphanDestroyed);
    EXPECT_FALSE(childDestroyed);
    // The drain has given up the pool's reference and the scene's is the one left. The next frame
    // must not release it a second time.
    EXPECT_EQ(child->getReferenceCount(), 1u);
    frame();
    EXPECT_FALSE(childDestroyed);

    child->removeFromParent(); // the parent held the only reference
    EXPECT_TRUE(childDestroyed);
}

TEST_F(SceneGraph, DestroyingAParentReleasesItsChildrenButNotTheOnesRetainedElsewhere) {
    bool keptDestroyed = false, droppedDestroyed = false;
    Node* parent = Node::create();
    // The parent is in no scene, so without this reference the frame below would destroy it.
    parent->retain();
    JournalNode* kept = JournalNode::create("kept", nullptr, &keptDestroyed);
    JournalNode* dropped = JournalNode::create("dropped", nullptr, &droppedDestroyed);
    parent->addChild(kept);
    parent->addChild(dropped);
    kept->retain();
    // Draining the pool leaves dropped with one reference, the parent's, and kept with two, the
    // parent's and the test's. Releasing the parent takes them to 0 and 1.
    frame();
    parent->release();
    EXPECT_TRUE(droppedDestroyed);
    EXPECT_FALSE(keptDestroyed);
    // A survivor must not go on pointing at its destroyed parent.
    EXPECT_EQ(kept->getParent(), nullptr);
    kept->release();
    EXPECT_TRUE(keptDestroyed);
}

// ---- life cycle ----

TEST_F(SceneGraph, EnterAndExitReachEveryDescendantAndSetRunning) {
    Scene* scene = runNewScene();
    JournalNode* parent = JournalNode::create("parent", &journal);
    JournalNode* child = JournalNode::create("child", &journal);
    parent->addChild(child);
    EXPECT_FALSE(child->isRunning());

    scene->addChild(parent); // joining the running scene enters the whole subtree
    EXPECT_TRUE(parent->isRunning());
    EXPECT_TRUE(child->isRunning());
    // The whole subtree enters before any node finishes entering, and in both passes the child
    // comes before its parent. Leaving goes the other way, with the parent first.
    EXPECT_EQ(journal, Journal({"child:enter", "parent:enter", "child:finish", "parent:finish"}));

    journal.clear();
    // The test's own reference keeps the subtree alive past its removal, so its running state can
    // still be read.
    parent->retain();
    parent->removeFromParent();
    EXPECT_FALSE(parent->isRunning());
    EXPECT_FALSE(child->isRunning());
    EXPECT_EQ(journal, Journal({"parent:exit", "child:exit"}));
    parent->release();
}

TEST_F(SceneGraph, AChildAddedWhileItsParentEntersFinishesEnteringOnce) {
    Scene* scene = Scene::create();
    JournalNode* parent = JournalNode::create("parent", &journal);
    // The callback adds a child in the middle of the parent's own entering. Adding to a parent
    // that is entering and the parent's later finishing pass could each finish the new child; the
    // list below allows it one entry, not two.
    parent->onEntered = [&] { parent->addChild(JournalNode::create("late", &journal)); };
    scene->addChild(parent);
    // The tree is built before the scene runs, so entering happens inside frame() and not at
    // addChild.
    director->runWithScene(scene);
    frame();
    EXPECT_EQ(eventsOf(journal, "enter"), Journal({"parent", "late"}));
    EXPECT_EQ(eventsOf(journal, "finish"), Journal({"late", "parent"}));
}

TEST_F(SceneGraph, ReplacingTheSceneReleasesTheOldOneAndFinishesTheNewOneOnce) {
    bool oldDestroyed = false;
    Scene* oldScene = Scene::create();
    oldScene->addChild(JournalNode::create("old", &journal, &oldDestroyed));
    director->runWithScene(oldScene);
    EXPECT_EQ(director->getRunningScene(), nullptr); // scenes switch at the start of a frame
    frame();
    EXPECT_EQ(director->getRunningScene(), oldScene);

    Scene* newScene = Scene::create();
    newScene->addChild(JournalNode::create("new", &journal));
    // The replacement is only noted here: the old scene stays the running one until the next
    // frame.
    director->replaceScene(newScene);
    EXPECT_EQ(director->getRunningScene(), oldScene);
    journal.clear();
    frame();
    EXPECT_EQ(director->getRunningScene(), newScene);
    EXPECT_TRUE(oldDestroyed);
    // The old scene leaves before the new one enters, and the new one is entered, finished and
    // drawn within the same frame.
    EXPECT_EQ(journal, Journal({"old:exit", "new:enter", "new:finish", "new:draw"}));

    frame();
    // The journal was not cleared after the first frame, so a single entry covers both frames.
    EXPECT_EQ(eventsOf(journal, "finish"), Journal({"new"}));
}

TEST_F(SceneGraph, TheLastSceneRequestedBeforeAFrameWins) {
    bool firstDestroyed = false;
    Scene* first = Scene::create();
    first->addChild(JournalNode::create("first", nullptr, &firstDestroyed));
    Scene* second = Scene::create();
    // Both requests come before any frame, so the first scene never runs; its pending request must
    // still be released, which the flag on its child shows.
    director->runWithScene(first);
    director->replaceScene(second);
    // A null request must not cancel the one already waiting.
    director->replaceScene(nullptr); // refused
    frame();
    EXPECT_EQ(director->getRunningScene(), second);
    EXPECT_TRUE(firstDestroyed);
}

TEST_F(SceneGraph, ResetExitsAndReleasesTheRunningScene) {
    bool destroyed = false;
    Scene* scene = runNewScene();
    JournalNode* node = JournalNode::create("node", &journal, &destroyed);
    node->scheduleUpdate();
    scene->addChild(node);
    // Stopped on purpose, so that finding the animation running after reset() shows that reset()
    // restored it.
    director->stopAnimation();
    director->reset();
    EXPECT_EQ(director->getRunningScene(), nullptr);
    EXPECT_TRUE(destroyed);
    EXPECT_EQ(eventsOf(journal, "exit"), Journal({"node"}));
    // The node was scheduled while in the scene, so an empty scheduler shows that its registration
    // went with it.
    EXPECT_EQ(director->getScheduler().size(), 0u);
    EXPECT_TRUE(director->isAnimating());
    EXPECT_EQ(director->getTotalFrames(), 0u);
}

// ---- frame updates ----

TEST_F(SceneGraph, UpdatesRunInRegistrationOrderWithTheFrameTime) {
    Scene* scene = runNewScene();
    JournalNode* a = JournalNode::create("a", &journal);
    JournalNode* b = JournalNode::create("b", &journal);
    JournalNode* c = JournalNode::create("c", &journal);
    scene->addChild(a);
    scene->addChild(b);
    scene->addChild(c);
    // Registration runs c, a, b while the nodes were added as a, b, c, so the expected order
    // cannot come from the tree.
    c->scheduleUpdate();
    a->scheduleUpdate();
    b->scheduleUpdate();
    c->scheduleUpdate(); // a second call keeps the first place
    float seen = 0;
    // The journal entries compared here carry no time, so this node passes on the value its update
    // receives.
    struct Probe : Node {
        float* seen;
        void update(float dt) override { *seen = dt; }
    };
    auto* probe = new Probe();
    probe->seen = &seen;
    // Built with new instead of a create function, so it has to be handed to the pool here; the
    // scene then holds the reference that keeps it.
    probe->autorelease();
    scene->addChild(probe);
    probe->scheduleUpdate();
    frame(0.25f);
    EXPECT_EQ(eventsOf(journal, "update"), Journal({"c", "a", "b"}));
    EXPECT_FLOAT_EQ(seen, 0.25f);
}

TEST_F(SceneGraph, UpdatesStopWhenTheNodeLeavesTheSceneAndResumeWhenItReturns) {
    Scene* scene = runNewScene();
    JournalNode* node = JournalNode::create("node", &journal);
    // The frame below drains the pool while the node has no parent, and this reference carries it
    // through.
    node->retain();         // kept out of the scene for a frame
    node->scheduleUpdate(); // before it is in the scene: waits until it runs
    frame();
    EXPECT_TRUE(eventsOf(journal, "update").empty());

    scene->addChild(node);
    // Released only after the scene has taken its reference. The pool's is already gone, so
    // releasing first would destroy the node.
    node->release();
    frame();
    EXPECT_EQ(eventsOf(journal, "update").size(), 1u);

    node->retain();
    node->removeFromParent();
    frame();
    EXPECT_EQ(eventsOf(journal, "update").size(), 1u);

    // The update is not scheduled again: the earlier request outlasts the time spent outside the
    // scene, and the count goes from 1 to 2.
    scene->addChild(node);
    node->release();
    frame();
    EXPECT_EQ(eventsOf(journal, "update").size(), 2u);

    node->unscheduleUpdate();
    frame();
    EXPECT_EQ(eventsOf(journal, "update").size(), 2u);
    EXPECT_FALSE(node->isUpdateScheduled());
}

TEST_F(SceneGraph, ANodeRemovedAndDestroyedDuringThePassIsNotCalled) {
    Scene* scene = runNewScene();
    bool victimDestroyed = false;
    JournalNode* killer = JournalNode::create("killer", &journal);
    JournalNode* victim = JournalNode::create("victim", &journal, &victimDestroyed);
    JournalNode* after = JournalNode::create("after", &journal);
    scene->addChild(killer);
    scene->addChild(victim);
    scene->addChild(after);
    killer->scheduleUpdate();
    victim->scheduleUpdate();
    after->scheduleUpdate();
    // The victim is registered between the other two, so it is removed just before its turn. It
    // must be passed over without costing the node after it its call. The flag keeps the callback
    // from touching the victim once it is destroyed.
    killer->onUpdate = [&] {
        if (!victimDestroyed) {
            victim->removeFromParent(); // the scene held the last reference
        }
    };
    frame();
    EXPECT_TRUE(victimDestroyed);
    EXPECT_EQ(eventsOf(journal, "update"), Journal({"killer", "after"}));
    // Three nodes were scheduled and the removed one has left the list.
    EXPECT_EQ(director->getScheduler().size(), 2u);
}

TEST_F(SceneGraph, RemovingAnEarlierNodeDuringThePassSkipsNoLaterOne) {
    Scene* scene = runNewScene();
    JournalNode* first = JournalNode::create("first", &journal);
    JournalNode* second = JournalNode::create("second", &journal);
    JournalNode* third = JournalNode::create("third", &journal);
    JournalNode* fourth = JournalNode::create("fourth", &journal);
    for (JournalNode* node : {first, second, third, fourth}) {
        scene->addChild(node);
        node->scheduleUpdate();
    }
    // First has already run when it is unscheduled. If the list closed up at once, third would
    // slide from index 2 to 1 while the pass moved on from 1 to 2, and would be skipped.
    second->onUpdate = [first] { first->unscheduleUpdate(); };
    frame();
    EXPECT_EQ(eventsOf(journal, "update"), Journal({"first", "second", "third", "fourth"}));
    frame();
    // Four calls from the first frame and three from the second, since the journal is not cleared
    // in between.
    EXPECT_EQ(eventsOf(journal, "update"),
              Journal({"first", "second", "third", "fourth", "second", "third", "fourth"}));
}

TEST_F(SceneGraph, ANodeThatRemovesItselfDuringItsUpdateIsSafe) {
    Scene* scene = runNewScene();
    bool destroyed = false;
    JournalNode* node = JournalNode::create("self", &journal, &destroyed);
    JournalNode* next = JournalNode::create("next", &journal);
    scene->addChild(node);
    scene->addChild(next);
    node->scheduleUpdate();
    next->scheduleUpdate();
    // The node is removed while its own update is still on the call stack, and the next node must
    // still get its turn.
    node->onUpdate = [node] { node->removeFromParent(); };
    frame();
    EXPECT_TRUE(destroyed);
    EXPECT_EQ(eventsOf(journal, "update"), Journal({"self", "next"}));
}

TEST_F(SceneGraph, ANodeScheduledDuringThePassStartsNextFrame) {
    Scene* scene = runNewScene();
    JournalNode* starter = JournalNode::create("starter", &journal);
    JournalNode* late = JournalNode::create("late", &journal);
    scene->addChild(starter);
    scene->addChild(late);
    starter->scheduleUpdate();
    // This runs in every frame, so the second frame asks again for a node already scheduled; late
    // must still be called once, not twice.
    starter->onUpdate = [late] { late->scheduleUpdate(); };
    frame();
    EXPECT_EQ(eventsOf(journal, "update"), Journal({"starter"}));
    frame();
    EXPECT_EQ(eventsOf(journal, "update"), Journal({"starter", "starter", "late"}));
}

TEST_F(SceneGraph, AStoppedAnimationRunsNoUpdateButStillDrainsThePool) {
    Scene* scene = runNewScene();
    JournalNode* node = JournalNode::create("node", &journal);
    scene->addChild(node);
    node->scheduleUpdate();
    director->stopAnimation();
    bool orphanDestroyed = false;
    JournalNode::create("orphan", nullptr, &orphanDestroyed);
    uint64_t frames = director->getTotalFrames();
    frame();
    EXPECT_TRUE(eventsOf(journal, "update").empty());
    EXPECT_TRUE(eventsOf(journal, "draw").empty());
    EXPECT_TRUE(orphanDestroyed);
    // A stopped frame does not count towards the total, so the number stays where it was until the
    // animation starts again.
    EXPECT_EQ(director->getTotalFrames(), frames);

    director->startAnimation();
    frame();
    EXPECT_EQ(eventsOf(journal, "update"), Journal({"node"}));
    EXPECT_EQ(director->getTotalFrames(), frames + 1);
}

TEST_F(SceneGraph, WithRenderingOffAFrameUpdatesAndDrainsButDrawsNothingUntilItIsOnAgain) {
    Scene* scene = runNewScene();
    JournalNode* node = JournalNode::create("node", &journal);
    scene->addChild(node);
    node->scheduleUpdate();
    director->setRenderingEnabled(false);
    bool orphanDestroyed = false;
    JournalNode::create("orphan", nullptr, &orphanDestroyed);
    uint64_t frames = director->getTotalFrames();
    frame();
    EXPECT_EQ(eventsOf(journal, "update"), Journal({"node"}));
    EXPECT_TRUE(eventsOf(journal, "draw").empty());
    EXPECT_TRUE(orphanDestroyed);
    // Unlike a stopped animation, a frame with rendering off still counts and still runs its
    // updates.
    EXPECT_EQ(director->getTotalFrames(), frames + 1);

    director->setRenderingEnabled(true);
    frame();
    EXPECT_EQ(eventsOf(journal, "draw"), Journal({"node"}));
    // Switched off again so that reset() has something to put back.
    director->setRenderingEnabled(false);
    director->reset();
    EXPECT_TRUE(director->isRenderingEnabled());
}

TEST_F(SceneGraph, ScreenSizesFollowTheContentScale) {
    director->setScreen({960, 640}, 2);
    EXPECT_EQ(director->getVisibleSize(), Size(960, 640));
    EXPECT_EQ(director->getWinSize(), Size(960, 640));
    // Only the pixel size is multiplied by the scale: 960 x 2 = 1920 and 640 x 2 = 1280.
    EXPECT_EQ(director->getWinSizeInPixels(), Size(1920, 1280));
    EXPECT_FLOAT_EQ(director->getContentScaleFactor(), 2);
    director->setAnimationInterval(1.0 / 30.0);
    // A zero interval leaves the previous 1/30 in place.
    director->setAnimationInterval(0); // refused
    EXPECT_DOUBLE_EQ(director->getAnimationInterval(), 1.0 / 30.0);
}

} // namespace
