#include "engine/Menu.h"

#include "engine/Director.h"
#include "engine/EventDispatcher.h"
#include "engine/EventListenerTouchOneByOne.h"
#include "engine/Log.h"

namespace eng {

Menu* Menu::create() {
    return createWithArray({});
}

Menu* Menu::createWithArray(const std::vector<MenuItem*>& items) {
    auto* menu = new Menu();
    if (!menu->init()) {
        delete menu;
        return nullptr;
    }
    for (MenuItem* item : items) {
        menu->addChild(item);
    }
    menu->autorelease();
    return menu;
}

Menu::~Menu() {
    releaseTrackedItem();
    if (listener != nullptr) {
        Director::getInstance()->getEventDispatcher().removeEventListener(listener);
        listener->release();
    }
}

bool Menu::init() {
    return Layer::init();
}

void Menu::onEnter() {
    Layer::onEnter();
    if (listener == nullptr) {
        listener = EventListenerTouchOneByOne::create();
        listener->retain();
        listener->setSwallowTouches(true);
        listener->onTouchBegan = [this](Touch* t) { return onTouchBegan(t); };
        listener->onTouchMoved = [this](Touch* t) { onTouchMoved(t); };
        listener->onTouchEnded = [this](Touch* t) { onTouchEnded(t); };
        listener->onTouchCancelled = [this](Touch* t) { onTouchCancelled(t); };
    }
    if (!listener->isRegistered()) {
        Director::getInstance()->getEventDispatcher().addEventListenerWithSceneGraphPriority(listener, this);
    }
}

void Menu::onExit() {
    if (listener != nullptr) {
        Director::getInstance()->getEventDispatcher().removeEventListener(listener);
    }
    if (selectedItem != nullptr && selectedItem->isSelected()) {
        selectedItem->unselected();
    }
    releaseTrackedItem();
    Layer::onExit();
}

void Menu::releaseTrackedItem() {
    if (selectedItem != nullptr) {
        selectedItem->release();
        selectedItem = nullptr;
    }
}

MenuItem* Menu::itemForTouch(const Vec2& worldPoint) {
    sortChildrenIfNeeded();
    Vec2 local = convertToNodeSpace(worldPoint);
    // Topmost first: the reverse of the drawing order.
    for (auto it = children.rbegin(); it != children.rend(); ++it) {
        auto* item = dynamic_cast<MenuItem*>(*it);
        if (item == nullptr || !item->isVisible() || !item->isEnabled()) {
            continue;
        }
        item->updateContentSize();
        if (item->rect().containsPoint(local)) {
            return item;
        }
    }
    return nullptr;
}

bool Menu::onTouchBegan(Touch* touch) {
    if (!enabled || selectedItem != nullptr) {
        return false; // one finger at a time; a second one falls through
    }
    MenuItem* item = itemForTouch(touch->getLocation());
    if (item == nullptr) {
        return false;
    }
    selectedItem = item;
    selectedItem->retain();
    item->selected();
    return true;
}

void Menu::onTouchMoved(Touch* touch) {
    if (selectedItem == nullptr) {
        return;
    }
    bool inside = selectedItem->getParent() == this && selectedItem->isEnabled() &&
                  selectedItem->rect().containsPoint(convertToNodeSpace(touch->getLocation()));
    if (inside && !selectedItem->isSelected()) {
        selectedItem->selected();
    } else if (!inside && selectedItem->isSelected()) {
        selectedItem->unselected();
    }
}

void Menu::onTouchEnded(Touch* touch) {
    if (selectedItem == nullptr) {
        return;
    }
    MenuItem* item = selectedItem; // our reference moves to this frame
    selectedItem = nullptr;
    bool fire = enabled && item->getParent() == this && item->isEnabled() &&
                item->rect().containsPoint(convertToNodeSpace(touch->getLocation()));
    if (item->isSelected()) {
        item->unselected();
    }
    if (fire) {
        item->activate(); // may remove the menu itself: no member is used after this
    }
    item->release();
}

void Menu::onTouchCancelled(Touch* /*touch*/) {
    if (selectedItem != nullptr && selectedItem->isSelected()) {
        selectedItem->unselected();
    }
    releaseTrackedItem();
}

} // namespace eng
