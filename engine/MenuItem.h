#pragma once
// The base of everything a Menu can press: an enabled flag, a pressed state and the callback that
// fires when a press ends on the item.

#include <functional>

#include "engine/Node.h"

namespace eng {

class MenuItem : public Node {
  public:
    using Callback = std::function<void(Ref* sender)>;
    void setCallback(Callback cb) { callback = std::move(cb); }
    virtual void setEnabled(bool enabled);
    bool isEnabled() const { return enabled; }
    bool isSelected() const { return selectedState; }
    // Hooks: pressed, released without firing (also before firing), fired. activate calls the
    // callback when the item is enabled.
    virtual void selected();
    virtual void unselected();
    virtual void activate();
    // The item's bounding box in its parent's space (what a touch must fall into).
    Rect rect() const;
    // Brings the item's content size up to date with what it shows (a label's text may change).
    virtual void updateContentSize();
    bool init() override;

  protected:
    MenuItem() = default;
    // Puts node in slot as a child drawn from the item's corner, removing the one there before;
    // refuses (one log line, "owner: refused a what that already has a parent") a node that
    // already has a parent. False when refused or when node is already in the slot; nothing
    // changes then.
    bool replaceShownChild(Node*& slot, Node* node, const char* owner, const char* what);
    Callback callback;
    bool enabled = true;
    bool selectedState = false;
};

} // namespace eng
