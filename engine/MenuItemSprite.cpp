/*
 * Shows one of up to three image children, chosen from the enabled flag and the pressed state.
 * Changes to an image or to either state end in updateImagesVisibility(), which makes the choice
 * afresh, so the order of the calls does not matter. The size comes from the normal image alone
 * and stays the same whichever image is showing.
 */
#include "engine/MenuItemSprite.h"

#include "engine/Create.h"
#include "engine/Log.h"

namespace eng {

MenuItemSprite* MenuItemSprite::create(Node* normal, Node* pressed, Node* disabled, const Callback& cb) {
    if (normal == nullptr) {
        log("MenuItemSprite: no normal image");
        return nullptr;
    }
    return createInitialised(new MenuItemSprite(), &MenuItemSprite::initWithImages, normal, pressed, disabled,
                             cb);
}

bool MenuItemSprite::initWithImages(Node* normal, Node* pressed, Node* disabled, const Callback& cb) {
    if (!init()) {
        return false;
    }
    setCallback(cb);
    setNormalImage(normal);
    setSelectedImage(pressed);
    // A null image matches its still empty slot, so replaceShownChild returns false and the slot
    // stays null.
    setDisabledImage(disabled);
    return true;
}

MenuItemSprite* MenuItemSprite::create(Node* normal, Node* pressed, const Callback& cb) {
    return create(normal, pressed, nullptr, cb);
}

void MenuItemSprite::replaceImage(Node*& slot, Node* image) {
    if (replaceShownChild(slot, image, "MenuItemSprite", "image")) {
        updateImagesVisibility();
    }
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
    // With the normal image removed, the item keeps its last size.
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
    // Disabled outranks pressed: an item disabled during a press shows its disabled image, or the
    // normal one if it has none, but not the pressed one.
    if (!enabled) {
        if (disabledImage != nullptr) {
            shown = disabledImage;
        }
    } else if (selectedState && selectedImage != nullptr) {
        shown = selectedImage;
    }
    // The other images are hidden rather than removed, so they stay children and a state change
    // only flips visibility. If shown is null, whatever images remain are hidden.
    for (Node* image : {normalImage, selectedImage, disabledImage}) {
        if (image != nullptr) {
            image->setVisible(image == shown);
        }
    }
}

} // namespace eng
