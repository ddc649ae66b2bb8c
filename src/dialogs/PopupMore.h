#pragma once
// The tower guide: one page per base tower (in catalogue order) with its big picture, name, what
// it does and what it upgrades into. The game layer pauses the play before opening it; closing
// resumes through the countdown, unless the game was paused already, when it closes at once and
// the game stays paused.

#include <functional>
#include <string>

#include "engine/Scene.h"

#include "dialogs/Dialog.h"

#include "dialogs/PageControls.h"
#include "dialogs/ResumeCountdown.h"
#include "model/TowerKind.h"

namespace eng {
class Label;
class MenuItemSprite;
class Sprite;
} // namespace eng

class PopupMore : public DialogLayer<eng::Layer> {
  public:
    // Receives true when the game was paused before the guide opened (it stays paused), false when
    // the countdown has run out and the play resumes.
    using CloseCallback = std::function<void(bool stayPaused)>;
    static constexpr int PAGES = TowerKind::TYPES; // one per tower type

    // index: the tower kind shown first (0 to 5). None when set-up fails.
    static PopupMore* create(int index, bool wasPaused, const CloseCallback& callback);

    // Brings every page-dependent node in line with the page index. An index below 0 or above 5
    // is put back in range and nothing else happens.
    void updateWeaponInfo();

    void menuBackCallback(eng::Ref* sender);
    void menuNextCallback(eng::Ref* sender);
    void menuCloseCallback(eng::Ref* sender);
    void update(float dt) override;

    // The page texts, by page index 0 to 5 (the tower type's row in TowerKind).
    static const std::string& getName(int index);
    static const std::string& getDescription(int index);
    static const std::string& getUpgradeNote(int index);

    int getIndex() const { return index; }
    const ResumeCountdown& getCountdown() const { return countdown; }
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
    eng::Label* getDescriptionLabel() const { return description; }
    eng::Label* getUpgradeNoteLabel() const { return upgradeNote; }

  private:
    PopupMore(int index, bool wasPaused, const CloseCallback& callback);
    bool init() override;

    int index = 0;
    bool wasPaused = false;
    CloseCallback closeCallback;
    ResumeCountdown countdown;
    // Owned by the scene graph; a label is none when its font is missing.
    eng::Sprite* background = nullptr;
    eng::Sprite* picture = nullptr;
    eng::MenuItemSprite* closeButton = nullptr;
    eng::Label* title = nullptr;
    dialogs::PageControls pages;
    eng::Label* description = nullptr;
    eng::Label* upgradeNote = nullptr;
};
