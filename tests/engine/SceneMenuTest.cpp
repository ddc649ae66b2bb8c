/*
 * Drives menus with made-up touches sent straight to the event dispatcher and checks which
 * listener takes them. Two counters tell the outcome: fired counts the item's callback, and
 * floorTouches counts touches that reach the listener below because the menu did not claim them.
 * The tests share one menu with one item, built anew for each test, and add further items or a
 * dialog where they need them. Touches take effect as soon as they are dispatched, so most tests
 * run no frame of their own.
 */
#include <filesystem>

#include "engine/Director.h"
#include "engine/Label.h"
#include "engine/Menu.h"
#include "engine/MenuItemLabel.h"
#include "engine/MenuItemSprite.h"
#include "engine/Node.h"
#include "engine/Scene.h"
#include "engine/EventDispatcher.h"
#include "engine/EventListenerTouchOneByOne.h"

#include "SceneTestSupport.h"

using namespace eng;

namespace {

// A bare node with a size serves as an item image, since the item takes its size from the node and
// nothing here checks pixels.
Node* image(float w, float h) {
    Node* node = Node::create();
    node->setContentSize({w, h});
    return node;
}

// The label item of the dialogs' check boxes: keeps its size while pressed.
class NoZoomItem : public MenuItemLabel {
  public:
    static NoZoomItem* create(Node* label, const Callback& cb) {
        auto* item = new NoZoomItem();
        // A failed item has not been given to the pool yet, so it is deleted directly; autorelease
        // comes only after success.
        if (!item->initWithLabel(label, cb)) {
            delete item;
            return nullptr;
        }
        item->autorelease();
        return item;
    }
    // The enlargement on press belongs to the base version of this call, so an empty override
    // keeps the scale unchanged.
    void selected() override {}
};

// A menu at (100, 100) in the running scene holding one 40 x 20 sprite item at its origin, so
// the item covers x 80..120, y 90..110 on screen; under it, a layer that claims every touch.
class SceneMenu : public scenetest::SceneFixture {
  protected:
    void SetUp() override {
        SceneFixture::SetUp();
        scene = runNewScene();
        Node* floor = Node::create();
        scene->addChild(floor);
        EventListenerTouchOneByOne* l = EventListenerTouchOneByOne::create();
        // Returning true claims the touch and swallowing keeps it from listeners further down.
        // Only touch beginnings are counted, so a press with its release adds 1.
        l->setSwallowTouches(true);
        l->onTouchBegan = [this](Touch*) {
            ++floorTouches;
            return true;
        };
        // The listener's priority follows its node, and floor joins the scene before the menu, so
        // the menu is asked first.
        director->getEventDispatcher().addEventListenerWithSceneGraphPriority(l, floor);

        normal = image(40, 20);
        pressed = image(40, 20);
        disabledImage = image(40, 20);
        // The lambda reads the item member when it fires, by which time create has returned and
        // the member is set.
        item = MenuItemSprite::create(normal, pressed, disabledImage, [this](Ref* sender) {
            ++fired;
            EXPECT_EQ(sender, item);
        });
        menu = Menu::createWithArray({item});
        menu->setPosition(100, 100);
        scene->addChild(menu);
    }

    // All three helpers use touch id 0, so they act as one finger.
    void down(float x, float y) { director->getEventDispatcher().dispatchTouchBegan(0, {x, y}); }
    void move(float x, float y) { director->getEventDispatcher().dispatchTouchMoved(0, {x, y}); }
    void up(float x, float y) { director->getEventDispatcher().dispatchTouchEnded(0, {x, y}); }

    Scene* scene = nullptr;
    Menu* menu = nullptr;
    MenuItemSprite* item = nullptr;
    Node *normal = nullptr, *pressed = nullptr, *disabledImage = nullptr;
    int fired = 0;
    int floorTouches = 0;
};

TEST_F(SceneMenu, AnItemFiresOnReleaseInsideOnly) {
    struct Step {
        char kind; // d down, m move, u up
        Vec2 at;
    };
    struct Case {
        const char* what;
        std::vector<Step> steps;
        int fired;
    };
    // The edge row presses one corner, (80, 90), and releases at the opposite one, (120, 110), so
    // the borders count as inside. A press that begins outside is never claimed, which is why its
    // release over the item does nothing.
    const Case cases[] = {
        {"tap inside", {{'d', {100, 100}}, {'u', {101, 99}}}, 1},
        {"tap on the edge", {{'d', {80, 90}}, {'u', {120, 110}}}, 1},
        {"release outside", {{'d', {100, 100}}, {'u', {130, 100}}}, 0},
        {"off and back on", {{'d', {100, 100}}, {'m', {200, 200}}, {'m', {110, 105}}, {'u', {110, 105}}}, 1},
        {"moved off then released outside", {{'d', {100, 100}}, {'m', {100, 130}}, {'u', {100, 130}}}, 0},
        {"began outside, released inside", {{'d', {60, 100}}, {'u', {100, 100}}}, 0},
    };
    for (const Case& c : cases) {
        // The rows share one item, so the counter starts again for each; the selection check below
        // makes sure no press carries over into the next row.
        fired = 0;
        for (const Step& s : c.steps) {
            if (s.kind == 'd') {
                down(s.at.x, s.at.y);
            } else if (s.kind == 'm') {
                move(s.at.x, s.at.y);
            } else {
                up(s.at.x, s.at.y);
            }
        }
        EXPECT_EQ(fired, c.fired) << c.what;
        EXPECT_FALSE(item->isSelected()) << c.what;
    }
}

TEST_F(SceneMenu, ThePressedImageShowsWhileTheFingerIsOnTheItem) {
    // Joins the names of all visible images, so an exact match also proves the others are hidden:
    // two showing at once would read "normalpressed".
    auto shown = [this] {
        return std::string(normal->isVisible() ? "normal" : "") + (pressed->isVisible() ? "pressed" : "") +
               (disabledImage->isVisible() ? "disabled" : "");
    };
    EXPECT_EQ(shown(), "normal");
    down(100, 100);
    EXPECT_EQ(shown(), "pressed");
    EXPECT_TRUE(item->isSelected());
    move(150, 100);
    EXPECT_EQ(shown(), "normal");
    move(100, 100);
    EXPECT_EQ(shown(), "pressed");
    up(100, 100);
    EXPECT_EQ(shown(), "normal");
    item->setEnabled(false);
    EXPECT_EQ(shown(), "disabled");
}

TEST_F(SceneMenu, TheItemTakesTheNormalImageSizeAndAnchorsItsImages) {
    EXPECT_EQ(item->getContentSize(), Size(40, 20));
    EXPECT_EQ(normal->getParent(), item);
    EXPECT_EQ(pressed->getAnchorPoint(), Vec2(0, 0));
    Node* wider = image(60, 30);
    item->setNormalImage(wider);
    // No frame has run since SetUp created the image, so the pool still holds it and its parent
    // can be read after removal.
    EXPECT_EQ(normal->getParent(), nullptr) << "the former image is removed";
    EXPECT_EQ(item->getContentSize(), Size(60, 30));
    // Without a normal image there is nothing to take a size from, and create returns null.
    EXPECT_EQ(MenuItemSprite::create(nullptr, nullptr, nullptr), nullptr);
}

TEST_F(SceneMenu, ADisabledItemNeverFiresAndLetsTheTouchFallThrough) {
    item->setEnabled(false);
    down(100, 100);
    up(100, 100);
    EXPECT_EQ(fired, 0);
    EXPECT_EQ(floorTouches, 1);

    // Disabled while the finger is down: the release fires nothing.
    item->setEnabled(true);
    down(100, 100);
    item->setEnabled(false);
    up(100, 100);
    EXPECT_EQ(fired, 0);
    // The second press was claimed while the item was enabled, so the floor's count stays at 1
    // even though the release fires nothing.
    EXPECT_EQ(floorTouches, 1);
}

TEST_F(SceneMenu, ADisabledMenuLetsTheTouchFallThroughToTheListenersBelow) {
    menu->setEnabled(false);
    down(100, 100);
    up(100, 100);
    EXPECT_EQ(fired, 0);
    EXPECT_EQ(floorTouches, 1);

    menu->setEnabled(true);
    down(100, 100);
    up(100, 100);
    EXPECT_EQ(fired, 1);
    EXPECT_EQ(floorTouches, 1) << "the menu swallows a touch on an item";

    down(300, 300); // not on any item: the menu does not claim it
    up(300, 300);
    EXPECT_EQ(floorTouches, 2);
}

TEST_F(SceneMenu, HiddenItemsAndHiddenMenusIgnoreTouches) {
    item->setVisible(false);
    down(100, 100);
    up(100, 100);
    item->setVisible(true);
    menu->setVisible(false);
    down(100, 100);
    up(100, 100);
    EXPECT_EQ(fired, 0);
    // One touch falls through for the hidden item and one for the hidden menu.
    EXPECT_EQ(floorTouches, 2);
}

TEST_F(SceneMenu, HitTestsHappenInTheMenuSpace) {
    menu->setScale(2); // the item now covers x 60..140, y 80..120 on screen
    item->setPosition(10, 0);
    // Shifted by 10 in menu units = 20 on screen: x 80..160.
    down(155, 115);
    up(155, 115);
    EXPECT_EQ(fired, 1);
    down(75, 100);
    up(75, 100);
    EXPECT_EQ(fired, 1);
}

TEST_F(SceneMenu, TheTopmostOfOverlappingItemsIsPicked) {
    int overFired = 0;
    MenuItemSprite* over = MenuItemSprite::create(image(40, 20), nullptr, [&](Ref*) { ++overFired; });
    // This item covers x 90 to 130 and the first one 80 to 120, so 105 lies in both. They share a
    // z-order, and the one added later is on top.
    over->setPosition(10, 0);
    menu->addChild(over);
    down(105, 100);
    up(105, 100);
    EXPECT_EQ(overFired, 1);
    EXPECT_EQ(fired, 0);
    down(85, 100); // only the first item lies there
    up(85, 100);
    EXPECT_EQ(fired, 1);
}

TEST_F(SceneMenu, AnItemMayCloseItsOwnDialogFromItsCallback) {
    Node* dialog = Node::create();
    scene->addChild(dialog, 10);
    bool closed = false;
    MenuItemSprite* close = MenuItemSprite::create(image(40, 20), nullptr, [&](Ref*) {
        closed = true;
        dialog->removeFromParent(); // releases the dialog, its menu and this item
    });
    close->setPosition(200, 200);
    Menu* dialogMenu = Menu::createWithArray({close});
    dialog->addChild(dialogMenu);
    // The frame drains the pool, so from here the scene alone keeps the dialog alive and removing
    // it in the callback really destroys it, together with the item being pressed.
    frame();
    size_t listeners = director->getEventDispatcher().listenerCount();
    down(200, 200);
    up(200, 200);
    EXPECT_TRUE(closed);
    // The dialog's menu takes its own listener with it, while those of the floor and the first
    // menu stay.
    EXPECT_EQ(director->getEventDispatcher().listenerCount(), listeners - 1);
    frame();
}

TEST_F(SceneMenu, TheMenuListensOnlyWhileInTheScene) {
    size_t inScene = director->getEventDispatcher().listenerCount();
    menu->retain();
    menu->removeFromParent();
    // Only the menu's listener goes away; the floor's stays. Adding the menu back has to register
    // it again for the last tap to fire.
    EXPECT_EQ(director->getEventDispatcher().listenerCount(), inScene - 1);
    down(100, 100);
    up(100, 100);
    EXPECT_EQ(fired, 0);
    scene->addChild(menu);
    menu->release();
    down(100, 100);
    up(100, 100);
    EXPECT_EQ(fired, 1);
}

TEST_F(SceneMenu, ASecondFingerOnAPressedMenuFallsThrough) {
    down(100, 100);
    // The menu is already following touch 0 and does not claim touch 1, so the floor gets it. The
    // end of touch 1 must neither fire the item nor disturb the first finger's press.
    director->getEventDispatcher().dispatchTouchBegan(1, {100, 100});
    director->getEventDispatcher().dispatchTouchEnded(1, {100, 100});
    EXPECT_EQ(floorTouches, 1);
    EXPECT_EQ(fired, 0);
    up(100, 100);
    EXPECT_EQ(fired, 1);
}

TEST_F(SceneMenu, ALabelItemGrowsWhilePressedUnlessItKeepsItsSize) {
    struct Case {
        bool noZoom;
        float scale;
        float pressedScale;
    };
    // The growth is relative to the item's own scale: 1.2 times 0.5 gives 0.6, not 1.2. The
    // release must bring back the scale set before the press.
    const Case cases[] = {{false, 1, 1.2f}, {false, 0.5f, 0.6f}, {true, 1, 1}, {true, 0.5f, 0.5f}};
    for (const Case& c : cases) {
        int labelFired = 0;
        auto cb = [&](Ref*) { ++labelFired; };
        MenuItemLabel* labelItem =
            c.noZoom ? NoZoomItem::create(image(50, 10), cb) : MenuItemLabel::create(image(50, 10), cb);
        ASSERT_NE(labelItem, nullptr);
        labelItem->setScale(c.scale);
        // The menu stands at (100, 100), so the item is centred at (400, 100) on screen, clear of
        // the sprite item.
        labelItem->setPosition(300, 0);
        menu->addChild(labelItem);
        EXPECT_EQ(labelItem->getContentSize(), Size(50, 10));
        down(400, 100);
        EXPECT_FLOAT_EQ(labelItem->getScale(), c.pressedScale)
            << "noZoom " << c.noZoom << " scale " << c.scale;
        up(400, 100);
        EXPECT_FLOAT_EQ(labelItem->getScale(), c.scale);
        EXPECT_EQ(labelFired, 1) << "noZoom " << c.noZoom;
        // Removed so that the next row's item, put in the same place, is the only one there.
        labelItem->removeFromParent();
    }
}

TEST_F(SceneMenu, ALabelItemsTouchAreaFollowsItsText) {
    const std::string font = "/usr/share/fonts/truetype/roboto/unhinted/RobotoTTF/Roboto-Bold.ttf";
    if (!std::filesystem::exists(font)) {
        GTEST_SKIP() << "no Roboto font at " << font;
    }
    Label* text = Label::createWithTTF("OK", font, 20);
    ASSERT_NE(text, nullptr);
    int labelFired = 0;
    MenuItemLabel* labelItem = MenuItemLabel::create(text, [&](Ref*) { ++labelFired; });
    // Anchored at its left edge, the item grows only to the right when the text gets longer, so
    // the tap position can be worked out from the old width.
    labelItem->setAnchorPoint({0, 0.5f});
    labelItem->setPosition(0, 100); // left edge at x 100 on screen, centred on y 200
    menu->addChild(labelItem);
    float shortWidth = labelItem->getContentSize().width;
    ASSERT_GT(shortWidth, 0);

    // The text is changed on the label directly and the item is not told, so it has to pick up the
    // new size by itself.
    text->setString("A much longer caption than before");
    float farX = 100 + shortWidth * 3; // beyond the short text, inside the long one
    down(farX, 200);
    up(farX, 200);
    EXPECT_EQ(labelFired, 1);
    // Confirms the assumption behind the tap: the new width is more than three times the old one,
    // so the point really lay within the longer text.
    EXPECT_GT(labelItem->getContentSize().width, shortWidth * 3);
}

} // namespace
