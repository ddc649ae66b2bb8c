#include "host/KeyboardShortcuts.h"

#include <string>

#include "engine/Director.h"
#include "engine/EventDispatcher.h"

#include "dialogs/DialogParts.h"
#include "dialogs/OpenDialogs.h"
#include "host/DeskControls.h"
#include "host/GameHost.h"
#include "game/GameLayer.h"
#include "model/GameConfig.h"

namespace {

// Touch ids no mouse or finger uses; each tap takes the next one, since an ended touch keeps
// its id until the frame after its end.
constexpr int FIRST_KEY_TOUCH_ID = 1000;
constexpr int KEY_TOUCH_IDS = 1000;

// Dialogs whose standard frame carries a close button.
bool hasCloseButton(const std::string& dialog) {
    return dialog == "PopupMenu" || dialog == "PopupMore" || dialog == "PopupHelp" ||
           dialog == "PopupWinLose";
}

} // namespace

eng::Vec2 KeyboardShortcuts::playPausePoint(int screenType) {
    return screenType == 1 ? eng::Vec2(1648, 1220) : eng::Vec2(1860, 1220);
}

eng::Vec2 KeyboardShortcuts::nextLevelPoint(int screenType) {
    return screenType == 1 ? eng::Vec2(1455, 1220) : eng::Vec2(1565, 1220);
}

eng::Vec2 KeyboardShortcuts::palettePoint(int screenType, int type) {
    static const eng::Vec2 WIDE[6] = {{1430, 330}, {1620, 330}, {1816, 330},
                                      {1430, 135}, {1620, 135}, {1816, 135}};
    static const eng::Vec2 NARROW[6] = {{1410, 526}, {1603, 526}, {1410, 330},
                                        {1603, 330}, {1410, 135}, {1603, 135}};
    return screenType == 1 ? NARROW[type] : WIDE[type];
}

eng::Vec2 KeyboardShortcuts::dialogClosePoint() {
    return eng::Vec2(90, 90) + dialogs::CLOSE_POSITION;
}

void KeyboardShortcuts::tap(const eng::Vec2& designPoint) {
    eng::Vec2 screen = host.designToScreen(designPoint);
    eng::EventDispatcher& dispatcher = eng::Director::getInstance()->getEventDispatcher();
    int id = FIRST_KEY_TOUCH_ID + nextTouch;
    nextTouch = (nextTouch + 1) % KEY_TOUCH_IDS;
    dispatcher.dispatchTouchBegan(id, screen);
    dispatcher.dispatchTouchEnded(id, screen);
}

void KeyboardShortcuts::escape() {
    GameLayer* layer = host.getGameLayer();
    if (layer == nullptr) {
        return;
    }
    std::vector<std::string> dialogs = openDialogNames(layer);
    if (!dialogs.empty()) {
        if (hasCloseButton(dialogs.back())) {
            tap(dialogClosePoint());
        }
        return;
    }
    if (!GameConfig::getInstance()->isPause()) {
        tap(playPausePoint(GameConfig::getInstance()->getScreenType()));
    }
}

void KeyboardShortcuts::onKey(eng::HostKey key) {
    if (key == eng::HostKey::F11) {
        fullscreen = !fullscreen;
        host.getBackend().setFullscreen(fullscreen);
        return;
    }
    if (key == eng::HostKey::F) {
        controls.cycleSpeed();
        return;
    }
    // The buttons exist once the game screen is up.
    if (host.getGameLayer() == nullptr) {
        return;
    }
    int screenType = GameConfig::getInstance()->getScreenType();
    switch (key) {
    case eng::HostKey::SPACE:
        tap(playPausePoint(screenType));
        break;
    case eng::HostKey::N:
        tap(nextLevelPoint(screenType));
        break;
    case eng::HostKey::DIGIT1:
    case eng::HostKey::DIGIT2:
    case eng::HostKey::DIGIT3:
    case eng::HostKey::DIGIT4:
    case eng::HostKey::DIGIT5:
    case eng::HostKey::DIGIT6:
        tap(palettePoint(screenType, static_cast<int>(key) - static_cast<int>(eng::HostKey::DIGIT1)));
        break;
    case eng::HostKey::ESCAPE:
        escape();
        break;
    case eng::HostKey::R:
        controls.toggleRoutes();
        break;
    default:
        break;
    }
}
