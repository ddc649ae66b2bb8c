#include "dialogs/PopupHelp.h"

#include "engine/Create.h"
#include "engine/Label.h"
#include "engine/StringUtils.h"
#include "engine/Sprite.h"
#include "engine/TextureCache.h"
#include "engine/UserDefault.h"

#include "dialogs/DialogParts.h"

namespace {
std::string pictureFile(int page) {
    return eng::format("img_help_%d.png", page);
}
} // namespace

PopupHelp* PopupHelp::create() {
    return eng::createInitialised(new PopupHelp(), &PopupHelp::init);
}

bool PopupHelp::init() {
    if (!eng::Layer::init()) {
        return false;
    }
    setName("PopupHelp");
    dialogs::blockTouches(this);
    background = dialogs::addBackground(this, "popup/popup_bg.dat");

    using dialogs::BOLD_FONT;
    title = dialogs::addLabel(background, "", BOLD_FONT, 60, dialogs::TITLE_POSITION);
    picture = eng::Sprite::create(pictureFile(1));
    if (picture == nullptr) {
        picture = eng::Sprite::create(); // a missing picture leaves the page empty
    }
    picture->setPosition(587, 540);
    background->addChild(picture);

    backButton = dialogs::makeButton(
        "popup/button_green_normal.png", "popup/button_green_active.png", "",
        [this](eng::Ref* s) { menuBackCallback(s); }, dialogs::LEFT_BUTTON_POSITION);
    nextButton = dialogs::makeButton(
        "popup/button_orange_normal.png", "popup/button_orange_active.png", "",
        [this](eng::Ref* s) { menuNextCallback(s); }, dialogs::RIGHT_BUTTON_POSITION);
    closeButton = dialogs::makeButton(
        "popup/icon_x.png", "popup/icon_x.png", "", [this](eng::Ref* s) { menuCloseCallback(s); },
        dialogs::CLOSE_POSITION);
    dialogs::setShown(closeButton, eng::UserDefault::getInstance().getBoolForKey("readhelp", false));
    dialogs::addButtonMenu(background, {backButton, nextButton, closeButton});

    backArrow =
        dialogs::addFrameSprite(background, "popup/icon_back_weapon.png", dialogs::BACK_ARROW_POSITION);
    nextArrow =
        dialogs::addFrameSprite(background, "popup/icon_back_weapon.png", dialogs::NEXT_ARROW_POSITION);
    nextArrow->setRotation(180);
    backCaption = dialogs::addLabel(background, "", BOLD_FONT, 42, dialogs::BACK_CAPTION_POSITION);
    nextCaption = dialogs::addLabel(background, "", BOLD_FONT, 42, dialogs::NEXT_CAPTION_POSITION);

    updateHelpInfo();
    return true;
}

void PopupHelp::updateHelpInfo() {
    if (page <= 0) {
        page = 1;
        return;
    }
    if (page > pageCount) {
        page = pageCount;
        return;
    }
    const bool first = page == 1;
    dialogs::setShown(backButton, !first);
    dialogs::setShown(backArrow, !first);
    dialogs::setShown(backCaption, !first);
    if (!first) {
        dialogs::setText(backCaption, eng::format("Part %d/%d", page - 1, pageCount));
    }

    if (page == pageCount) {
        // The next button stays and now closes the dialog like the close button.
        dialogs::setShown(nextArrow, false);
        dialogs::setShown(nextButton, true);
        dialogs::setShown(nextCaption, true);
        dialogs::setText(nextCaption, "       Close");
        dialogs::setShown(closeButton, true);
        eng::UserDefault::getInstance().setBoolForKey("readhelp", true);
    } else {
        dialogs::setShown(nextButton, true);
        dialogs::setShown(nextArrow, true);
        dialogs::setShown(nextCaption, true);
        dialogs::setText(nextCaption, eng::format("Part %d/%d", page + 1, pageCount));
    }

    dialogs::setText(title, eng::format("Help (Part %d)", page));
    picture->setTexture(eng::TextureCache::getInstance().addImage(pictureFile(page)));
}

void PopupHelp::menuBackCallback(eng::Ref* /*sender*/) {
    dialogs::playClick();
    --page;
    updateHelpInfo();
}

void PopupHelp::menuNextCallback(eng::Ref* /*sender*/) {
    dialogs::playClick();
    ++page;
    if (page > pageCount) {
        dialogs::finish(this, nullptr);
        return;
    }
    updateHelpInfo();
}

void PopupHelp::menuCloseCallback(eng::Ref* /*sender*/) {
    dialogs::playClick();
    dialogs::finish(this, nullptr);
}
