/*
 * Holds the state and callback that a menu drives through selected(), unselected() and activate(),
 * and gives subclasses one way to swap the child nodes they show. The base hooks only record
 * state; subclasses call them first and then change the look.
 */
#include "engine/MenuItem.h"

#include "engine/Log.h"

namespace eng {

bool MenuItem::init() {
    if (!Node::init()) {
        return false;
    }
    setAnchorPoint({0.5f, 0.5f});
    return true;
}

bool MenuItem::replaceShownChild(Node*& slot, Node* node, const char* owner, const char* what) {
    // Tested before the parent check, since a node already in its slot has a parent and would be
    // logged as refused.
    if (slot == node) {
        return false;
    }
    if (node != nullptr && node->getParent() != nullptr) {
        log("%s: refused a %s that already has a parent", owner, what);
        return false;
    }
    if (slot != nullptr) {
        removeChild(slot);
    }
    // The slot is filled before updateContentSize(), whose override measures the node through it.
    slot = node;
    if (node != nullptr) {
        node->setAnchorPoint({0, 0});
        node->setPosition(0, 0);
        addChild(node);
    }
    updateContentSize();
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
