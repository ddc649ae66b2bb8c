#pragma once
// The back and next controls of a paged dialog (the help pages, the tower guide): a button, an
// arrow and a caption on each side of the framed background, at the fixed points both share. The
// dialog keeps its page and decides what each side shows; the nodes belong to the background.

#include <string>

#include "engine/Menu.h"

namespace eng {
class Label;
class MenuItemSprite;
class Sprite;
} // namespace eng

namespace dialogs {

class PageControls {
  public:
    // Makes the two buttons, puts them with closeButton into one menu on background, then adds the
    // arrows and the captions above it. A caption whose font is missing is left out (null).
    void build(eng::Node* background, const eng::MenuItem::Callback& onBack,
               const eng::MenuItem::Callback& onNext, eng::MenuItem* closeButton);

    // Shows the back button, arrow and caption, the caption reading text.
    void showBack(const std::string& text);
    void hideBack();
    // Shows the next button and caption (reading text) and, when withArrow, the arrow; without
    // it the arrow is hidden.
    void showNext(const std::string& text, bool withArrow = true);
    void hideNext();

    // Puts page back into first..last; true when it was in range already.
    [[nodiscard]] static bool keepInRange(int& page, int first, int last);

    eng::MenuItemSprite* getBackButton() const { return backButton; }
    eng::MenuItemSprite* getNextButton() const { return nextButton; }
    eng::Sprite* getBackArrow() const { return backArrow; }
    eng::Sprite* getNextArrow() const { return nextArrow; }
    eng::Label* getBackCaption() const { return backCaption; }
    eng::Label* getNextCaption() const { return nextCaption; }

  private:
    // Owned by the scene graph.
    eng::MenuItemSprite* backButton = nullptr;
    eng::MenuItemSprite* nextButton = nullptr;
    eng::Sprite* backArrow = nullptr;
    eng::Sprite* nextArrow = nullptr;
    eng::Label* backCaption = nullptr;
    eng::Label* nextCaption = nullptr;
};

} // namespace dialogs
