#include "engine/MenuItemSprite.h"

#include "engine/Log.h"

namespace eng {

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

} // namespace eng
