/*
 * Shows one help picture at a time and walks through them with the page controls. Both paging
 * callbacks change page and leave the rest to updateHelpInfo, which sets the captions, title and
 * picture from it. Reaching the last page stores the flag that init reads the next time to decide
 * whether the close button shows at once.
 */
#include "dialogs/PopupHelp.h"

#include "engine/Create.h"
#include "engine/Label.h"
#include "engine/StringUtils.h"
#include "engine/Sprite.h"
#include "engine/TextureCache.h"
#include "engine/UserDefault.h"

#include "dialogs/DialogParts.h"
#include "widgets/Widgets.h"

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

    title = widgets::addLabel(background, "", widgets::BOLD_FONT, 60, dialogs::TITLE_POSITION);
    picture = eng::Sprite::create(pictureFile(1));
    if (picture == nullptr) {
        picture = eng::Sprite::create(); // a missing picture leaves the page empty
    }
    picture->setPosition(587, 540);
    background->addChild(picture);

    closeButton = dialogs::makeButton(
        "popup/icon_x.png", "popup/icon_x.png", "", [this](eng::Ref* s) { menuCloseCallback(s); },
        dialogs::CLOSE_POSITION);
    widgets::setShown(closeButton, eng::UserDefault::getInstance().getBoolForKey("readhelp", false));
    pages.build(
        background, [this](eng::Ref* s) { menuBackCallback(s); },
        [this](eng::Ref* s) { menuNextCallback(s); }, closeButton);

    updateHelpInfo();
    return true;
}

void PopupHelp::updateHelpInfo() {
    if (!dialogs::PageControls::keepInRange(page, 1, pageCount)) {
        return;
    }
    if (page == 1) {
        pages.hideBack();
    } else {
        // Captions name the page they lead to: on page 3 of 4, back reads "Part 2/4" and next
        // "Part 4/4".
        pages.showBack(eng::format("Part %d/%d", page - 1, pageCount));
    }

    if (page == pageCount) {
        // The next button stays, without its arrow, and now closes the dialog like the close button.
        pages.showNext("       Close", false);
        widgets::setShown(closeButton, true);
        eng::UserDefault::getInstance().setBoolForKey("readhelp", true);
    } else {
        pages.showNext(eng::format("Part %d/%d", page + 1, pageCount));
    }

    widgets::setText(title, eng::format("Help (Part %d)", page));
    picture->setTexture(eng::TextureCache::getInstance().addImage(pictureFile(page)));
}

void PopupHelp::menuBackCallback(eng::Ref* /*sender*/) {
    dialogs::playClick();
    // Page 0 would be set back to 1 with nothing redrawn, which fits because the nodes still show
    // page 1.
    --page;
    updateHelpInfo();
}

void PopupHelp::menuNextCallback(eng::Ref* /*sender*/) {
    dialogs::playClick();
    ++page;
    // From page 4 of 4 the step gives 5, which must be caught here: updateHelpInfo would only set
    // it back to 4.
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

// The visibility of the button decides whether the dialog may be left, so Escape waits for the
// last page too on a first run.
bool PopupHelp::canClose() const {
    return widgets::isShown(closeButton);
}
