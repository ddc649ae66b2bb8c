#pragma once
// Menus: a Menu node claims a touch that begins on one of its enabled, visible items; the item
// shows its pressed state while the finger is on it, and its callback fires when the touch ends
// inside it. A touch stays with the item it began on (sliding onto a neighbour presses nothing),
// as platform buttons behave. Disabled items and disabled menus ignore touches (the touch falls
// through to the listeners below). Items are direct children of the menu.

#include <functional>
#include <vector>

#include "engine/Scene.h"

namespace eng {

class EventListenerTouchOneByOne;
class Touch;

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
    Callback callback;
    bool enabled = true;
    bool selectedState = false;
};

// Shows one of three image nodes (normal, pressed, disabled) at its origin; the item takes the
// normal image's content size.
class MenuItemSprite : public MenuItem {
  public:
    // disabledImage may be null (the normal image then shows while disabled), and so may the
    // selected one (the normal image then shows while pressed). None without a normal image.
    static MenuItemSprite* create(Node* normalImage, Node* selectedImage, Node* disabledImage,
                                  const Callback& callback);
    static MenuItemSprite* create(Node* normalImage, Node* selectedImage, const Callback& callback);
    // Each replaces the former image (which is removed) and anchors the new one at its bottom-left.
    void setNormalImage(Node* image);
    void setSelectedImage(Node* image);
    void setDisabledImage(Node* image);
    Node* getNormalImage() const { return normalImage; }
    Node* getSelectedImage() const { return selectedImage; }
    Node* getDisabledImage() const { return disabledImage; }
    void selected() override;
    void unselected() override;
    void setEnabled(bool enabled) override;
    void updateContentSize() override;

  protected:
    MenuItemSprite() = default;
    void updateImagesVisibility();
    void replaceImage(Node*& slot, Node* image);
    Node* normalImage = nullptr;   // child
    Node* selectedImage = nullptr; // child
    Node* disabledImage = nullptr; // child
};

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
    // The topmost enabled, visible item whose box holds the point, or none.
    MenuItem* itemForTouch(const Vec2& worldPoint);
    bool onTouchBegan(Touch* touch);
    void onTouchMoved(Touch* touch);
    void onTouchEnded(Touch* touch);
    void onTouchCancelled(Touch* touch);
    void releaseTrackedItem();
    bool enabled = true;
    MenuItem* selectedItem = nullptr;               // retained while a touch that began on it lasts
    EventListenerTouchOneByOne* listener = nullptr; // retained
};

} // namespace eng
