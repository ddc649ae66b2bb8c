#include "dialogs/MenuItemLabelNoZoom.h"

MenuItemLabelNoZoom* MenuItemLabelNoZoom::create(eng::Node* label, const Callback& callback) {
    if (label == nullptr || label->getParent() != nullptr) {
        return nullptr;
    }
    auto* item = new MenuItemLabelNoZoom();
    if (!item->initWithLabel(label, callback)) {
        delete item;
        return nullptr;
    }
    item->autorelease();
    return item;
}
