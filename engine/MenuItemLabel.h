#pragma once
// A text button for a Menu.

#include "engine/MenuItem.h"

namespace eng {

// A text label as an item. While pressed the item grows to 1.2 times its scale (selected()) and
// gets its scale back when released; a subclass may override selected() to keep the size.
class MenuItemLabel : public MenuItem {
  public:
    static MenuItemLabel* create(Node* label, const Callback& callback);
    Node* getLabel() const { return label; }
    // Replaces the former label (which is removed); the label is anchored at the item's bottom-left.
    void setLabel(Node* label);
    void selected() override;
    void unselected() override;
    void updateContentSize() override;
    void visit(Renderer& renderer, const AffineTransform& parentTransform) override;

  protected:
    MenuItemLabel() = default;
    bool initWithLabel(Node* label, const Callback& callback);
    Node* label = nullptr; // child
    float originalScale = 1;
    bool zoomed = false; // selected() enlarged the item; unselected() undoes only that
};

} // namespace eng
