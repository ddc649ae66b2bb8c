/*
 * Sends hand-made touches through the event dispatcher and compares the journal of listener
 * callbacks with the exact order expected. The fixture puts an empty running scene in place before
 * a test, its helpers attach journalling listeners to nodes, and the tests then feed in began,
 * moved and ended calls by finger id. A node's place in the scene decides when its listener is
 * asked, and the answer from began decides whether it hears the rest of that touch. Director,
 * dispatcher and journal are shared within a test, so one that plays several rounds has to reset
 * them itself.
 */
#include "engine/Director.h"
#include "engine/Node.h"
#include "engine/Scene.h"
#include "engine/EventDispatcher.h"
#include "engine/EventListenerTouchOneByOne.h"

#include "SceneTestSupport.h"

using namespace eng;
using scenetest::Journal;

namespace {

// Listeners that write "name:began|moved|ended|cancelled@x" into one journal.
class SceneTouch : public scenetest::SceneFixture {
  protected:
    // The base step empties the director, so it has to run before the new scene is put in.
    // runNewScene also draws a frame, which means the scene is already the running one when a test
    // adds its first listener.
    void SetUp() override {
        SceneFixture::SetUp();
        scene = runNewScene();
    }

    EventDispatcher& dispatcher() { return director->getEventDispatcher(); }

    // A node under `parent` at z-order z with a listener; claim decides what began returns.
    Node* listen(Node* parent, const std::string& name, bool claim, bool swallow, int z = 0) {
        Node* node = Node::create();
        node->setName(name);
        parent->addChild(node, z);
        listenOn(node, name, claim, swallow);
        return node;
    }

    // Builds a listener whose four handlers all write to the journal, and registers it at the
    // node's place in the scene. The returned pointer lets a test disable or remove the listener
    // later, which listen does not offer because it returns the node.
    EventListenerTouchOneByOne* listenOn(Node* node, const std::string& name, bool claim, bool swallow) {
        EventListenerTouchOneByOne* l = EventListenerTouchOneByOne::create();
        l->setSwallowTouches(swallow);
        // The name is captured by value because the handlers run long after this call has
        // returned. Only x is written, cut to a whole number, so a touch at {5, 0} gives
        // "top:began@5" and tests may choose y freely.
        auto note = [this, name](const char* what, Touch* t) {
            journal.push_back(name + ":" + what + "@" + std::to_string(static_cast<int>(t->getLocation().x)));
        };
        l->onTouchBegan = [note, claim](Touch* t) {
            note("began", t);
            return claim;
        };
        l->onTouchMoved = [note](Touch* t) { note("moved", t); };
        l->onTouchEnded = [note](Touch* t) { note("ended", t); };
        l->onTouchCancelled = [note](Touch* t) { note("cancelled", t); };
        dispatcher().addEventListenerWithSceneGraphPriority(l, node);
        return l;
    }

    // A whole touch with no frame between down and up, so whatever the listeners write comes from
    // the dispatch calls alone.
    void tap(int id, float x) {
        dispatcher().dispatchTouchBegan(id, {x, 0});
        dispatcher().dispatchTouchEnded(id, {x, 0});
    }

    // A plain pointer that holds no reference. A test that resets the director must assign it
    // again before adding nodes.
    Scene* scene = nullptr;
};

TEST_F(SceneTouch, TheNodeDrawnTopmostIsAskedFirst) {
    // Draw order: back, parent's child at z -1, parent, front's child, front, top (z 2). Asked in
    // the reverse of that order.
    listen(scene, "top", false, false, 2);
    // "back", "parent" and "front" share z 0, so the order of adding ranks them, the later one on
    // top. "top" was added before them all and is still asked first, because its z of 2 outweighs
    // that order.
    listen(scene, "back", false, false);
    Node* parent = listen(scene, "parent", false, false);
    // A negative z puts a child behind its own parent, so "parent" is asked before "underParent".
    // "overFront" at z 0 is drawn over its parent and is asked before it.
    listen(parent, "underParent", false, false, -1);
    Node* front = listen(scene, "front", false, false);
    listen(front, "overFront", false, false);
    // Nobody claims this touch, so the question passes through all six listeners and the journal
    // shows the complete order.
    dispatcher().dispatchTouchBegan(0, {1, 1});
    EXPECT_EQ(journal, Journal({"top:began@1", "overFront:began@1", "front:began@1", "parent:began@1",
                                "underParent:began@1", "back:began@1"}));
}

TEST_F(SceneTouch, OrderFollowsLaterChangesOfZOrder) {
    Node* a = listen(scene, "a", false, false);
    listen(scene, "b", false, false);
    // At equal z the later "b" would be asked first. Raising "a" after both listeners are
    // registered turns this round, so the order cannot be one fixed at registration. No frame is
    // drawn in between either.
    a->setLocalZOrder(1);
    dispatcher().dispatchTouchBegan(0, {0, 0});
    EXPECT_EQ(journal, Journal({"a:began@0", "b:began@0"}));
}

TEST_F(SceneTouch, SwallowingClaimStopsTheOthersAndNonSwallowingLetsThemClaimToo) {
    struct Case {
        bool topClaims, topSwallows;
        Journal expected;
    };
    // "below" claims and swallows in each case, but it is asked last, so only the top listener's
    // two flags change the outcome. In the middle case both hold the touch, and the end reaches
    // them in the order in which they were asked.
    const Case cases[] = {
        {true, true, {"top:began@5", "top:ended@5"}},
        {true, false, {"top:began@5", "below:began@5", "top:ended@5", "below:ended@5"}},
        {false, true, {"top:began@5", "below:began@5", "below:ended@5"}}, // no claim: swallow is moot
    };
    for (const Case& c : cases) {
        // Each case needs an empty scene, or the pair of listeners from the case before would
        // answer as well. The journal is cleared after the scene change so that only the tap is
        // compared.
        director->reset();
        scene = runNewScene();
        journal.clear();
        listen(scene, "below", true, true);
        listen(scene, "top", c.topClaims, c.topSwallows);
        tap(0, 5);
        EXPECT_EQ(journal, c.expected) << "claims " << c.topClaims << " swallows " << c.topSwallows;
    }
}

TEST_F(SceneTouch, MovesAndTheEndOfAClaimedTouchGoOnlyToItsClaimer) {
    listen(scene, "claimer", true, false);
    // At z 1 the refuser is asked before the claimer. Its false neither stops the touch from
    // travelling on nor earns it the later moves.
    listen(scene, "refuser", false, false, 1);
    dispatcher().dispatchTouchBegan(0, {1, 0});
    dispatcher().dispatchTouchMoved(0, {2, 0});
    dispatcher().dispatchTouchMoved(0, {3, 0});
    dispatcher().dispatchTouchEnded(0, {4, 0});
    EXPECT_EQ(journal, Journal({"refuser:began@1", "claimer:began@1", "claimer:moved@2", "claimer:moved@3",
                                "claimer:ended@4"}));
    EXPECT_EQ(dispatcher().activeTouchCount(), 0u);

    // After the end, moves of that id go nowhere.
    journal.clear();
    // Id 0 has no touch behind it now. A move or end without a began is dropped and does not start
    // a new touch.
    dispatcher().dispatchTouchMoved(0, {9, 0});
    dispatcher().dispatchTouchEnded(0, {9, 0});
    EXPECT_TRUE(journal.empty());
}

TEST_F(SceneTouch, TheTouchKnowsItsStartAndPreviousLocations) {
    Vec2 start, previous, now;
    Node* node = Node::create();
    scene->addChild(node);
    EventListenerTouchOneByOne* l = EventListenerTouchOneByOne::create();
    l->onTouchBegan = [](Touch*) { return true; };
    // The second move overwrites what the first one stored. Two moves are needed to tell the
    // values apart: after {10, 20}, {11, 21} and {15, 25} the previous location is (11, 21), while
    // the start is still (10, 20).
    l->onTouchMoved = [&](Touch* t) {
        start = t->getStartLocation();
        previous = t->getPreviousLocation();
        now = t->getLocation();
    };
    dispatcher().addEventListenerWithSceneGraphPriority(l, node);
    dispatcher().dispatchTouchBegan(3, {10, 20});
    dispatcher().dispatchTouchMoved(3, {11, 21});
    dispatcher().dispatchTouchMoved(3, {15, 25});
    EXPECT_EQ(start, Vec2(10, 20));
    EXPECT_EQ(previous, Vec2(11, 21));
    EXPECT_EQ(now, Vec2(15, 25));
}

TEST_F(SceneTouch, AListenerMayKeepTheTouchUntilTheFrameAfterItsEnd) {
    // The game keeps the touch of the last move and redraws from it on the next frame.
    Touch* kept = nullptr;
    std::vector<Touch*> seen;
    Node* node = Node::create();
    scene->addChild(node);
    EventListenerTouchOneByOne* l = EventListenerTouchOneByOne::create();
    l->onTouchBegan = [&](Touch* t) {
        seen.push_back(t);
        return true;
    };
    l->onTouchMoved = [&](Touch* t) {
        seen.push_back(t);
        kept = t;
    };
    l->onTouchEnded = [&](Touch* t) { seen.push_back(t); };
    dispatcher().addEventListenerWithSceneGraphPriority(l, node);

    dispatcher().dispatchTouchBegan(0, {1, 2});
    dispatcher().dispatchTouchMoved(0, {3, 4});
    // A frame passes while the finger is still down, so the touch object has to survive the end of
    // a frame and still be the one updated by the next move.
    frame();
    ASSERT_NE(kept, nullptr);
    EXPECT_EQ(kept->getLocation(), Vec2(3, 4));
    dispatcher().dispatchTouchMoved(0, {5, 6});
    EXPECT_EQ(kept->getLocation(), Vec2(5, 6)) << "the kept touch follows the finger";
    dispatcher().dispatchTouchEnded(0, {7, 8});
    EXPECT_EQ(kept->getLocation(), Vec2(7, 8));
    EXPECT_EQ(kept->getStartLocation(), Vec2(1, 2));
    // Four pointers were collected, from one began, two moves and one end, and all must equal the
    // kept one.
    EXPECT_EQ(seen, std::vector<Touch*>(4, kept)) << "one object for the whole touch";
    // The next frame's updates may still read it (it goes when that frame ends).
    Vec2 readInUpdate;
    scenetest::JournalNode* reader = scenetest::JournalNode::create("reader", nullptr);
    // The handler reads through the kept pointer during the frame after the end, which is the last
    // moment it may be used. Nothing below the frame call touches it again.
    reader->onUpdate = [&] { readInUpdate = kept->getLocation(); };
    scene->addChild(reader);
    reader->scheduleUpdate();
    frame();
    EXPECT_EQ(readInUpdate, Vec2(7, 8));
}

TEST_F(SceneTouch, ListenersOfHiddenDetachedOrDisabledNodesGetNothing) {
    Node* hiddenParent = Node::create();
    // The parent is visible in its place at z 5 but then hidden, while its child is never hidden
    // itself. The child's listener must stay silent because of its ancestor.
    scene->addChild(hiddenParent, 5);
    listen(hiddenParent, "underHiddenParent", true, true);
    hiddenParent->setVisible(false);
    Node* hidden = listen(scene, "hidden", true, true, 4);
    hidden->setVisible(false);
    Node* orphan = Node::create(); // never added to the running scene
    listenOn(orphan, "orphan", true, true);
    Scene* other = Scene::create(); // a scene that is not the running one
    listen(other, "otherScene", true, true);
    EventListenerTouchOneByOne* disabled = listenOn(scene, "disabled", true, true);
    disabled->setEnabled(false);
    Node* top = Node::create();
    scene->addChild(top, 9);
    // At z 9 this one would be asked first and would swallow the touch. The other silent listeners
    // claim and swallow too, so a single one that wrongly answered would add entries or keep
    // "visible" from being asked.
    listenOn(top, "disabledOnTop", true, true)->setEnabled(false);
    listen(scene, "visible", true, true);

    tap(0, 7);
    EXPECT_EQ(journal, Journal({"visible:began@7", "visible:ended@7"}));
}

TEST_F(SceneTouch, AListenerDisabledDuringATouchHearsNoMore) {
    EventListenerTouchOneByOne* l = listenOn(scene, "button", true, true);
    dispatcher().dispatchTouchBegan(0, {1, 0});
    // The listener has claimed the touch by now. Disabling it cuts off the move and the end, and
    // it gets no cancelled call in their place.
    l->setEnabled(false);
    dispatcher().dispatchTouchMoved(0, {2, 0});
    dispatcher().dispatchTouchEnded(0, {3, 0});
    EXPECT_EQ(journal, Journal({"button:began@1"}));
}

TEST_F(SceneTouch, ASecondFingerIsASeparateTouch) {
    // Each listener claims one finger at a time, like a button.
    int leftFinger = -1;
    Node* left = Node::create();
    scene->addChild(left);
    EventListenerTouchOneByOne* l = EventListenerTouchOneByOne::create();
    l->onTouchBegan = [&](Touch* t) {
        // Finger ids start at 0, so -1 stands for no finger and the test is >= 0. Refusing the
        // second finger leaves it to the listener beneath.
        if (leftFinger >= 0) {
            return false;
        }
        leftFinger = t->getId();
        journal.push_back("left:began#" + std::to_string(t->getId()));
        return true;
    };
    l->onTouchMoved = [&](Touch* t) { journal.push_back("left:moved#" + std::to_string(t->getId())); };
    l->onTouchEnded = [&](Touch* t) {
        journal.push_back("left:ended#" + std::to_string(t->getId()));
        leftFinger = -1;
    };
    dispatcher().addEventListenerWithSceneGraphPriority(l, left);
    // "left" never asks to swallow, so a touch it claims still travels on to "under" at z -1.
    // "under" therefore claims both fingers, and "left" only finger 0.
    listen(scene, "under", true, false, -1);

    dispatcher().dispatchTouchBegan(0, {1, 0});
    dispatcher().dispatchTouchBegan(1, {2, 0});
    dispatcher().dispatchTouchMoved(1, {3, 0});
    dispatcher().dispatchTouchMoved(0, {4, 0});
    // The finger that came second leaves first. "left" did not claim it, so only "under" hears
    // this end, and one touch stays active.
    dispatcher().dispatchTouchEnded(1, {5, 0});
    EXPECT_EQ(dispatcher().activeTouchCount(), 1u);
    dispatcher().dispatchTouchEnded(0, {6, 0});
    EXPECT_EQ(journal,
              Journal({"left:began#0", "under:began@1", "under:began@2", "under:moved@3", "left:moved#0",
                       "under:moved@4", "under:ended@5", "left:ended#0", "under:ended@6"}));
}

TEST_F(SceneTouch, ABeganForAnIdStillDownCancelsTheOldTouch) {
    listen(scene, "button", true, true);
    dispatcher().dispatchTouchBegan(0, {1, 0});
    // The old touch is closed before the new one is offered. Its cancelled call carries its own
    // last position, hence "cancelled@1" ahead of "began@2", and the single end that follows
    // belongs to the new touch.
    dispatcher().dispatchTouchBegan(0, {2, 0}); // the up of the first one was lost
    dispatcher().dispatchTouchEnded(0, {3, 0});
    EXPECT_EQ(journal, Journal({"button:began@1", "button:cancelled@1", "button:began@2", "button:ended@3"}));
}

TEST_F(SceneTouch, AListenerRemovedDuringATouchIsNotCalledAgain) {
    EventListenerTouchOneByOne* removed = nullptr;
    Node* node = Node::create();
    scene->addChild(node);
    removed = listenOn(node, "removed", true, false);
    // This second claimer shows that the touch itself lives on: after the removal it still gets
    // the move and the end, while the removed listener is not even told of a cancel.
    listen(scene, "kept", true, false, -1);
    dispatcher().dispatchTouchBegan(0, {1, 0});
    dispatcher().removeEventListener(removed);
    EXPECT_EQ(removed->getNode(), nullptr);
    dispatcher().dispatchTouchMoved(0, {2, 0});
    dispatcher().dispatchTouchEnded(0, {3, 0});
    EXPECT_EQ(journal, Journal({"removed:began@1", "kept:began@1", "kept:moved@2", "kept:ended@3"}));
}

TEST_F(SceneTouch, ADestroyedNodeTakesItsListenersAlongEvenInTheMiddleOfATouch) {
    bool destroyed = false;
    // The node gets no journal, so the "doomed" entries come from its listener alone. The flag is
    // raised by the destructor and tells a real destruction from a mere detachment.
    scenetest::JournalNode* doomed = scenetest::JournalNode::create("doomed", nullptr, &destroyed);
    scene->addChild(doomed, 1);
    listenOn(doomed, "doomed", true, false);
    // The listener below destroys the node above while both hold the touch.
    Node* killerNode = Node::create();
    scene->addChild(killerNode);
    EventListenerTouchOneByOne* killer = EventListenerTouchOneByOne::create();
    killer->onTouchBegan = [](Touch*) { return true; };
    killer->onTouchMoved = [&](Touch*) {
        journal.push_back("killer:moved");
        // After the first move the pointer dangles, and the second move calls this handler again.
        // The flag keeps it from being used twice.
        if (!destroyed) {
            doomed->removeFromParent();
        }
    };
    dispatcher().addEventListenerWithSceneGraphPriority(killer, killerNode);
    // Without this frame the autorelease pool would still hold the node, and removeFromParent
    // would only detach it instead of destroying it during the dispatch.
    frame(); // the scene holds the only reference now
    size_t before = dispatcher().listenerCount();

    dispatcher().dispatchTouchBegan(0, {1, 0});
    dispatcher().dispatchTouchMoved(0, {2, 0}); // doomed moves first, then the killer destroys it
    dispatcher().dispatchTouchMoved(0, {3, 0});
    // Writes nothing: the doomed listener is gone, and the killer has no handler for the end.
    dispatcher().dispatchTouchEnded(0, {4, 0});
    EXPECT_TRUE(destroyed);
    EXPECT_EQ(dispatcher().listenerCount(), before - 1);
    EXPECT_EQ(journal, Journal({"doomed:began@1", "doomed:moved@2", "killer:moved", "killer:moved"}));
}

TEST_F(SceneTouch, RegistrationRefusesNullsAndDoubles) {
    Node* node = Node::create();
    scene->addChild(node);
    EventListenerTouchOneByOne* l = EventListenerTouchOneByOne::create();
    // Each null is tried alone with a valid partner, so both arguments have to be checked. The
    // count of 0 also relies on the reset in the set-up having left no listeners behind.
    dispatcher().addEventListenerWithSceneGraphPriority(nullptr, node);
    dispatcher().addEventListenerWithSceneGraphPriority(l, nullptr);
    EXPECT_EQ(dispatcher().listenerCount(), 0u);
    dispatcher().addEventListenerWithSceneGraphPriority(l, node);
    // The same listener again for the same node is ignored, otherwise one touch would reach it
    // twice.
    dispatcher().addEventListenerWithSceneGraphPriority(l, node);
    EXPECT_EQ(dispatcher().listenerCount(), 1u);
    // A listener without handlers is asked nothing and breaks nothing.
    tap(0, 1);
    dispatcher().removeEventListenersForTarget(node);
    EXPECT_EQ(dispatcher().listenerCount(), 0u);
    EXPECT_FALSE(l->isRegistered());
}

} // namespace
