#include "engine/MenuItem.h"

namespace eng {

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

} // namespace eng
