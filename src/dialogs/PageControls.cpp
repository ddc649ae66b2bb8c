/*
 * Builds a back and a next group on a dialog's background and switches each group on or off as a
 * whole. build comes first, since the show and hide methods work on the nodes it stores. The page
 * number stays with the dialog, which can pass it to keepInRange before choosing what to show.
 */
#include "dialogs/PageControls.h"

#include "engine/Label.h"
#include "engine/MenuItemSprite.h"
#include "engine/Sprite.h"

#include "dialogs/DialogParts.h"
#include "widgets/Widgets.h"

namespace dialogs {

void PageControls::build(eng::Node* background, const eng::MenuItem::Callback& onBack,
                         const eng::MenuItem::Callback& onNext, eng::MenuItem* closeButton) {
    backButton = makeButton("popup/button_green_normal.png", "popup/button_green_active.png", "", onBack,
                            LEFT_BUTTON_POSITION);
    nextButton = makeButton("popup/button_orange_normal.png", "popup/button_orange_active.png", "", onNext,
                            RIGHT_BUTTON_POSITION);
    addButtonMenu(background, {backButton, nextButton, closeButton});

    // A missing frame still gives an empty sprite, so the next arrow can be rotated without a null
    // check.
    backArrow = addFrameSprite(background, "popup/icon_back_weapon.png", BACK_ARROW_POSITION);
    nextArrow = addFrameSprite(background, "popup/icon_back_weapon.png", NEXT_ARROW_POSITION);
    nextArrow->setRotation(180); // the same picture, pointing the other way
    backCaption = widgets::addLabel(background, "", widgets::BOLD_FONT, 42, BACK_CAPTION_POSITION);
    nextCaption = widgets::addLabel(background, "", widgets::BOLD_FONT, 42, NEXT_CAPTION_POSITION);
}

void PageControls::showBack(const std::string& text) {
    widgets::setShown(backButton, true);
    widgets::setShown(backArrow, true);
    widgets::setShown(backCaption, true);
    widgets::setText(backCaption, text);
}

void PageControls::hideBack() {
    widgets::setShown(backButton, false);
    widgets::setShown(backArrow, false);
    widgets::setShown(backCaption, false);
}

void PageControls::showNext(const std::string& text, bool withArrow) {
    widgets::setShown(nextButton, true);
    // The arrow is set either way, so one hidden by an earlier page comes back when withArrow is
    // true again.
    widgets::setShown(nextArrow, withArrow);
    widgets::setShown(nextCaption, true);
    widgets::setText(nextCaption, text);
}

void PageControls::hideNext() {
    widgets::setShown(nextButton, false);
    widgets::setShown(nextArrow, false);
    widgets::setShown(nextCaption, false);
}

// With a range of 1..4, page 5 becomes 4 and the result is false, which tells the caller that the
// number was corrected.
bool PageControls::keepInRange(int& page, int first, int last) {
    if (page < first) {
        page = first;
        return false;
    }
    if (page > last) {
        page = last;
        return false;
    }
    return true;
}

} // namespace dialogs
