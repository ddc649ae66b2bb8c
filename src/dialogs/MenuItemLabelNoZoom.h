#pragma once
// A text label as a tappable item that keeps its size while pressed (the engine's label item
// grows by a fifth). Used for the check-box captions, which sit beside their icon.

#include "engine/MenuItemLabel.h"

class MenuItemLabelNoZoom : public eng::MenuItemLabel {
  public:
    // Wraps label (which must not have a parent yet); none when label is null or already placed.
    static MenuItemLabelNoZoom* create(eng::Node* label, const Callback& callback);
    // Pressing changes nothing; the callback still fires on release inside the item.
    void selected() override {}

  private:
    MenuItemLabelNoZoom() = default;
};
