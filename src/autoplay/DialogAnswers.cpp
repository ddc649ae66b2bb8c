/*
 * Turns an open dialog into at most one tap. The buttons that can be pressed are gathered from the
 * dialog's node tree, and the one to tap is chosen by the dialog's class, mostly by where the
 * buttons' centres lie in world space, with y growing upwards. answerDialog returns true just when
 * it has tapped; false means nothing was pressed. Its win/lose and mode branches also change the
 * player's own state, clearing finished and wantAnotherGame and building a new plan once their tap
 * starts another game.
 */
#include <algorithm>

#include "app/GameScene.h"
#include "autoplay/AutoPlayer.h"
#include "autoplay/PlayerRules.h"
#include "dialogs/Dialog.h"
#include "dialogs/PopupChooseMode.h"
#include "dialogs/PopupHelp.h"
#include "dialogs/PopupMenu.h"
#include "dialogs/PopupQuit.h"
#include "dialogs/PopupWinLose.h"
#include "engine/Director.h"
#include "engine/Menu.h"
#include "engine/MenuItem.h"
#include "engine/MenuItemSprite.h"
#include "engine/Scene.h"
#include "game/GameLayer.h"

// Dialog answering: finding the game screen and the dialogs open over it, and the button each
// one is answered with. The only file of the player that knows the dialog classes.

using namespace player;

// A node's own flag says nothing about its ancestors, so the whole parent chain is walked. A null
// node counts as shown, so callers test for null first.
bool player::shownAllTheWayUp(const eng::Node* node) {
    for (const eng::Node* n = node; n != nullptr; n = n->getParent()) {
        if (!n->isVisible()) {
            return false;
        }
    }
    return true;
}

namespace {

// Walks the tree depth first, and a hidden node cuts off everything below it. menuEnabled carries
// the state of the nearest menu above; a nested menu replaces it rather than combining with it.
void collectItems(const eng::Node* node, bool menuEnabled, std::vector<eng::MenuItem*>& out) {
    if (!node->isVisible()) {
        return;
    }
    if (const auto* menu = dynamic_cast<const eng::Menu*>(node)) {
        menuEnabled = menu->isEnabled();
    }
    for (eng::Node* child : node->getChildren()) {
        if (auto* item = dynamic_cast<eng::MenuItem*>(child)) {
            // An item counts only as a direct child of a menu.
            if (menuEnabled && item->isVisible() && item->isEnabled() &&
                dynamic_cast<const eng::Menu*>(node) != nullptr) {
                out.push_back(item);
            }
        }
        collectItems(child, menuEnabled, out);
    }
}

} // namespace

GameLayer* AutoPlayer::findGameLayer() {
    eng::Scene* scene = eng::Director::getInstance()->getRunningScene();
    if (scene == nullptr) {
        return nullptr;
    }
    // The cast of a null child is null too, so one test covers both a missing child and one of
    // another type.
    auto* gameScene = dynamic_cast<GameScene*>(scene->getChildByName("gamelayer"));
    if (gameScene == nullptr) {
        return nullptr;
    }
    return dynamic_cast<GameLayer*>(gameScene->getGameLayer());
}

std::vector<eng::Node*> AutoPlayer::openDialogs(const GameLayer* layer) {
    std::vector<eng::Node*> dialogs;
    for (Dialog* dialog : DialogStack::over(layer)) {
        dialogs.push_back(dialog->getNode());
    }
    return dialogs;
}

std::vector<eng::MenuItem*> AutoPlayer::menuItemsOf(const eng::Node* node) {
    std::vector<eng::MenuItem*> items;
    // collectItems looks only downwards, so the ancestors are checked here.
    if (node != nullptr && shownAllTheWayUp(node)) {
        collectItems(node, true, items);
    }
    return items;
}

// The item's box is in its parent's space: origin (10, 20) and size 40 x 30 give (30, 35), which
// the parent then converts.
eng::Vec2 AutoPlayer::itemCentre(const eng::MenuItem* item) {
    const eng::Rect box = item->rect();
    const eng::Vec2 centre(box.origin.x + box.size.width / 2, box.origin.y + box.size.height / 2);
    const eng::Node* parent = item->getParent();
    return parent != nullptr ? parent->convertToWorldSpace(centre) : centre;
}

bool AutoPlayer::answerDialog(eng::Node* dialog) {
    std::vector<eng::MenuItem*> items = menuItemsOf(dialog);
    auto byX = [](const eng::MenuItem* a, const eng::MenuItem* b) {
        return itemCentre(a).x < itemCentre(b).x;
    };
    auto byY = [](const eng::MenuItem* a, const eng::MenuItem* b) {
        return itemCentre(a).y < itemCentre(b).y;
    };

    if (auto* popup = dynamic_cast<PopupWinLose*>(dialog)) {
        // Recorded once per game, even if the dialog is answered again or no other game is wanted.
        if (!finished) {
            finished = true;
            result.result = popup->isWin() ? "win" : "lose";
            result.mode = popup->getMode();
            result.score = popup->getScore();
            GameLayer* layer = findGameLayer();
            result.level = GameView(layer).level();
            result.lives = std::max(0, layer->getLives());
        }
        if (!wantAnotherGame || items.size() < 3) {
            return false;
        }
        // Replay and New Game sit side by side at the bottom, the close button at the top.
        std::sort(items.begin(), items.end(), byY);
        // Only the two lowest items are put in left-to-right order, which keeps the close button
        // out of the choice.
        std::sort(items.begin(), items.begin() + 2, byX);
        const bool sameMode = mode == popup->getMode() && !anotherViaNewGame;
        tapScreen(itemCentre(items[sameMode ? 0 : 1]));
        // After New Game the flags stay as they are; the mode dialog's branch clears them and
        // builds the plan.
        if (sameMode) {
            finished = false;
            wantAnotherGame = false;
            buildPlan();
        }
        return true;
    }
    if (dynamic_cast<PopupChooseMode*>(dialog)) {
        // Easy, Medium and Hard from the top down.
        if (items.size() < 3 || mode < 1 || mode > 3) {
            return false;
        }
        std::sort(items.begin(), items.end(), byY);
        // Sorted upwards, three items put Easy (1) at index 2 and Hard (3) at index 0.
        tapScreen(itemCentre(items[3 - mode]));
        finished = false;
        wantAnotherGame = false;
        buildPlan();
        return true;
    }
    if (auto* help = dynamic_cast<PopupHelp*>(dialog)) {
        eng::MenuItem* close = help->getCloseButton();
        eng::MenuItem* next = help->getNextButton();
        // Next is the fallback while the close button is missing or hidden.
        eng::MenuItem* pick = close != nullptr && shownAllTheWayUp(close) ? close : next;
        if (pick == nullptr || !shownAllTheWayUp(pick)) {
            return false;
        }
        tapScreen(itemCentre(pick));
        return true;
    }
    if (auto* menu = dynamic_cast<PopupMenu*>(dialog)) {
        if (menu->getCountdown().isCounting()) {
            return false; // the game resumes by itself
        }
        eng::MenuItem* resume = menu->getResumeButton();
        // Without a usable resume button, control falls through to the topmost item at the end.
        if (resume != nullptr && resume->isEnabled() && shownAllTheWayUp(resume)) {
            tapScreen(itemCentre(resume));
            return true;
        }
    }
    if (dynamic_cast<PopupQuit*>(dialog)) {
        // No is the right-hand button.
        if (items.empty()) {
            return false;
        }
        tapScreen(itemCentre(*std::max_element(items.begin(), items.end(), byX)));
        return true;
    }
    // The tower guide, or a menu without a game: the close button is the topmost item.
    if (items.empty()) {
        return false;
    }
    tapScreen(itemCentre(*std::max_element(items.begin(), items.end(), byY)));
    return true;
}
