/*
 * Finds open dialogs by looking at two levels of the scene graph, the game layer's children and
 * then the layer's siblings, and matching their names against dialogNames(). Each level is put in
 * drawing order first, so the result runs from the bottom dialog to the top one. Deeper
 * descendants are not searched.
 */
#include "dialogs/OpenDialogs.h"

#include <algorithm>

#include "engine/Node.h"

#include "dialogs/DialogParts.h"

namespace {

// Children in drawing order: by z-order, then by arrival.
std::vector<const eng::Node*> inDrawingOrder(const eng::Node* parent) {
    // Sorts a copy, so asking for the names leaves the parent's own child list as it was.
    std::vector<const eng::Node*> nodes(parent->getChildren().begin(), parent->getChildren().end());
    std::stable_sort(nodes.begin(), nodes.end(), [](const eng::Node* a, const eng::Node* b) {
        if (a->getLocalZOrder() != b->getLocalZOrder()) {
            return a->getLocalZOrder() < b->getLocalZOrder();
        }
        return a->getOrderOfArrival() < b->getOrderOfArrival();
    });
    return nodes;
}

bool isDialog(const eng::Node* node) {
    const std::vector<std::string>& names = dialogs::dialogNames();
    return std::find(names.begin(), names.end(), node->getName()) != names.end();
}

} // namespace

std::vector<std::string> openDialogNames(const eng::Node* gameLayer) {
    std::vector<std::string> open;
    if (gameLayer == nullptr) {
        return open;
    }
    for (const eng::Node* child : inDrawingOrder(gameLayer)) {
        if (isDialog(child)) {
            open.push_back(child->getName());
        }
    }
    const eng::Node* parent = gameLayer->getParent();
    if (parent == nullptr) {
        return open;
    }
    // Turns true at the game layer itself, so siblings drawn below it are passed over: in the
    // order PopupHelp, game layer, PopupQuit, only PopupQuit is added.
    bool above = false;
    for (const eng::Node* sibling : inDrawingOrder(parent)) {
        if (sibling == gameLayer) {
            above = true;
        } else if (above && isDialog(sibling)) {
            open.push_back(sibling->getName());
        }
    }
    return open;
}
