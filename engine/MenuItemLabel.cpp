/*
 * Wraps a label node as a menu item whose size follows the label and whose scale shows the press.
 * The size is refreshed before each visit and by the menu's hit test, so both work with the
 * current text.
 */
#include "engine/MenuItemLabel.h"

#include "engine/Create.h"
#include "engine/Label.h"

namespace eng {

MenuItemLabel* MenuItemLabel::create(Node* label, const Callback& cb) {
    return createInitialised(new MenuItemLabel(), &MenuItemLabel::initWithLabel, label, cb);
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
    replaceShownChild(label, labelNode, "MenuItemLabel", "label");
}

void MenuItemLabel::updateContentSize() {
    if (label == nullptr) {
        return;
    }
    // Only a Label renders text that can be out of date; other nodes are measured as they are.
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
    // A second selected() without a release must not save the enlarged scale as the original: 1
    // would become 1.2, then 1.44, and the release would restore 1.2.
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

} // namespace eng
