#pragma once
// Menus: a Menu node claims a touch that begins on one of its enabled, visible items; the item
// shows its pressed state while the finger is on it, and its callback fires when the touch ends
// inside it. Disabled items and disabled menus ignore touches.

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
    // Hooks: pressed, released without firing, fired.
    virtual void selected();
    virtual void unselected();
    virtual void activate();
    // The item's box in its parent's space (what a touch must fall into).
    Rect rect() const;

protected:
    MenuItem() = default;
    Callback callback;
    bool enabled = true;
    bool selectedState = false;
};

// Shows one of three image nodes (normal, pressed, disabled); the item takes the normal image's size.
class MenuItemSprite : public MenuItem {
public:
    // disabledImage may be null (the normal image then shows while disabled).
    static MenuItemSprite* create(Node* normalImage, Node* selectedImage, Node* disabledImage,
                                  const Callback& callback);
    static MenuItemSprite* create(Node* normalImage, Node* selectedImage, const Callback& callback);
    void setNormalImage(Node* image);
    void setSelectedImage(Node* image);
    void setDisabledImage(Node* image);
    Node* getNormalImage() const { return normalImage; }
    Node* getSelectedImage() const { return selectedImage; }
    Node* getDisabledImage() const { return disabledImage; }
    void selected() override;
    void unselected() override;
    void setEnabled(bool enabled) override;

protected:
    void updateImagesVisibility();
    Node* normalImage = nullptr;
    Node* selectedImage = nullptr;
    Node* disabledImage = nullptr;
};

// A text label as an item. While pressed the label grows to 1.2 times its scale (selected());
// a subclass may override selected() to keep the size.
class MenuItemLabel : public MenuItem {
public:
    static MenuItemLabel* create(Node* label, const Callback& callback);
    Node* getLabel() const { return label; }
    void setLabel(Node* label);
    void selected() override;
    void unselected() override;
    void update(float dt) override;

protected:
    bool initWithLabel(Node* label, const Callback& callback);
    Node* label = nullptr;
    float originalScale = 1;
};

class Menu : public Layer {
public:
    static Menu* create();
    static Menu* createWithArray(const std::vector<MenuItem*>& items);
    bool init() override;
    void setEnabled(bool e) { enabled = e; }
    bool isEnabled() const { return enabled; }
    void onEnter() override;
    void onExit() override;

private:
    MenuItem* itemForTouch(const Vec2& worldPoint) const;
    bool onTouchBegan(Touch* touch);
    void onTouchMoved(Touch* touch);
    void onTouchEnded(Touch* touch);
    void onTouchCancelled(Touch* touch);
    bool enabled = true;
    MenuItem* selectedItem = nullptr;
    EventListenerTouchOneByOne* listener = nullptr;
};

} // namespace eng
