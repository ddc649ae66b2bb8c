#pragma once
// A tick box with a caption: the icon and the caption both toggle it, and the new state goes to
// the owner's callback (the pause menu stores it). The box itself plays no sound. The widget's
// origin is the icon's centre; the caption starts 100 units to its right.

#include <functional>
#include <string>

#include "engine/Node.h"

namespace eng {
class Label;
class MenuItem;
class MenuItemSprite;
class Sprite;
} // namespace eng

class CheckBox : public eng::Node {
  public:
    using Callback = std::function<void(bool checked)>;

    // None when set-up fails. A caption whose font is missing is left out; the icon still works.
    static CheckBox* create(const std::string& text, bool checked, const Callback& callback);

    // Tap handlers of the icon and of the caption; both flip the state, update the icon and call
    // the callback with the new state.
    void menuIconCallback(eng::Ref* sender);
    void menuLabelCallback(eng::Ref* sender);

    bool isChecked() const { return checked; }
    const std::string& getText() const { return text; }
    eng::MenuItemSprite* getIcon() const { return icon; }
    eng::MenuItem* getCaptionItem() const { return captionItem; }

  private:
    CheckBox(const std::string& text, bool checked, const Callback& callback);
    bool init() override;
    void toggle();
    static const char* iconFrame(bool checked);

    std::string text;
    bool checked = true;
    Callback callback;
    eng::Sprite* iconNormal = nullptr;    // owned by the scene graph
    eng::Sprite* iconPressed = nullptr;   // owned by the scene graph
    eng::MenuItemSprite* icon = nullptr;  // owned by the scene graph
    eng::MenuItem* captionItem = nullptr; // owned by the scene graph; none without the font
};
