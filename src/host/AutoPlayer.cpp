#include "host/AutoPlayer.h"

#include <algorithm>
#include <cmath>

#include "engine/Director.h"
#include "engine/Log.h"
#include "engine/Menu.h"
#include "engine/Scene.h"

#include "app/GameScene.h"
#include "board/Board.h"
#include "dialogs/PopupChooseMode.h"
#include "dialogs/PopupHelp.h"
#include "dialogs/PopupMenu.h"
#include "dialogs/PopupMore.h"
#include "dialogs/PopupQuit.h"
#include "dialogs/PopupWinLose.h"
#include "ecs/Entity.h"
#include "ecs/EntityManager.h"
#include "ecs/RenderComponent.h"
#include "ecs/TowerComponent.h"
#include "ecs/UpgradeComponent.h"
#include "ecs/WaveComponent.h"
#include "game/GameLayer.h"
#include "host/GameHost.h"
#include "host/JsonWriter.h"
#include "model/GameConfig.h"

namespace {

constexpr int PELLET = 0;
constexpr float CELL = 45;
// A touch-down within this time and distance of the previous one is a double tap.
constexpr double DOUBLE_TAP_TIME = 0.5;
constexpr float DOUBLE_TAP_DISTANCE = 45;
// A refused spot (a creep walled in for the moment) is tried again after this long.
constexpr double RETRY_AFTER = 3.0;

bool shownAllTheWayUp(const eng::Node* node) {
    for (const eng::Node* n = node; n != nullptr; n = n->getParent()) {
        if (!n->isVisible()) {
            return false;
        }
    }
    return true;
}

void collectItems(const eng::Node* node, bool menuEnabled, std::vector<eng::MenuItem*>& out) {
    if (!node->isVisible()) {
        return;
    }
    if (const auto* menu = dynamic_cast<const eng::Menu*>(node)) {
        menuEnabled = menu->isEnabled();
    }
    for (eng::Node* child : node->getChildren()) {
        if (auto* item = dynamic_cast<eng::MenuItem*>(child)) {
            if (menuEnabled && item->isVisible() && item->isEnabled() &&
                dynamic_cast<const eng::Menu*>(node) != nullptr) {
                out.push_back(item);
            }
        }
        collectItems(child, menuEnabled, out);
    }
}

Entity* entityOf(GameLayer* layer, int id) {
    return layer->getBoard()->getEntityManager()->getEntity(id);
}

} // namespace

AutoPlayer::AutoPlayer(GameHost& host, int mode) : host(host), mode(mode) {
    buildPlan();
}

void AutoPlayer::buildPlan() {
    // Eight walls two columns thick with one-column corridors between them (columns 2, 5, ... 23,
    // and 26-27 before the exit). Each wall leaves a two-row gap at the top or the bottom,
    // alternately, so the route from the left entry winds up and down through every corridor to
    // the right exit, and every tower stands beside two stretches of it. The top-to-bottom line of
    // the two-line modes runs straight down the corridors of columns 11, 14 or 17 and is never
    // closed; there the walls beside those corridors come first. Each wall is built from its closed
    // end towards its gap, so every tower lengthens the route at once.
    static constexpr int WALLS = 8;
    static constexpr int ONE_LINE_ORDER[WALLS] = {0, 1, 2, 3, 4, 5, 6, 7};
    static constexpr int TWO_LINE_ORDER[WALLS] = {3, 4, 2, 5, 1, 6, 0, 7};
    const int* order = mode >= 2 ? TWO_LINE_ORDER : ONE_LINE_ORDER;
    plan.clear();
    for (int i = 0; i < WALLS; ++i) {
        const int wall = order[i];
        const int col = 3 + 3 * wall;
        const bool gapAtTop = wall % 2 == 0;
        if (gapAtTop) {
            for (int row = 2; row <= 20; row += 2) {
                plan.push_back({PointInt(row, col), PELLET});
            }
        } else {
            for (int row = 22; row >= 4; row -= 2) {
                plan.push_back({PointInt(row, col), PELLET});
            }
        }
    }
    retryAt.assign(plan.size(), 0.0);
}

GameLayer* AutoPlayer::findGameLayer() {
    eng::Scene* scene = eng::Director::getInstance()->getRunningScene();
    if (scene == nullptr) {
        return nullptr;
    }
    auto* gameScene = dynamic_cast<GameScene*>(scene->getChildByName("gamelayer"));
    if (gameScene == nullptr) {
        return nullptr;
    }
    return dynamic_cast<GameLayer*>(gameScene->getGameLayer());
}

std::vector<eng::Node*> AutoPlayer::openDialogs(const GameLayer* layer) {
    std::vector<eng::Node*> dialogs;
    if (layer == nullptr) {
        return dialogs;
    }
    for (eng::Node* child : layer->getChildren()) {
        if (dynamic_cast<PopupChooseMode*>(child) || dynamic_cast<PopupHelp*>(child) ||
            dynamic_cast<PopupMenu*>(child) || dynamic_cast<PopupMore*>(child) ||
            dynamic_cast<PopupWinLose*>(child)) {
            dialogs.push_back(child);
        }
    }
    if (layer->getParent() != nullptr) {
        for (eng::Node* child : layer->getParent()->getChildren()) {
            if (dynamic_cast<PopupQuit*>(child)) {
                dialogs.push_back(child);
            }
        }
    }
    return dialogs;
}

std::vector<eng::MenuItem*> AutoPlayer::menuItemsOf(const eng::Node* node) {
    std::vector<eng::MenuItem*> items;
    if (node != nullptr && shownAllTheWayUp(node)) {
        collectItems(node, true, items);
    }
    return items;
}

eng::Vec2 AutoPlayer::itemCentre(const eng::MenuItem* item) {
    const eng::Rect box = item->rect();
    const eng::Vec2 centre(box.origin.x + box.size.width / 2, box.origin.y + box.size.height / 2);
    const eng::Node* parent = item->getParent();
    return parent != nullptr ? parent->convertToWorldSpace(centre) : centre;
}

bool AutoPlayer::step(float dt, bool decide) {
    if (finished && !wantAnotherGame) {
        return false;
    }
    // The game's time is its frames and the handling of the touches; the player's own looking
    // and deciding is kept apart.
    const auto decided = std::chrono::steady_clock::now();
    const auto touchesBefore = touchWall;
    if (decide) {
        act();
    }
    const auto start = std::chrono::steady_clock::now();
    thinking += (start - decided) - (touchWall - touchesBefore);
    if (finished && !wantAnotherGame) {
        return false;
    }
    host.frame(dt);
    const auto end = std::chrono::steady_clock::now();
    wall += end - start;
    lastFrame = std::chrono::duration<double>(end - start).count();
    traceLevel();
    ++frames;
    seconds += dt;
    return true;
}

AutoPlayer::Summary AutoPlayer::play(uint64_t maxFrames) {
    const float dt = host.frameTime();
    while (frames < maxFrames && !host.stopRequested() && step(dt)) {
    }
    return summary();
}

AutoPlayer::Summary AutoPlayer::summary() const {
    Summary s = result;
    if (!finished) {
        s = Summary();
        s.mode = mode;
        if (GameLayer* layer = findGameLayer()) {
            s.score = layer->getScore();
            s.level = layer->getBoard()->getLevel();
            s.lives = std::max(0, layer->getLives()); // a second escape in the losing frame goes below 0
        }
    }
    s.frames = frames;
    s.seconds = seconds;
    s.wallSeconds = std::chrono::duration<double>(wall + touchWall).count();
    s.playerSeconds = std::chrono::duration<double>(thinking).count();
    return s;
}

void AutoPlayer::playAnotherGame(int nextMode, bool viaNewGame) {
    mode = nextMode;
    wantAnotherGame = true;
    anotherViaNewGame = viaNewGame;
}

std::string AutoPlayer::toJson(const Summary& s) {
    JsonWriter json;
    json.beginObject();
    json.key("result").value(s.result);
    json.key("mode").value(s.mode);
    json.key("score").value(s.score);
    json.key("level").value(s.level);
    json.key("lives").value(s.lives);
    json.key("frames").value(static_cast<long long>(s.frames));
    json.key("seconds").value(s.seconds);
    json.key("wallSeconds").value(s.wallSeconds);
    json.key("playerSeconds").value(s.playerSeconds);
    json.endObject();
    return json.str();
}

void AutoPlayer::traceLevel() {
    GameLayer* layer = findGameLayer();
    if (layer == nullptr || layer->getMode() == 0) {
        return;
    }
    const int level = layer->getBoard()->getLevel();
    if (level == tracedLevel) {
        return;
    }
    tracedLevel = level;
    int towers = 0, levels = 0;
    for (Entity* entity : layer->getBoard()->getEntityManager()->getAllEntity()) {
        if (auto* tower = entity != nullptr ? entity->getComponent<TowerComponent>() : nullptr) {
            ++towers;
            levels += tower->getLevel();
        }
    }
    eng::log("autoplay: level %d lives %d gold %d score %d towers %d tower levels %d", level,
             layer->getLives(), layer->getGold(), layer->getScore(), towers, levels);
}

bool AutoPlayer::act() {
    GameLayer* layer = findGameLayer();
    if (layer == nullptr) {
        return false; // still loading
    }
    std::vector<eng::Node*> dialogs = openDialogs(layer);
    if (!dialogs.empty()) {
        return answerDialog(dialogs.back());
    }
    if (layer->getMode() == 0 || finished) {
        return false;
    }
    return playField(layer);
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
        if (!finished) {
            finished = true;
            result.result = popup->isWin() ? "win" : "lose";
            result.mode = popup->getMode();
            result.score = popup->getScore();
            GameLayer* layer = findGameLayer();
            result.level = layer->getBoard()->getLevel();
            result.lives = std::max(0, layer->getLives());
        }
        if (!wantAnotherGame || items.size() < 3) {
            return false;
        }
        // Replay and New Game sit side by side at the bottom, the close button at the top.
        std::sort(items.begin(), items.end(), byY);
        std::sort(items.begin(), items.begin() + 2, byX);
        const bool sameMode = mode == popup->getMode() && !anotherViaNewGame;
        tapScreen(itemCentre(items[sameMode ? 0 : 1]));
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
        tapScreen(itemCentre(items[3 - mode]));
        finished = false;
        wantAnotherGame = false;
        buildPlan();
        return true;
    }
    if (auto* help = dynamic_cast<PopupHelp*>(dialog)) {
        eng::MenuItem* close = help->getCloseButton();
        eng::MenuItem* next = help->getNextButton();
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

bool AutoPlayer::playField(GameLayer* layer) {
    if (layer->getIsClosed() || seconds < nextActionTime) {
        return false;
    }
    findTowers(layer);
    if (placeNext(layer)) {
        return true;
    }
    const bool paused = GameConfig::getInstance()->isPause();
    if (paused) {
        eng::MenuItem* play = layer->getBtnPlay();
        if (play != nullptr && shownAllTheWayUp(play)) {
            tapScreen(itemCentre(play));
            return true;
        }
        return false;
    }
    return upgradeNext(layer) || callNextWave(layer);
}

void AutoPlayer::findTowers(GameLayer* layer) {
    anchors.assign(26 * 30, -1);
    for (Entity* entity : layer->getBoard()->getEntityManager()->getAllEntity()) {
        if (auto* tower = entity != nullptr ? entity->getComponent<TowerComponent>() : nullptr) {
            anchors[tower->getRow() * 30 + tower->getCol()] = entity->getID();
        }
    }
}

int AutoPlayer::towerAt(PointInt anchor) const {
    const size_t i = static_cast<size_t>(anchor.row * 30 + anchor.col);
    return i < anchors.size() ? anchors[i] : -1;
}

bool AutoPlayer::creepNear(GameLayer* layer, const eng::Vec2& p) const {
    // The board picks an entity instead of a free spot when one is close (or the cell is busy).
    return layer->getBoard()->checkTouchBegan(p) != -1;
}

bool AutoPlayer::placeNext(GameLayer* layer) {
    Board* board = layer->getBoard();
    GameConfig* config = GameConfig::getInstance();
    for (size_t i = 0; i < plan.size(); ++i) {
        Spot& spot = plan[i];
        spot.built = towerAt(spot.anchor) != -1;
        if (spot.built) {
            continue;
        }
        if (seconds < retryAt[i] || !board->checkValidity(spot.anchor.row, spot.anchor.col)) {
            continue;
        }
        const eng::Vec2 point =
            GameLayer::padding + eng::Vec2(CELL * spot.anchor.col, CELL * spot.anchor.row);
        if (creepNear(layer, point) || wouldDoubleTap(point)) {
            continue;
        }
        if (layer->getGold() < config->getTower(spot.type, 0).cost) {
            return false; // save up for the spots in plan order
        }
        if (layer->getWeaponSelected() != spot.type) {
            const eng::Rect& rect = layer->getWeaponRect(spot.type);
            tapDesign(eng::Vec2(rect.origin.x + rect.size.width / 2, rect.origin.y + rect.size.height / 2));
            return true;
        }
        tapDesign(point);
        findTowers(layer);
        if (towerAt(spot.anchor) != -1) {
            spot.built = true;
        } else {
            retryAt[i] = seconds + RETRY_AFTER; // it would have closed a route for now
        }
        return true;
    }
    return false;
}

std::vector<AutoPlayer::RoutePoint> AutoPlayer::routePoints(GameLayer* layer) const {
    // The cells the ground creeps walk (following the directions from every entry cell), and the
    // straight flight lines of the flyers, in board coordinates. Every creep needs the same damage
    // whatever its line, and a short route exposes it to fewer towers, so each line's points
    // together weigh the same: a point of a short route is worth more.
    std::vector<RoutePoint> points;
    Board* board = layer->getBoard();
    GameConfig* config = GameConfig::getInstance();
    std::vector<char> seen(26 * 30, 0);
    for (int line = 0; line < board->getNumLines(); ++line) {
        MapCell** map = board->getMap(line);
        if (map == nullptr) {
            continue;
        }
        const size_t first = points.size();
        std::fill(seen.begin(), seen.end(), 0);
        for (PointInt cell : config->getStartPath(line)) {
            for (int steps = 0; steps < 26 * 30; ++steps) {
                if (cell.row < 0 || cell.row >= 26 || cell.col < 0 || cell.col >= 30 ||
                    seen[cell.row * 30 + cell.col]) {
                    break;
                }
                seen[cell.row * 30 + cell.col] = 1;
                points.push_back({GameConfig::pointToPos(cell), 1});
                const PointInt dir = map[cell.row][cell.col].dir;
                if (dir == PointInt(0, 0)) {
                    break;
                }
                cell = cell + dir;
            }
        }
        const size_t walked = points.size() - first;
        for (int i = 1; i <= 28; ++i) {
            points.push_back({line == 0 ? GameConfig::pointToPos(PointInt(13, i))
                                        : GameConfig::pointToPos(PointInt(i - 3 < 1 ? 1 : i - 3, 15)),
                              1});
        }
        const float weight = walked > 0 ? 100.0f / static_cast<float>(walked) : 1.0f;
        for (size_t i = first; i < points.size(); ++i) {
            points[i].weight = weight;
        }
    }
    return points;
}

bool AutoPlayer::upgradeNext(GameLayer* layer) {
    // Each level of a Pellet tower doubles its damage for the same gold per point of damage, and
    // the last level reaches farther: the best buy is the upgrade that adds the most damage on the
    // creeps' way per gold, counting the route cells within the tower's range.
    // Nothing changes the choice until gold comes in or the maze changes; the search is not cheap.
    const int towers =
        static_cast<int>(std::count_if(plan.begin(), plan.end(), [](const Spot& s) { return s.built; }));
    if (layer->getGold() == idleGold && towers == idleTowers && seconds < idleUntil) {
        return false;
    }
    idleGold = layer->getGold();
    idleTowers = towers;
    idleUntil = seconds + 1.0;
    GameConfig* config = GameConfig::getInstance();
    const std::vector<RoutePoint> route = routePoints(layer);
    auto coverage = [&route](const eng::Vec2& at, float range) {
        double n = 0;
        for (const RoutePoint& p : route) {
            n += p.at.distance(at) <= range ? p.weight : 0;
        }
        return n;
    };
    struct Choice {
        double value = -1;
        int price = 0;
        eng::Vec2 point;
    };
    Choice best, bestAffordable;
    for (const Spot& spot : plan) {
        if (!spot.built) {
            continue;
        }
        Entity* entity = entityOf(layer, towerAt(spot.anchor));
        if (entity == nullptr) {
            continue;
        }
        auto* tower = entity->getComponent<TowerComponent>();
        auto* timer = entity->getComponent<UpgradeComponent>();
        if ((timer != nullptr && timer->getIsUpgrade()) || tower->isMaxLevel()) {
            continue;
        }
        const Tower now = config->getTower(tower->getWeapon(), tower->getLevel());
        const Tower next = config->getTower(tower->getWeapon(), tower->getLevel() + 1);
        const eng::Vec2 at(CELL * tower->getCol(), CELL * tower->getRow());
        const double gain = static_cast<double>(next.damage) * coverage(at, static_cast<float>(next.range)) -
                            static_cast<double>(now.damage) * coverage(at, static_cast<float>(now.range));
        Choice choice{gain / (next.cost - now.cost), next.cost - now.cost, GameLayer::padding + at};
        if (choice.value > best.value) {
            best = choice;
        }
        if (choice.price <= layer->getGold() && choice.value > bestAffordable.value) {
            bestAffordable = choice;
        }
    }
    // Save up for a much better buy rather than spend on a poor one.
    if (bestAffordable.value <= 0 || bestAffordable.value < 0.8 * best.value ||
        wouldDoubleTap(bestAffordable.point)) {
        return false;
    }
    idleGold = -1;
    // The first tap selects the tower, the second within half a second buys its next level.
    tapDesign(bestAffordable.point);
    tapDesign(bestAffordable.point);
    // A third tap right away would count as a new first tap: leave the field a moment.
    nextActionTime = seconds + DOUBLE_TAP_TIME + 0.05;
    return true;
}

bool AutoPlayer::callNextWave(GameLayer* layer) {
    Board* board = layer->getBoard();
    if (board->getNumCreep() != 0 || !board->hasNothingToRelease() ||
        board->getLevel() >= GameConfig::getInstance()->getWaveSize()) {
        return false;
    }
    for (const Spot& spot : plan) {
        if (!spot.built) {
            continue;
        }
        Entity* entity = entityOf(layer, towerAt(spot.anchor));
        auto* timer = entity != nullptr ? entity->getComponent<UpgradeComponent>() : nullptr;
        if (timer != nullptr && timer->getIsUpgrade()) {
            return false; // let the upgrades finish before the next wave comes
        }
    }
    eng::MenuItem* next = layer->getBtnNextLevel();
    if (next == nullptr || !next->isEnabled() || !shownAllTheWayUp(next)) {
        return false;
    }
    tapScreen(itemCentre(next));
    nextActionTime = seconds + 0.5;
    return true;
}

bool AutoPlayer::wouldDoubleTap(const eng::Vec2& designPoint) const {
    return seconds - lastTouchTime <= DOUBLE_TAP_TIME + 0.05 &&
           designPoint.distance(lastTouchPoint) < DOUBLE_TAP_DISTANCE;
}

void AutoPlayer::touch(const eng::Vec2& screenPoint) {
    const auto start = std::chrono::steady_clock::now();
    host.touchDown(screenPoint);
    host.touchUp(screenPoint);
    touchWall += std::chrono::steady_clock::now() - start;
}

void AutoPlayer::tapDesign(const eng::Vec2& designPoint) {
    touch(host.designToScreen(designPoint));
    lastTouchTime = seconds;
    lastTouchPoint = designPoint;
}

void AutoPlayer::tapScreen(const eng::Vec2& screenPoint) {
    touch(screenPoint);
    lastTouchTime = seconds;
    // Buttons lie outside the board; keep the double-tap guard for board touches.
    lastTouchPoint = eng::Vec2(-1000, -1000);
}
