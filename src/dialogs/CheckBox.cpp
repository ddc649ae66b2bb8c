/*
 * A tick box whose icon and caption are two items of one menu, both leading to the same toggle.
 * The icon is built from two sprites, normal and pressed, that show the same frame, so the picture
 * depends on the state and not on the finger. A toggle flips the state, swaps both frames and only
 * then tells the owner.
 */
#include "dialogs/CheckBox.h"

#include "engine/Create.h"
#include "engine/Label.h"
#include "engine/MenuItemSprite.h"
#include "engine/Sprite.h"

#include "dialogs/DialogParts.h"
#include "dialogs/MenuItemLabelNoZoom.h"
#include "widgets/Widgets.h"

CheckBox* CheckBox::create(const std::string& text, bool checked, const Callback& callback) {
    return eng::createInitialised(new CheckBox(text, checked, callback), &CheckBox::init);
}

CheckBox::CheckBox(const std::string& caption, bool on, const Callback& onChange)
    : text(caption), checked(on), callback(onChange) {}

const char* CheckBox::iconFrame(bool on) {
    return on ? "popup/icon_checked.png" : "popup/icon_nocheck.png";
}

bool CheckBox::init() {
    if (!eng::Node::init()) {
        return false;
    }
    iconNormal = dialogs::frameSprite(iconFrame(checked));
    iconPressed = dialogs::frameSprite(iconFrame(checked));
    icon = eng::MenuItemSprite::create(iconNormal, iconPressed,
                                       [this](eng::Ref* sender) { menuIconCallback(sender); });
    if (icon == nullptr) {
        return false;
    }
    icon->setPosition(0, 0);

    if (eng::Label* caption = eng::Label::createWithTTF(text, widgets::REGULAR_FONT, 45)) {
        caption->setTextColor(dialogs::BLACK_TEXT);
        captionItem =
            MenuItemLabelNoZoom::create(caption, [this](eng::Ref* sender) { menuLabelCallback(sender); });
        if (captionItem != nullptr) {
            // Anchored at the middle of its left edge, so a longer text grows to the right and
            // stays level with the icon.
            captionItem->setAnchorPoint({0, 0.5f});
            captionItem->setPosition(100, 0);
        }
    }
    // captionItem may still be null here; addButtonMenu skips null items, so the icon alone makes
    // a valid menu.
    return dialogs::addButtonMenu(this, {icon, captionItem}) != nullptr;
}

void CheckBox::menuIconCallback(eng::Ref* /*sender*/) {
    toggle();
}

void CheckBox::menuLabelCallback(eng::Ref* /*sender*/) {
    toggle();
}

void CheckBox::toggle() {
    checked = !checked;
    iconNormal->setSpriteFrame(iconFrame(checked));
    iconPressed->setSpriteFrame(iconFrame(checked));
    if (callback) {
        // The owner may replace this box from the callback: nothing of it is used afterwards.
        Callback notify = callback;
        // The call goes through the local copy, so the function stays alive while it runs even if
        // the member is destroyed with the box.
        notify(checked);
    }
}
