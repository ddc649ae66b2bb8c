/*
 * Plays the game at random by sending touches and background switches to a GameHost. Each act()
 * first carries on what an earlier step left open, a stay in the background or else a drag, and
 * only with neither pending may it start something new. The counters backgroundFrames and
 * dragMoves hold that state between steps. Random choices come from one seeded generator, so
 * adding or moving a draw changes the later play of a seed. Points are picked in design
 * coordinates and converted just before they reach the host.
 */
#include "soak/RandomPlayer.h"

#include <algorithm>
#include <vector>

#include "engine/Director.h"
#include "engine/DrawNode.h"
#include "engine/MenuItem.h"
#include "engine/Scene.h"
#include "engine/StringUtils.h"

#include "board/Board.h"
#include "dialogs/OpenDialogs.h"
#include "dialogs/PopupQuit.h"
#include "ecs/Entity.h"
#include "ecs/EntityManager.h"
#include "ecs/TowerComponent.h"
#include "game/GameLayer.h"
#include "autoplay/AutoPlayer.h"
#include "host/GameHost.h"

namespace {

// Here u and v are fractions of the width and height: with x origin 100, width 200 and u 0.25 the
// point lies at x 150. Fractions outside 0 to 1 give points outside the rectangle.
eng::Vec2 inside(const eng::Rect& r, float u, float v) {
    return {r.origin.x + u * r.size.width, r.origin.y + v * r.size.height};
}

bool underQuit(const eng::Node* node) {
    for (const eng::Node* n = node; n != nullptr; n = n->getParent()) {
        if (dynamic_cast<const PopupQuit*>(n) != nullptr) {
            return true;
        }
    }
    return false;
}

} // namespace

RandomPlayer::RandomPlayer(GameHost& host, uint64_t seed) : host(host), random(seed) {}

void RandomPlayer::act() {
    ++steps;
    GameLayer* layer = AutoPlayer::findGameLayer();
    if (layer == nullptr) {
        return;
    }
    // Recorded before the returns below, so dialogs are also noticed on steps spent in the
    // background, dragging or idle.
    for (const std::string& name : openDialogNames(layer)) {
        seen.insert(name);
    }
    // Comes before the drag because both counters can be above zero at once; the other order would
    // send touches to an app in the background. With 3 frames left, two steps pass idle and the
    // third returns to the foreground, itself touching nothing.
    if (backgroundFrames > 0) {
        if (--backgroundFrames == 0) {
            note("foreground");
            host.enterForeground();
        }
        return;
    }
    if (dragMoves > 0) {
        continueDrag(layer);
        return;
    }
    if (roll(100) < 35) {
        return; // let the game run a little
    }
    std::vector<eng::Node*> dialogs = AutoPlayer::openDialogs(layer);
    if (!dialogs.empty() && dynamic_cast<PopupQuit*>(dialogs.back()) != nullptr) {
        // A stray touch could land on Yes, which ends the one game this process can run.
        tapItem(layer);
        return;
    }
    startAction(layer);
}

void RandomPlayer::startAction(GameLayer* layer) {
    // Weights: buttons of whatever is shown, the board, the palette, drags, double taps on towers,
    // the sell zone, the panel, the background, anywhere at all.
    static constexpr int WEIGHTS[] = {30, 15, 10, 15, 8, 5, 7, 2, 8};
    int total = 0;
    for (int w : WEIGHTS) {
        total += w;
    }
    int pick = roll(total);
    int kind = 0;
    // Takes off weights until the rest falls inside one: a pick of 50 loses 30, then 15, and the 5
    // left is below 10, so kind 2, the palette. As pick starts below the total, the loop ends
    // within the table.
    while (pick >= WEIGHTS[kind]) {
        pick -= WEIGHTS[kind++];
    }
    switch (kind) {
    case 0:
        tapItem(layer);
        break;
    case 1:
        tap(boardPoint());
        break;
    case 2:
        tap(palettePoint(layer));
        break;
    case 3: {
        const int from = roll(3);
        const eng::Vec2 start = from == 0   ? palettePoint(layer)
                                : from == 1 ? boardPoint()
                                            : towerPoint(layer);
        // The finger stays down when this step returns; continueDrag lifts it on a later one.
        host.touchDown(host.designToScreen(start));
        note(eng::format("drag down %.0f %.0f", start.x, start.y));
        dragMoves = 1 + roll(8);
        break;
    }
    case 4: {
        const eng::Vec2 p = towerPoint(layer);
        tap(p);
        tap(p + eng::Vec2(uniform(-20, 20), uniform(-20, 20)));
        break;
    }
    case 5:
        tap(sellPoint());
        break;
    case 6:
        tap(panelPoint(layer));
        break;
    case 7:
        note("background");
        host.enterBackground();
        backgroundFrames = 1 + roll(5);
        break;
    default:
        tap(anyPoint(layer));
        break;
    }
}

void RandomPlayer::continueDrag(GameLayer* layer) {
    // This path leaves dragMoves unchanged, which is what lets the drag resume after the return to
    // the foreground.
    if (roll(100) < 3) {
        // The app may leave with the finger down; the drag goes on when it is back.
        note("background during the drag");
        host.enterBackground();
        backgroundFrames = 1 + roll(3);
        return;
    }
    // The last count is the lift, not a move: a drag begun with 3 moves twice and then goes up,
    // and one begun with 1 goes up without moving.
    --dragMoves;
    if (dragMoves > 0) {
        const eng::Vec2 p = dragPoint(layer);
        note(eng::format("move %.0f %.0f", p.x, p.y));
        host.touchMove(host.designToScreen(p));
        return;
    }
    const int to = roll(3);
    const eng::Vec2 end = to == 0 ? sellPoint() : to == 1 ? boardPoint() : dragPoint(layer);
    note(eng::format("up %.0f %.0f", end.x, end.y));
    host.touchUp(host.designToScreen(end));
}

void RandomPlayer::tapItem(GameLayer* layer) {
    eng::Scene* scene = eng::Director::getInstance()->getRunningScene();
    std::vector<eng::Node*> dialogs = AutoPlayer::openDialogs(layer);
    // Mostly the buttons of the topmost dialog, which is what a person can press.
    const bool quitting = !dialogs.empty() && dynamic_cast<PopupQuit*>(dialogs.back()) != nullptr;
    // An open quit question is always the root. Otherwise about one time in five the whole scene
    // is searched, which can reach a quit question lying under another dialog, so the filter below
    // applies in both cases.
    const eng::Node* root = !dialogs.empty() && (quitting || roll(10) < 8) ? dialogs.back() : scene;
    std::vector<eng::MenuItem*> items = AutoPlayer::menuItemsOf(root);
    // Of the quit question only No: Yes would end the one game this process can run.
    eng::MenuItem* no = nullptr;
    // No is recognised by position alone, as the rightmost item under a PopupQuit; a layout with
    // Yes on the right would break this.
    for (eng::MenuItem* item : items) {
        if (underQuit(item) &&
            (no == nullptr || AutoPlayer::itemCentre(item).x > AutoPlayer::itemCentre(no).x)) {
            no = item;
        }
    }
    items.erase(std::remove_if(items.begin(), items.end(),
                               [no](eng::MenuItem* item) { return underQuit(item) && item != no; }),
                items.end());
    // An empty list must not reach roll, which needs at least one choice. Under the quit question
    // nothing is tapped instead, since a random point could hit Yes.
    if (items.empty()) {
        if (!quitting) {
            tap(anyPoint(layer));
        }
        return;
    }
    // Item centres are already screen coordinates, so this bypasses tap(), which would convert
    // them a second time.
    const eng::Vec2 screen = AutoPlayer::itemCentre(items[roll(static_cast<int>(items.size()))]);
    note(eng::format("button at screen %.0f %.0f", screen.x, screen.y));
    host.touchDown(screen);
    host.touchUp(screen);
}

eng::Vec2 RandomPlayer::boardPoint() {
    // A little past the edges too: placement clamps to the interior.
    const eng::Rect& r = GameLayer::rcBoard;
    return inside(r, uniform(-0.03f, 1.03f), uniform(-0.03f, 1.03f));
}

// Picks a standing tower and a point up to 15 units off its grid position, at 45 units a cell:
// column 10, row 4 gives padding plus (450, 180). Without towers it falls back to a board point.
eng::Vec2 RandomPlayer::towerPoint(GameLayer* layer) {
    std::vector<eng::Vec2> towers;
    for (Entity* entity : layer->getBoard()->getEntityManager()->getAllEntity()) {
        if (auto* tower = entity != nullptr ? entity->getComponent<TowerComponent>() : nullptr) {
            towers.push_back(GameLayer::padding +
                             eng::Vec2(45.0f * tower->getCol(), 45.0f * tower->getRow()));
        }
    }
    if (towers.empty()) {
        return boardPoint();
    }
    return towers[roll(static_cast<int>(towers.size()))] + eng::Vec2(uniform(-15, 15), uniform(-15, 15));
}

eng::Vec2 RandomPlayer::palettePoint(GameLayer* layer) {
    return inside(layer->getWeaponRect(roll(6)), uniform(0, 1), uniform(0, 1));
}

eng::Vec2 RandomPlayer::panelPoint(GameLayer* layer) {
    // The information area: the panel's footer button and the rest of it.
    const eng::Vec2 origin = layer->getInfoLayer()->getPosition();
    return origin + eng::Vec2(uniform(0, 568), uniform(0, 570));
}

eng::Vec2 RandomPlayer::sellPoint() {
    return inside(GameLayer::rcSellArea, uniform(0, 1), uniform(0, 1));
}

// Reaches 40 units past each edge of the layer, so touches outside it are tried too.
eng::Vec2 RandomPlayer::anyPoint(GameLayer* layer) {
    const eng::Size size = layer->getContentSize();
    return {uniform(-40, size.width + 40), uniform(-40, size.height + 40)};
}

eng::Vec2 RandomPlayer::dragPoint(GameLayer* layer) {
    return roll(4) == 0 ? anyPoint(layer) : boardPoint();
}

// Keeps the newest 12 entries, each with its step number, so gaps in the numbers show steps that
// did nothing worth noting.
void RandomPlayer::note(const std::string& action) {
    journal.push_back(eng::format("step %lld: ", steps) + action);
    if (journal.size() > 12) {
        journal.pop_front();
    }
}

std::string RandomPlayer::recentActions() const {
    std::string text;
    for (const std::string& line : journal) {
        text += "\n    " + line;
    }
    return text;
}

void RandomPlayer::tap(const eng::Vec2& designPoint) {
    note(eng::format("tap %.0f %.0f", designPoint.x, designPoint.y));
    const eng::Vec2 screen = host.designToScreen(designPoint);
    host.touchDown(screen);
    host.touchUp(screen);
}
