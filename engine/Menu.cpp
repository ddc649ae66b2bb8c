/*
 * Turns a touch into a press on one menu item. Entering the scene registers a touch listener whose
 * handlers call back into the menu, and leaving it unregisters them. A claimed touch puts its item
 * in selectedItem, which the later handlers read; release or cancel empties it, and only then can
 * another touch be claimed. Hit tests run in the menu's own node space.
 */
#include "engine/Menu.h"

#include "engine/Create.h"
#include "engine/Director.h"
#include "engine/EventDispatcher.h"
#include "engine/EventListenerTouchOneByOne.h"
#include "engine/Log.h"

namespace eng {

Menu* Menu::create() {
    return createWithArray({});
}

Menu* Menu::createWithArray(const std::vector<MenuItem*>& items) {
    return createInitialised(new Menu(), &Menu::initWithItems, items);
}

bool Menu::initWithItems(const std::vector<MenuItem*>& items) {
    if (!init()) {
        return false;
    }
    for (MenuItem* item : items) {
        addChild(item);
    }
    return true;
}

Menu::~Menu() {
    // The handlers capture a bare this, so they must not stay registered once the menu is gone.
    if (listener) {
        Director::getInstance()->getEventDispatcher().removeEventListener(listener.get());
    }
}

bool Menu::init() {
    return Layer::init();
}

void Menu::onEnter() {
    Layer::onEnter();
    // Built once and kept through onExit, so entering again only has to register it.
    if (!listener) {
        listener.reset(EventListenerTouchOneByOne::create());
        listener->setSwallowTouches(true);
        listener->onTouchBegan = [this](Touch* t) { return onTouchBegan(t); };
        listener->onTouchMoved = [this](Touch* t) { onTouchMoved(t); };
        listener->onTouchEnded = [this](Touch* t) { onTouchEnded(t); };
        listener->onTouchCancelled = [this](Touch* t) { onTouchCancelled(t); };
    }
    if (!listener->isRegistered()) {
        Director::getInstance()->getEventDispatcher().addEventListenerWithSceneGraphPriority(listener.get(),
                                                                                             this);
    }
}

void Menu::onExit() {
    if (listener) {
        Director::getInstance()->getEventDispatcher().removeEventListener(listener.get());
    }
    // Leaving in mid-press restores the item's released look without firing. Emptying selectedItem
    // matters too: a leftover one would make onTouchBegan refuse every touch after the menu enters
    // again.
    if (selectedItem && selectedItem->isSelected()) {
        selectedItem->unselected();
    }
    selectedItem.reset();
    Layer::onExit();
}

MenuItem* Menu::itemForTouch(const Vec2& worldPoint) {
    // The reverse walk below finds the topmost item only if the children are already in drawing
    // order.
    sortChildrenIfNeeded();
    Vec2 local = convertToNodeSpace(worldPoint);
    // Topmost first: the reverse of the drawing order.
    for (auto it = children.rbegin(); it != children.rend(); ++it) {
        auto* item = dynamic_cast<MenuItem*>(*it);
        if (item == nullptr || !item->isVisible() || !item->isEnabled()) {
            continue;
        }
        // The box must be current before the hit test, as a label's text may have changed since it
        // was last drawn.
        item->updateContentSize();
        if (item->rect().containsPoint(local)) {
            return item;
        }
    }
    return nullptr;
}

bool Menu::onTouchBegan(Touch* touch) {
    if (!enabled || selectedItem) {
        return false; // one finger at a time; a second one falls through
    }
    MenuItem* item = itemForTouch(touch->getLocation());
    if (item == nullptr) {
        return false;
    }
    // Holding a reference keeps the item valid for the later handlers even if it is removed from
    // the menu during the press.
    selectedItem.reset(item);
    item->selected();
    return true;
}

void Menu::onTouchMoved(Touch* touch) {
    if (!selectedItem) {
        return;
    }
    // An item that was disabled or taken out of this menu during the press counts as outside,
    // wherever the finger is.
    bool inside = selectedItem->getParent() == this && selectedItem->isEnabled() &&
                  selectedItem->rect().containsPoint(convertToNodeSpace(touch->getLocation()));
    if (inside && !selectedItem->isSelected()) {
        selectedItem->selected();
    } else if (!inside && selectedItem->isSelected()) {
        selectedItem->unselected();
    }
}

void Menu::onTouchEnded(Touch* touch) {
    if (!selectedItem) {
        return;
    }
    // Our reference moves to this call: the item outlives its own activation.
    const RefPtr<MenuItem> item = std::move(selectedItem);
    // Decided before unselected(), which may shrink the item. A 100 wide label item pressed at
    // scale 1 is 120 wide, so a release 55 from its centre still fires; measured after shrinking,
    // the limit would be 50.
    bool fire = enabled && item->getParent() == this && item->isEnabled() &&
                item->rect().containsPoint(convertToNodeSpace(touch->getLocation()));
    // The item is already released if the finger last moved outside it, so unselected() is not
    // called twice.
    if (item->isSelected()) {
        item->unselected();
    }
    if (fire) {
        item->activate(); // may remove the menu itself: no member is used after this
    }
}

void Menu::onTouchCancelled(Touch* /*touch*/) {
    if (selectedItem && selectedItem->isSelected()) {
        selectedItem->unselected();
    }
    selectedItem.reset();
}

} // namespace eng
