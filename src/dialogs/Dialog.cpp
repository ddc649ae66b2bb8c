/*
 * Finds the open dialogs by walking scene graph children in drawing order and keeping those that
 * are a Dialog by type. Nothing is stored between calls, so each query reflects the tree as it
 * stands.
 */
#include "dialogs/Dialog.h"

#include <algorithm>

#include "engine/Node.h"

namespace {

// Children in drawing order: by z-order, then by arrival.
std::vector<eng::Node*> inDrawingOrder(const eng::Node* parent) {
    // A copy is sorted, so the parent's own child list keeps its order.
    std::vector<eng::Node*> nodes(parent->getChildren().begin(), parent->getChildren().end());
    std::stable_sort(nodes.begin(), nodes.end(), [](const eng::Node* a, const eng::Node* b) {
        if (a->getLocalZOrder() != b->getLocalZOrder()) {
            return a->getLocalZOrder() < b->getLocalZOrder();
        }
        return a->getOrderOfArrival() < b->getOrderOfArrival();
    });
    return nodes;
}

} // namespace

Dialog* Dialog::of(eng::Node* node) {
    // A cross-cast: Node and Dialog are unrelated bases that meet in DialogLayer. A null node
    // gives null.
    return dynamic_cast<Dialog*>(node);
}

std::vector<Dialog*> DialogStack::over(const eng::Node* layer) {
    std::vector<Dialog*> open;
    if (layer == nullptr) {
        return open;
    }
    for (eng::Node* child : inDrawingOrder(layer)) {
        if (Dialog* dialog = Dialog::of(child)) {
            open.push_back(dialog);
        }
    }
    const eng::Node* parent = layer->getParent();
    if (parent == nullptr) {
        return open;
    }
    // Turns true at the layer itself, so siblings drawn before it are skipped: with siblings A,
    // layer, B in drawing order, only B is tested.
    bool above = false;
    for (eng::Node* sibling : inDrawingOrder(parent)) {
        if (sibling == layer) {
            above = true;
        } else if (Dialog* dialog = Dialog::of(sibling); above && dialog != nullptr) {
            open.push_back(dialog);
        }
    }
    return open;
}

Dialog* DialogStack::topOver(const eng::Node* layer) {
    const std::vector<Dialog*> open = over(layer);
    return open.empty() ? nullptr : open.back();
}
