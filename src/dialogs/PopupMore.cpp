/*
 * Builds a modal guide layer once and then rewrites its nodes in place as the page changes. init
 * creates the frame, buttons and empty labels, and updateWeaponInfo fills them from the TowerKind
 * row that index selects. The back and next callbacks only move index and call updateWeaponInfo
 * again. Closing takes one of two paths chosen by wasPaused: an immediate finish that reports
 * true, or a countdown that update advances until it finishes with false.
 */
#include "dialogs/PopupMore.h"

#include "engine/Create.h"
#include "engine/Label.h"
#include "engine/Sprite.h"
#include "engine/StringUtils.h"

#include "dialogs/DialogParts.h"
#include "model/TowerKind.h"
#include "widgets/Widgets.h"

const std::string& PopupMore::getName(int i) {
    return TowerKind::of(i).guideName;
}
const std::string& PopupMore::getDescription(int i) {
    return TowerKind::of(i).guideDescription;
}
const std::string& PopupMore::getUpgradeNote(int i) {
    return TowerKind::of(i).guideNote;
}

PopupMore* PopupMore::create(int index, bool wasPaused, const CloseCallback& callback) {
    return eng::createInitialised(new PopupMore(index, wasPaused, callback), &PopupMore::init);
}

PopupMore::PopupMore(int firstIndex, bool paused, const CloseCallback& callback)
    : index(firstIndex), wasPaused(paused), closeCallback(callback) {}

bool PopupMore::init() {
    if (!eng::Layer::init()) {
        return false;
    }
    setName("PopupMore");
    dialogs::blockTouches(this);
    // Without the scheduled update the countdown would never advance; until closing starts it,
    // each step returns false and update does nothing.
    scheduleUpdate();
    countdown.attach(this);
    background = dialogs::addBackground(this, "popup/popup_bg.dat");

    title = widgets::addLabel(background, "", widgets::BOLD_FONT, 60, dialogs::TITLE_POSITION);
    dialogs::addFrameSprite(background, "weapon_bg_big.png", {587, 740});
    picture = dialogs::addFrameSprite(background, "weapon1_big.png", {587, 740});

    closeButton = dialogs::makeButton(
        "popup/icon_x.png", "popup/icon_x.png", "", [this](eng::Ref* s) { menuCloseCallback(s); },
        dialogs::CLOSE_POSITION);
    pages.build(
        background, [this](eng::Ref* s) { menuBackCallback(s); },
        [this](eng::Ref* s) { menuNextCallback(s); }, closeButton);
    description = widgets::addLabel(background, "", widgets::BOLD_FONT, 42, {80, 575}, dialogs::BLACK_TEXT);
    if (description != nullptr) {
        description->setAnchorPoint({0, 0.5f});
    }
    upgradeNote =
        widgets::addLabel(background, "", widgets::REGULAR_FONT, 42, {80, 490}, dialogs::BLACK_TEXT);
    if (upgradeNote != nullptr) {
        upgradeNote->setAnchorPoint({0, 1}); // several lines grow downwards
    }

    // Has to come last: it writes to the title, picture, page controls and both texts created
    // above.
    updateWeaponInfo();
    return true;
}

void PopupMore::updateWeaponInfo() {
    // Stepping past an end stops here. With pages 0 to 5, a next press on page 5 makes index 6,
    // which is set back to 5, and the nodes still show page 5.
    if (!dialogs::PageControls::keepInRange(index, 0, PAGES - 1)) {
        return;
    }
    if (index == 0) {
        pages.hideBack();
    } else {
        // The page buttons carry the neighbours' names: page 2 offers the names of pages 1 and 3.
        pages.showBack(getName(index - 1));
    }
    if (index == PAGES - 1) {
        pages.hideNext();
    } else {
        pages.showNext(getName(index + 1));
    }
    widgets::setText(title, getName(index));
    widgets::setText(description, getDescription(index));
    widgets::setText(upgradeNote, getUpgradeNote(index));
    picture->setSpriteFrame(TowerKind::of(index).bigFrame);
}

void PopupMore::menuBackCallback(eng::Ref* /*sender*/) {
    dialogs::playClick();
    --index;
    updateWeaponInfo();
}

void PopupMore::menuNextCallback(eng::Ref* /*sender*/) {
    dialogs::playClick();
    ++index;
    updateWeaponInfo();
}

void PopupMore::menuCloseCallback(eng::Ref* /*sender*/) {
    dialogs::playClick();
    if (wasPaused) {
        // The callback is copied to a local because finish removes this dialog and its members.
        // The lambda refers to that local, so it is valid only until this function returns.
        CloseCallback notify = closeCallback;
        dialogs::finish(this, [&notify] {
            if (notify) {
                notify(true);
            }
        });
        return;
    }
    // Nothing is reported yet; update does that once 3.99 s has dropped below 1 s, about 2.99 s
    // from now. A further call during the count leaves it running as it is.
    countdown.start(background);
}

void PopupMore::update(float dt) {
    if (!countdown.step(dt)) {
        return;
    }
    CloseCallback notify = closeCallback;
    dialogs::finish(this, [&notify] {
        if (notify) {
            notify(false);
        }
    });
}

bool PopupMore::canClose() const {
    // The countdown hides the frame, close button and all.
    return widgets::isShown(background);
}
