#pragma once
// Menus: a Menu node claims a touch that begins on one of its enabled, visible items; the item
// shows its pressed state while the finger is on it, and its callback fires when the touch ends
// inside it. A touch stays with the item it began on (sliding onto a neighbour presses nothing),
// as platform buttons behave. Disabled items and disabled menus ignore touches (the touch falls
// through to the listeners below). Items are direct children of the menu.

#include <vector>

#include "engine/MenuItem.h"
#include "engine/RefPtr.h"
#include "engine/Scene.h"

namespace eng {

class EventListenerTouchOneByOne;
class Touch;

class Menu : public Layer {
  public:
    static Menu* create();
    static Menu* createWithArray(const std::vector<MenuItem*>& items);
    ~Menu() override;
    bool init() override;
    // A disabled menu claims no touch; one disabled while pressed fires nothing on release.
    void setEnabled(bool e) { enabled = e; }
    bool isEnabled() const { return enabled; }
    // The listener exists while the menu is in the running scene.
    void onEnter() override;
    void onExit() override;

  private:
    bool initWithItems(const std::vector<MenuItem*>& items);
    // The topmost enabled, visible item whose box holds the point, or none.
    MenuItem* itemForTouch(const Vec2& worldPoint);
    bool onTouchBegan(Touch* touch);
    void onTouchMoved(Touch* touch);
    void onTouchEnded(Touch* touch);
    void onTouchCancelled(Touch* touch);
    bool enabled = true;
    RefPtr<MenuItem> selectedItem; // while a touch that began on it lasts
    RefPtr<EventListenerTouchOneByOne> listener;
};

} // namespace eng
