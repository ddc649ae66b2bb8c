#include "engine/Menu.h"

#include "engine/Director.h"
#include "engine/Label.h"
#include "engine/Log.h"
#include "engine/Touch.h"

namespace eng {

// ---- MenuItem ----

bool MenuItem::init() {
    if (!Node::init()) {
        return false;
    }
    setAnchorPoint({0.5f, 0.5f});
    return true;
}

void MenuItem::setEnabled(bool e) {
    enabled = e;
}

void MenuItem::selected() {
    selectedState = true;
}

void MenuItem::unselected() {
    selectedState = false;
}

void MenuItem::activate() {
    if (!enabled || !callback) {
        return;
    }
    // The callback may replace itself or remove this item; call a copy.
    Callback fire = callback;
    fire(this);
}

Rect MenuItem::rect() const {
    return getBoundingBox();
}

void MenuItem::updateContentSize() {}

// ---- MenuItemSprite ----

MenuItemSprite* MenuItemSprite::create(Node* normal, Node* pressed, Node* disabled, const Callback& cb) {
    if (normal == nullptr) {
        log("MenuItemSprite: no normal image");
        return nullptr;
    }
    auto* item = new MenuItemSprite();
    if (!item->init()) {
        delete item;
        return nullptr;
    }
    item->setCallback(cb);
    item->setNormalImage(normal);
    item->setSelectedImage(pressed);
    item->setDisabledImage(disabled);
    item->autorelease();
    return item;
}

MenuItemSprite* MenuItemSprite::create(Node* normal, Node* pressed, const Callback& cb) {
    return create(normal, pressed, nullptr, cb);
}

void MenuItemSprite::replaceImage(Node*& slot, Node* image) {
    if (slot == image) {
        return;
    }
    if (image != nullptr && image->getParent() != nullptr) {
        log("MenuItemSprite: refused an image that already has a parent");
        return;
    }
    if (slot != nullptr) {
        removeChild(slot);
    }
    slot = image;
    if (image != nullptr) {
        image->setAnchorPoint({0, 0});
        image->setPosition(0, 0);
        addChild(image);
    }
    updateContentSize();
    updateImagesVisibility();
}

void MenuItemSprite::setNormalImage(Node* image) {
    replaceImage(normalImage, image);
}
void MenuItemSprite::setSelectedImage(Node* image) {
    replaceImage(selectedImage, image);
}
void MenuItemSprite::setDisabledImage(Node* image) {
    replaceImage(disabledImage, image);
}

void MenuItemSprite::updateContentSize() {
    if (normalImage != nullptr) {
        setContentSize(normalImage->getBoundingBox().size);
    }
}

void MenuItemSprite::selected() {
    MenuItem::selected();
    updateImagesVisibility();
}

void MenuItemSprite::unselected() {
    MenuItem::unselected();
    updateImagesVisibility();
}

void MenuItemSprite::setEnabled(bool e) {
    MenuItem::setEnabled(e);
    updateImagesVisibility();
}

void MenuItemSprite::updateImagesVisibility() {
    Node* shown = normalImage;
    if (!enabled) {
        if (disabledImage != nullptr) {
            shown = disabledImage;
        }
    } else if (selectedState && selectedImage != nullptr) {
        shown = selectedImage;
    }
    for (Node* image : {normalImage, selectedImage, disabledImage}) {
        if (image != nullptr) {
            image->setVisible(image == shown);
        }
    }
}

// ---- MenuItemLabel ----

MenuItemLabel* MenuItemLabel::create(Node* label, const Callback& cb) {
    auto* item = new MenuItemLabel();
    if (!item->initWithLabel(label, cb)) {
        delete item;
        return nullptr;
    }
    item->autorelease();
    return item;
}

bool MenuItemLabel::initWithLabel(Node* labelNode, const Callback& cb) {
    if (!MenuItem::init()) {
        return false;
    }
    setCallback(cb);
    setLabel(labelNode);
    return true;
}

void MenuItemLabel::setLabel(Node* labelNode) {
    if (labelNode == label) {
        return;
    }
    if (labelNode != nullptr && labelNode->getParent() != nullptr) {
        log("MenuItemLabel: refused a label that already has a parent");
        return;
    }
    if (label != nullptr) {
        removeChild(label);
    }
    label = labelNode;
    if (label != nullptr) {
        label->setAnchorPoint({0, 0});
        label->setPosition(0, 0);
        addChild(label);
    }
    updateContentSize();
}

void MenuItemLabel::updateContentSize() {
    if (label == nullptr) {
        return;
    }
    if (auto* text = dynamic_cast<Label*>(label)) {
        text->updateContent();
    }
    setContentSize(label->getBoundingBox().size);
}

void MenuItemLabel::visit(Renderer& renderer, const AffineTransform& parentTransform) {
    updateContentSize(); // the anchor offset depends on the text's current size
    MenuItem::visit(renderer, parentTransform);
}

void MenuItemLabel::selected() {
    MenuItem::selected();
    if (!zoomed) {
        zoomed = true;
        originalScale = getScale();
        setScale(originalScale * 1.2f);
    }
}

void MenuItemLabel::unselected() {
    MenuItem::unselected();
    if (zoomed) {
        zoomed = false;
        setScale(originalScale);
    }
}

// ---- Menu ----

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
