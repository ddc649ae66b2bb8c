#pragma once
// The help pages: four pictures that carry the help texts, paged with back and next. On the first
// run (the stored flag "readhelp" absent or false) the player must page to the end: the close
// button appears only on the last page, which also stores "readhelp". Calls no one back.

#include "engine/Scene.h"

#include "dialogs/Dialog.h"

#include "dialogs/PageControls.h"

namespace eng {
class Label;
class MenuItemSprite;
class Sprite;
} // namespace eng

class PopupHelp : public DialogLayer<eng::Layer> {
  public:
    // None when set-up fails. The caller adds it and places it at (90, 90).
    static PopupHelp* create();

    // Brings the page-dependent nodes in line with the page. A page below 1 or above the count is
    // put back in range and nothing else happens.
    void updateHelpInfo();

    void menuBackCallback(eng::Ref* sender);
    // Past the last page the dialog removes itself.
    void menuNextCallback(eng::Ref* sender);
    void menuCloseCallback(eng::Ref* sender);

    int getPage() const { return page; }
    int getPageCount() const { return pageCount; }
    eng::Sprite* getBackground() const override { return background; }
    bool canClose() const override;
    void close() override { menuCloseCallback(nullptr); }
    eng::Sprite* getPicture() const { return picture; }
    eng::MenuItemSprite* getBackButton() const { return pages.getBackButton(); }
    eng::MenuItemSprite* getNextButton() const { return pages.getNextButton(); }
    eng::MenuItemSprite* getCloseButton() const { return closeButton; }
    eng::Sprite* getBackArrow() const { return pages.getBackArrow(); }
    eng::Sprite* getNextArrow() const { return pages.getNextArrow(); }
    eng::Label* getTitle() const { return title; }
    eng::Label* getBackCaption() const { return pages.getBackCaption(); }
    eng::Label* getNextCaption() const { return pages.getNextCaption(); }

  private:
    PopupHelp() = default;
    bool init() override;

    int pageCount = 4;
    int page = 1; // 1-based
    // Owned by the scene graph; a label is none when its font is missing.
    eng::Sprite* background = nullptr;
    eng::Sprite* picture = nullptr;
    eng::MenuItemSprite* closeButton = nullptr;
    eng::Label* title = nullptr;
    dialogs::PageControls pages;
};
