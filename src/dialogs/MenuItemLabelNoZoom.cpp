/*
 * Wraps a label in a menu item, turning down a null or already placed label before any item is
 * allocated.
 */
#include "dialogs/MenuItemLabelNoZoom.h"

#include "engine/Create.h"

MenuItemLabelNoZoom* MenuItemLabelNoZoom::create(eng::Node* label, const Callback& callback) {
    if (label == nullptr || label->getParent() != nullptr) {
        return nullptr;
    }
    return eng::createInitialised(new MenuItemLabelNoZoom(), &MenuItemLabelNoZoom::initWithLabel, label,
                                  callback);
}
