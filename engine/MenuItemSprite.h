#pragma once
// An image button for a Menu.

#include "engine/MenuItem.h"

namespace eng {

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
    bool initWithImages(Node* normalImage, Node* selectedImage, Node* disabledImage,
                        const Callback& callback);
    void updateImagesVisibility();
    void replaceImage(Node*& slot, Node* image);
    Node* normalImage = nullptr;   // child
    Node* selectedImage = nullptr; // child
    Node* disabledImage = nullptr; // child
};

} // namespace eng
