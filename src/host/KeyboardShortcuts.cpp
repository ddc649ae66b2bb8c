#include "host/KeyboardShortcuts.h"

#include <string>

#include "engine/Director.h"
#include "engine/EventDispatcher.h"

#include "dialogs/DialogParts.h"
#include "dialogs/Dialog.h"
#include "host/DeskControls.h"
#include "host/GameHost.h"
#include "game/GameLayer.h"
#include "model/GameConfig.h"
#include "model/TowerKind.h"

namespace {

// Touch ids no mouse or finger uses; each tap takes the next one, since an ended touch keeps
// its id until the frame after its end.
constexpr int FIRST_KEY_TOUCH_ID = 1000;
// Gives ids 1000 to 1999, after which tap() starts again at 1000.
constexpr int KEY_TOUCH_IDS = 1000;

// Where a node of the game screen stands, in the game layer's design units.
eng::Vec2 placeOn(const GameLayer& layer, const eng::Node& node) {
    return layer.convertToNodeSpace(node.getParent()->convertToWorldSpace(node.getPosition()));
}

} // namespace

eng::Vec2 KeyboardShortcuts::playPausePoint(const GameLayer& layer) {
    return placeOn(layer, *layer.getBtnPlay()); // the Pause button stands on the same spot
}

eng::Vec2 KeyboardShortcuts::nextLevelPoint(const GameLayer& layer) {
    return placeOn(layer, *layer.getBtnNextLevel());
}

eng::Vec2 KeyboardShortcuts::palettePoint(const GameLayer& layer, int type) {
    const eng::Rect& tile = layer.getWeaponRect(type);
    return tile.origin + eng::Vec2(tile.size.width, tile.size.height) * 0.5f;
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
    if (Dialog* top = layer->getTopDialog()) {
        top->escape();
        return;
    }
    if (!GameConfig::getInstance()->isPause()) {
        tap(playPausePoint(*layer));
    }
}

void KeyboardShortcuts::onKey(eng::HostKey key) {
    if (key == eng::HostKey::F11) {
        host.setFullscreen(!host.isFullscreen());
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
    const GameLayer& layer = *host.getGameLayer();
    switch (key) {
    case eng::HostKey::SPACE:
        tap(playPausePoint(layer));
        break;
    case eng::HostKey::N:
        tap(nextLevelPoint(layer));
        break;
    case eng::HostKey::DIGIT1:
    case eng::HostKey::DIGIT2:
    case eng::HostKey::DIGIT3:
    case eng::HostKey::DIGIT4:
    case eng::HostKey::DIGIT5:
    case eng::HostKey::DIGIT6: {
        const int type = static_cast<int>(key) - static_cast<int>(eng::HostKey::DIGIT1);
        if (TowerKind::isType(type)) {
            tap(palettePoint(layer, type));
        }
        break;
    }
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
