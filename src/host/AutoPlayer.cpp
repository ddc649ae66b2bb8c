#include "host/AutoPlayer.h"

#include <algorithm>
#include <cmath>

#include "engine/Director.h"
#include "engine/Jni.h"
#include "engine/Log.h"
#include "engine/Menu.h"
#include "engine/MenuItemSprite.h"
#include "engine/Scene.h"
#include "engine/UserDefault.h"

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
#include "ecs/EventComponent.h"
#include "ecs/FlyComponent.h"
#include "ecs/HealthComponent.h"
#include "ecs/RenderComponent.h"
#include "ecs/TowerComponent.h"
#include "ecs/UpgradeComponent.h"
#include "ecs/WaveComponent.h"
#include "game/GameLayer.h"
#include "host/GameHost.h"
#include "host/JsonWriter.h"
#include "host/StopSignal.h"
#include "host/TowerFire.h"
#include "model/GameConfig.h"

namespace {

using tower_fire::BASH;
using tower_fire::DART;
using tower_fire::FROST;
using tower_fire::PELLET;
using tower_fire::SQUIRT;
using tower_fire::SWARM;
constexpr int ROWS = 26;
constexpr int COLS = 30;
constexpr float CELL = 45;
// A touch-down within this time and distance of the previous one is a double tap.
constexpr double DOUBLE_TAP_TIME = 0.5;
constexpr float DOUBLE_TAP_DISTANCE = 45;
// With flyers on the board or due within this many levels, the damage their lanes still lack
// counts more (Policy::flyersUrgency): missile towers take a few levels of upgrades to be ready.
constexpr int FLYERS_AHEAD = 3;
// A refused spot (a creep walled in for the moment) is tried again after this long.
constexpr double RETRY_AFTER = 3.0;
// Where the two lines' walks and flight lanes cross in the two-line maze, as (column, row).
const eng::Vec2 CROSSING(14.0f, 12.5f);
// In Medium, spots within this many cells of the crossing are built first.
constexpr float OPENING_REACH = 4.5f;
// In Medium only the missile spots within this many cells of the crossing, which cover both flight
// lanes, keep their Pellet unupgraded for the rebuild; every other planned spot's Pellet is raised
// like any other when that pays more, as on Medium's maze the Pellets do more per gold than the
// towers planned there and a Pellet left at its first level is gold standing idle.
constexpr float HELD_REACH = 4.0f;
// With those Pellets raised too, Medium has many more first steps on offer, and the gold the kills
// bring before a flying wave would go to one step on each of many towers: there every further step
// of a raised tower counts this many times its worth, so the chains already started are carried on
// first.
constexpr double FURTHER_STEP_PREFERENCE = 2.0;
// The air comes before the ground only for the flyers within Policy::airAhead levels and only
// when they are expected to take more than all but Policy::lifeMargin of the lives left (or,
// with fewer lives, more than AIR_TOLERANCE): gold taken from the ground any earlier lets the
// ground waves through instead.
constexpr double AIR_TOLERANCE = 0.5;
// Seconds an upgrade is given beyond its own time to end before flyers come.
constexpr double UPGRADE_MARGIN = 2.0;
// A flyer that vanished beyond these is one that escaped: past column 28 or below row 1.
constexpr float FLYER_EXIT_X = 45 * 28 - 22.5f;
constexpr float FLYER_EXIT_Y = 22.5f;
// What selling a tower pays back of its price.
constexpr double SALE_SHARE = 0.75;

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

struct Specialist {
    PointInt anchor;
    int type;
};

// Wall spots worth more as another tower once the maze stands: missile towers where the two
// flight lanes cross in the middle of the board, bash towers at the ends of walls, where the
// corridor turns round them and the creeps pass on three sides, dart and squirt towers in the
// middle of walls, whose range covers three corridors, frost towers near the bash towers.
const std::vector<Specialist>& specialistSpots() {
    static const std::vector<Specialist> SPOTS = {
        {PointInt(12, 12), SWARM},
        {PointInt(14, 12), SWARM},
        {PointInt(10, 15), SWARM},
        {PointInt(12, 15), SWARM},
        {PointInt(12, 6), SWARM},
        {PointInt(12, 22), SWARM},
        {PointInt(22, 15), SWARM},
        {PointInt(4, 13), SWARM},
        {PointInt(8, 12), BASH},
        {PointInt(18, 15), BASH},
        {PointInt(22, 13), BASH},
        {PointInt(10, 9), DART},
        {PointInt(12, 19), DART},
        {PointInt(16, 12), DART},
        {PointInt(16, 9), SQUIRT},
        {PointInt(8, 19), SQUIRT},
        {PointInt(20, 12), SQUIRT},
        {PointInt(4, 17), SQUIRT},
        {PointInt(16, 15), FROST},
        {PointInt(8, 15), FROST},
        // The one-line maze.
        {PointInt(12, 12), SWARM},
        {PointInt(12, 15), SWARM},
        {PointInt(4, 6), BASH},
        {PointInt(20, 9), BASH},
        {PointInt(12, 18), DART},
        {PointInt(16, 18), SQUIRT},
        {PointInt(6, 9), FROST},
    };
    return SPOTS;
}

// Damage a tower deals per second to the creeps it reaches, as far as its kind of shot allows:
// a reload and a flight per shot, splash that catches the neighbours in a crowded corridor, a bash
// that strikes every creep around it, four missiles, and the slow, which makes every other
// tower's shots count for longer (worth nothing against immune creeps). Damage beyond a creep's
// health is lost.
double damageRate(int type, Tower t, double slowable, double groundCells, double creepHealth) {
    t.damage = static_cast<int>(std::min<double>(t.damage, creepHealth));
    switch (type) {
    case PELLET:
        return t.damage / tower_fire::PELLET_CYCLE;
    case SQUIRT:
        return t.damage / tower_fire::SQUIRT_CYCLE;
    case DART:
        return t.damage / tower_fire::DART_CYCLE * (1.0 + t.splash / 45.0);
    case SWARM:
        return tower_fire::SWARM_MISSILES * t.damage / tower_fire::SWARM_CYCLE * (1.0 + t.splash / 45.0);
    case FROST:
        return t.damage / tower_fire::FROST_CYCLE * (1.0 + t.splash / 45.0) + 4.0 * t.slow * slowable;
    case BASH:
        return t.damage / tower_fire::BASH_CYCLE * std::max(1.0, 0.3 * groundCells);
    default:
        return 0;
    }
}

// Distance in cells from a spot's anchor to where the two lines cross.
float cellsFromCrossing(PointInt anchor) {
    return eng::Vec2(static_cast<float>(anchor.col), static_cast<float>(anchor.row)).distance(CROSSING);
}

AirDefence airDefenceOf(GameLayer* layer) {
    std::vector<std::vector<PointInt>> entries;
    for (int line = 0; line < layer->getBoard()->getNumLines(); ++line) {
        entries.push_back(GameConfig::getInstance()->getStartPath(line));
    }
    return AirDefence(entries);
}

AirDefence::Flyers flyersOf(const Wave& w) {
    return {w.count, static_cast<double>(w.health), w.speed, w.interval};
}

} // namespace

AutoPlayer::AutoPlayer(GameHost& host, int mode) : host(host), mode(mode) {
    buildPlan();
}

std::vector<AutoPlayer::Policy> AutoPlayer::standardVariants() {
    std::vector<Policy> variants(1);
    auto with = [&](auto change) {
        Policy p;
        change(p);
        variants.push_back(p);
    };
    with([](Policy& p) { p.airFirst = false; });
    with([](Policy& p) { p.lifeMargin = 1; });
    with([](Policy& p) {
        p.lifeMargin = 12;
        p.airAhead = 2;
    });
    with([](Policy& p) { p.flyersUrgency = 1; });
    with([](Policy& p) { p.flyersUrgency = 20; });
    with([](Policy& p) { p.saveRatio = 0.5; });
    with([](Policy& p) { p.stepsAhead = 0; });
    with([](Policy& p) { p.callEarly = false; });
    with([](Policy& p) { p.chainTop = 2; });
    with([](Policy& p) { p.chainTop = 6; });
    with([](Policy& p) { p.stepsAhead = 4; });
    with([](Policy& p) { p.saveRatio = 0.95; });
    with([](Policy& p) {
        p.lifeMargin = 20;
        p.airAhead = 3;
    });
    with([](Policy& p) { p.flyersUrgency = 60; });
    with([](Policy& p) { p.lifeMargin = -5; });
    return variants;
}

Lookahead::Outcome AutoPlayer::outcomeNow() const {
    Lookahead::Outcome o;
    GameLayer* layer = findGameLayer();
    if (layer == nullptr || layer->getMode() == 0) {
        return o;
    }
    o.valid = true;
    o.won = finished && result.result == "win";
    o.level = layer->getBoard()->getLevel();
    o.lives = std::max(0, layer->getLives());
    o.livesBefore = livesAtLevelStart;
    o.score = layer->getScore();
    o.gold = layer->getGold();
    return o;
}

void AutoPlayer::keepCopyToItself(GameLayer* layer) {
    eng::Director::getInstance()->setRenderingEnabled(false);
    eng::UserDefault::getInstance().setMemoryOnly(true);
    eng::JniHelper::setJavaVM(nullptr);
    if (layer != nullptr) {
        layer->stopSaving();
    }
}

namespace {

std::string describe(const Lookahead::Outcome& o) {
    if (!o.valid) {
        return "none";
    }
    return std::string(o.won ? "win" : "-") + " level " + std::to_string(o.level) + " lives " +
           std::to_string(o.lives) + " (" + std::to_string(o.livesBefore) + " as it began)" + " score " +
           std::to_string(o.score) + " gold " + std::to_string(o.gold);
}

} // namespace

bool AutoPlayer::horizonReached() const {
    if (forecastLog.empty() || forecastLog.back().actual.valid) {
        return false;
    }
    const Forecast& f = forecastLog.back();
    if (finished) {
        return true;
    }
    GameLayer* layer = findGameLayer();
    return f.horizon > 0 && layer != nullptr && layer->getBoard()->getLevel() >= f.horizon;
}

void AutoPlayer::checkForecast() {
    if (!horizonReached()) {
        return;
    }
    Forecast& f = forecastLog.back();
    f.actual = outcomeNow();
    eng::log("lookahead: forecast from level %d (variant %d) %s: expected %s, came %s", f.decidedAt,
             f.variant, f.actual == f.expected ? "held" : "MISSED", describe(f.expected).c_str(),
             describe(f.actual).c_str());
}

Lookahead::Outcome AutoPlayer::playAhead(float dt, int horizonLevel) {
    const uint64_t last = frames + look.maxFrames;
    while (frames < last && !host.stopRequested()) {
        GameLayer* layer = findGameLayer();
        if (horizonLevel > 0 && layer != nullptr && layer->getBoard()->getLevel() >= horizonLevel) {
            return outcomeNow();
        }
        if (!step(dt)) {
            return outcomeNow();
        }
    }
    return {};
}

void AutoPlayer::lookAhead(float dt) {
    GameLayer* layer = findGameLayer();
    if (layer == nullptr || layer->getMode() != mode || finished || wantAnotherGame) {
        return;
    }
    checkForecast();
    const int level = layer->getBoard()->getLevel();
    const bool levelStarts = level != lookedLevel && (level - look.fromLevel) % std::max(1, look.every) == 0;
    const bool periodDone =
        look.periodSeconds > 0 && level == lookedLevel && seconds >= lookedAt + look.periodSeconds;
    if (level < look.fromLevel || !(levelStarts || periodDone) || look.variants.size() < 2 ||
        !Lookahead::available()) {
        return;
    }
    lookedLevel = level;
    lookedAt = seconds;
    const int horizonLevel = look.horizon > 0 ? level + look.horizon : 0;
    Lookahead::Limits limits = look.limits;
    if (limits.stopRequested == nullptr) {
        limits.stopRequested = [] { return StopSignal::received() != 0; };
    }
    const std::vector<Lookahead::Outcome> outcomes = Lookahead::explore(
        static_cast<int>(look.variants.size()),
        [&](int i) {
            inCopy = true;
            keepCopyToItself(layer);
            policy = look.variants[static_cast<size_t>(i)];
            return playAhead(dt, horizonLevel);
        },
        limits);
    std::string all;
    for (size_t i = 0; i < outcomes.size(); ++i) {
        all += (i == 0 ? "" : "; ") + std::to_string(i) + ": " + describe(outcomes[i]);
    }
    eng::log("lookahead: level %d at %.1f s outcomes %s", level, seconds, all.c_str());
    const int chosen = Lookahead::best(outcomes);
    if (chosen < 0) {
        return; // no copy came back: the player goes on as it was
    }
    policy = look.variants[static_cast<size_t>(chosen)];
    forecastLog.push_back({level, seconds, horizonLevel, chosen, outcomes[static_cast<size_t>(chosen)], {}});
    eng::log("lookahead: level %d chose variant %d, forecast %s", level, chosen,
             describe(outcomes[static_cast<size_t>(chosen)]).c_str());
}

void AutoPlayer::addWall(int col, bool gapAtTop) {
    // A wall two columns thick from row 2 to row 23 but for a two-row gap at the top or the
    // bottom, built from its closed end towards its gap, so every tower lengthens the route at once.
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

void AutoPlayer::buildPlan() {
    plan.clear();
    lookedLevel = -1;
    seenCreeps.clear();
    seenLives = -1;
    losses = lastLosses = Losses();
    groundLeaked = false;
    if (mode < 2) {
        // Eight walls with one-column corridors between them (columns 2, 5, ... 23, and 26-27
        // before the exit), their gaps alternately at the top and the bottom: the route from the
        // left entry winds up and down through every corridor to the right exit, and every tower
        // stands beside two stretches of it.
        for (int wall = 0; wall < 8; ++wall) {
            addWall(3 + 3 * wall, wall % 2 == 0);
        }
    } else {
        // The top-to-bottom line enters and leaves in columns 11 to 18. Its way out is kept
        // behind the whole right half: a cap (rows 4-5, columns 11-26) leaves only the strip of
        // rows 2-3 under it open to the exit, and that strip is reached only down column 27, past
        // the left-to-right line's exit. Both lines climb through the corridors of columns 2, 5
        // and 8 (the left-to-right line from its entry), wind through the middle (down column 11,
        // up 14, down 17-18, between a cap at rows 22-23 and two walls) and then through the
        // corridors of columns 21, 24 and 27 on the right; the top-to-bottom line enters at the
        // top of the middle and walks on down column 27 to the strip. The middle's own walls and the
        // left end of the cap come first (the top-to-bottom line then winds through the middle
        // after a couple of dozen towers), then its side walls, then the rest.
        for (int col = 13; col <= 17; col += 2) {
            plan.push_back({PointInt(22, col), PELLET}); // open at columns 11-12 from the entry
        }
        for (int row = 20; row >= 8; row -= 2) {
            plan.push_back({PointInt(row, 12), PELLET}); // open at rows 6-7 towards column 14
        }
        // The cap from the left, its first towers before the wall they close (column 15 from
        // the bottom), so each tower lengthens the way at once.
        for (int col = 11; col <= 15; col += 2) {
            plan.push_back({PointInt(4, col), PELLET});
        }
        for (int row = 6; row <= 18; row += 2) {
            plan.push_back({PointInt(row, 15), PELLET}); // open at rows 20-21 towards column 17
        }
        addWall(9, true);
        for (int row = 22; row >= 8; row -= 2) {
            plan.push_back({PointInt(row, 19), PELLET}); // open at rows 6-7 towards column 21
        }
        for (int col = 17; col <= 25; col += 2) {
            plan.push_back({PointInt(4, col), PELLET});
        }
        addWall(6, false);
        for (int row = 6; row <= 20; row += 2) {
            plan.push_back({PointInt(row, 22), PELLET}); // open at the top
        }
        addWall(3, true);
        for (int row = 22; row >= 8; row -= 2) {
            plan.push_back({PointInt(row, 25), PELLET}); // open at rows 6-7 towards column 27
        }
        if (mode == 2) {
            // The Medium opening: the starting gold goes where both lines cross, the spots every
            // creep passes within reach of, so the first waves are held while the rest of the maze
            // goes up.
            auto fromCrossing = [](const Spot& spot) {
                return std::min(cellsFromCrossing(spot.anchor), OPENING_REACH);
            };
            std::stable_sort(plan.begin(), plan.end(),
                             [&](const Spot& a, const Spot& b) { return fromCrossing(a) < fromCrossing(b); });
        }
    }
    for (const Specialist& specialist : specialistSpots()) {
        for (Spot& spot : plan) {
            spot.type = spot.anchor == specialist.anchor ? specialist.type : spot.type;
        }
    }
    for (Spot& spot : plan) {
        spot.held = spot.type != PELLET &&
                    (mode != 2 || (spot.type == SWARM && cellsFromCrossing(spot.anchor) < HELD_REACH));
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
    if (decide && look.enabled && !inCopy) {
        lookAhead(dt);
    }
    const auto decided = std::chrono::steady_clock::now();
    const auto touchesBefore = touchWall;
    if (GameLayer* layer = findGameLayer(); layer != nullptr && layer->getMode() != 0) {
        countEscapes(layer);
    }
    if (decide) {
        act();
    }
    const auto start = std::chrono::steady_clock::now();
    thinking += (start - decided) - (touchWall - touchesBefore);
    if (finished && !wantAnotherGame) {
        checkForecast();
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
    livesAtLevelStart = std::max(0, layer->getLives());
    int towers = 0, levels = 0;
    for (Entity* entity : layer->getBoard()->getEntityManager()->getAllEntity()) {
        if (auto* tower = entity != nullptr ? entity->getComponent<TowerComponent>() : nullptr) {
            ++towers;
            levels += tower->getLevel();
        }
    }
    eng::log("autoplay: level %d lives %d gold %d score %d towers %d tower levels %d", level,
             layer->getLives(), layer->getGold(), layer->getScore(), towers, levels);
    // What the last level cost and what the air defence stands at against the next flyers.
    eng::log("autoplay: lost ground %d flyers %d + %d", losses.ground, losses.flyers[0], losses.flyers[1]);
    groundLeaked = losses.ground > 0;
    lastLosses = losses;
    losses = Losses();
    GameConfig* config = GameConfig::getInstance();
    for (int i = level; i < config->getWaveSize(); ++i) {
        const Wave w = config->getWave(i);
        if (!w.flying) {
            continue;
        }
        const std::vector<AirDefence::Gun> guns = airGuns(layer);
        const std::vector<double> k = airDefenceOf(layer).kills(guns, flyersOf(w));
        int swarms = 0, swarmLevels = 0;
        for (const AirDefence::Gun& g : guns) {
            swarms += g.type == SWARM ? 1 : 0;
            swarmLevels += g.type == SWARM ? g.level : 0;
        }
        eng::log("autoplay: flyers of level %d (%d x %d health): expected kills %.1f + %.1f, %zu guns, "
                 "%d missile towers of %d levels",
                 i + 1, w.count, w.health, k[0], k.size() > 1 ? k[1] : 0.0, guns.size(), swarms, swarmLevels);
        break;
    }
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
    return investNext(layer) || callNextWave(layer);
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
        if (layer->getGold() < config->getTower(PELLET, 0).cost) {
            return false; // save up for the spots in plan order
        }
        if (layer->getWeaponSelected() != PELLET) {
            tapPalette(layer, PELLET);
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

void AutoPlayer::tapPalette(GameLayer* layer, int type) {
    const eng::Rect& rect = layer->getWeaponRect(type);
    tapDesign(eng::Vec2(rect.origin.x + rect.size.width / 2, rect.origin.y + rect.size.height / 2));
}

AutoPlayer::Outlook AutoPlayer::outlook(GameLayer* layer) const {
    // The health still to come in the wave on the board and the next five, by what can hurt it.
    GameConfig* config = GameConfig::getInstance();
    const int level = layer->getBoard()->getLevel();
    double ground = 0, flying = 0, slowable = 0;
    Outlook o;
    o.health = 0;
    for (int i = std::max(0, level - 1); i < std::min(config->getWaveSize(), level + 5); ++i) {
        const Wave w = config->getWave(i);
        if (i <= level) {
            o.health = std::max<double>(o.health, w.health / std::max(1, w.spawn));
        }
        o.flyersSoon = o.flyersSoon || (w.flying && i <= level + FLYERS_AHEAD);
        const double health = static_cast<double>(w.count) * w.health * (w.spawn > 1 ? 2 : 1);
        if (w.flying) {
            flying += health;
        } else {
            ground += health;
            slowable += w.immune ? 0 : health;
        }
    }
    if (ground + flying > 0) {
        o.ground = ground / (ground + flying);
        o.flying = flying / (ground + flying);
    }
    o.slowable = ground > 0 ? slowable / ground : 0;
    return o;
}

std::vector<AutoPlayer::Way> AutoPlayer::creepWays(GameLayer* layer) const {
    // Each line's walk: the cells the ground creeps walk, following the directions from every
    // entry cell, in board coordinates. Each line's flight lane: a flyer crosses in a straight line
    // from the entry cell it was given, one of six rows on the left-to-right line and one of eight
    // columns on the top-to-bottom line, so each cell of a lane counts by the chance a flyer takes it.
    std::vector<Way> ways;
    Board* board = layer->getBoard();
    GameConfig* config = GameConfig::getInstance();
    std::vector<char> seen(ROWS * COLS, 0);
    for (int line = 0; line < board->getNumLines(); ++line) {
        MapCell** map = board->getMap(line);
        if (map == nullptr) {
            continue;
        }
        Way walk;
        std::fill(seen.begin(), seen.end(), 0);
        for (PointInt cell : config->getStartPath(line)) {
            for (int steps = 0; steps < ROWS * COLS; ++steps) {
                if (cell.row < 0 || cell.row >= ROWS || cell.col < 0 || cell.col >= COLS ||
                    seen[cell.row * COLS + cell.col]) {
                    break;
                }
                seen[cell.row * COLS + cell.col] = 1;
                walk.points.push_back({GameConfig::pointToPos(cell), 1});
                const PointInt dir = map[cell.row][cell.col].dir;
                if (dir == PointInt(0, 0)) {
                    break;
                }
                cell = cell + dir;
            }
        }
        ways.push_back(std::move(walk));
        Way lane;
        lane.flying = true;
        if (line == 0) {
            for (int row = 10; row <= 15; ++row) {
                for (int col = 1; col <= 28; ++col) {
                    lane.points.push_back({GameConfig::pointToPos(PointInt(row, col)), 1.0f / 6});
                }
            }
        } else {
            for (int col = 11; col <= 18; ++col) {
                for (int row = 1; row <= 24; ++row) {
                    lane.points.push_back({GameConfig::pointToPos(PointInt(row, col)), 1.0f / 8});
                }
            }
        }
        ways.push_back(std::move(lane));
    }
    return ways;
}

std::vector<double> AutoPlayer::damageOnWays(int type, int level, const eng::Vec2& at, const Outlook& o,
                                             const std::vector<Way>& ways) const {
    // Damage per second times the cells of each way within range: the damage one creep of that
    // way takes passing this tower.
    const Tower t = GameConfig::getInstance()->getTower(type, level);
    const float range = static_cast<float>(t.range);
    std::vector<double> cells(ways.size(), 0.0);
    double groundCells = 0;
    for (size_t w = 0; w < ways.size(); ++w) {
        if (ways[w].flying ? t.target == 0 : t.target == 1) {
            continue;
        }
        for (const RoutePoint& p : ways[w].points) {
            cells[w] += p.at.distance(at) <= range ? p.weight : 0;
        }
        groundCells += ways[w].flying ? 0 : cells[w];
    }
    const double rate = damageRate(type, t, o.slowable, groundCells, o.health);
    for (double& c : cells) {
        c *= rate;
    }
    return cells;
}

bool AutoPlayer::investNext(GameLayer* layer) {
    // The best buy is the one that adds the most damage per gold where it is needed most: each way
    // (a line's walk, a line's flight lane) counts by the share of the coming health that takes it,
    // over the damage its creeps take already, so the weakest way is mended first. A buy is the
    // next level of a tower, or selling a wall Pellet and building in its place the tower that
    // spot was planned for (a missile tower when flyers come). Nothing changes the choice until
    // gold comes in, the maze changes or a wave is called; the search is not cheap.
    const int towers =
        static_cast<int>(std::count_if(plan.begin(), plan.end(), [](const Spot& s) { return s.built; }));
    const int level = layer->getBoard()->getLevel();
    if (layer->getGold() == idleGold && towers == idleTowers && level == idleLevel && seconds < idleUntil) {
        return false;
    }
    idleGold = layer->getGold();
    idleTowers = towers;
    idleLevel = level;
    idleUntil = seconds + 1.0;
    // The air comes first while the next flyers are expected to take more lives than can be
    // spared, unless the ground let creeps through in the last level.
    if (!groundLeaked && policy.airFirst) {
        const std::vector<AirDefence::Gun> guns = airGuns(layer);
        if (airShortfall(layer, guns) >= 0) {
            const AirBuy air = investInAir(layer, guns);
            if (air != AirBuy::NONE) {
                return air == AirBuy::BOUGHT;
            }
        }
    }
    GameConfig* config = GameConfig::getInstance();
    const Outlook o = outlook(layer);
    const std::vector<Way> ways = creepWays(layer);

    struct Standing {
        const Spot* spot;
        Entity* entity;
        TowerComponent* tower;
        eng::Vec2 at;
        std::vector<double> damage;
    };
    std::vector<Standing> standing;
    std::vector<double> taken(ways.size(), 0.0);
    for (const Spot& spot : plan) {
        Entity* entity = spot.built ? entityOf(layer, towerAt(spot.anchor)) : nullptr;
        auto* tower = entity != nullptr ? entity->getComponent<TowerComponent>() : nullptr;
        if (tower == nullptr) {
            continue;
        }
        auto* timer = entity->getComponent<UpgradeComponent>();
        const eng::Vec2 at(CELL * tower->getCol(), CELL * tower->getRow());
        std::vector<double> damage = damageOnWays(tower->getWeapon(), tower->getLevel(), at, o, ways);
        for (size_t w = 0; w < ways.size(); ++w) {
            taken[w] += damage[w];
        }
        if (timer == nullptr || !timer->getIsUpgrade()) {
            standing.push_back({&spot, entity, tower, at, std::move(damage)});
        }
    }
    std::vector<double> need(ways.size());
    for (size_t w = 0; w < ways.size(); ++w) {
        need[w] = (ways[w].flying ? o.flying * (o.flyersSoon ? policy.flyersUrgency : 1.0) : o.ground) /
                  std::max(1.0, taken[w]);
    }
    auto worth = [&](const std::vector<double>& damage) {
        double sum = 0;
        for (size_t w = 0; w < ways.size(); ++w) {
            sum += need[w] * damage[w];
        }
        return sum;
    };

    struct Choice {
        double value = -1;
        int price = 0;              // of the next step
        const Spot* swap = nullptr; // the spot to rebuild, or none for an upgrade
        eng::Vec2 point;
    };
    // Saving up is worth it only for what the kills of about one wave will pay for.
    const Wave current = config->getWave(std::max(0, level - 1));
    const int reachable = layer->getGold() + current.count * current.gold * layer->getBoard()->getNumLines();
    Choice best, bestAffordable;
    for (const Standing& s : standing) {
        const int type = s.tower->getWeapon();
        const int lvl = s.tower->getLevel();
        const double now = worth(s.damage);
        const int paid = config->getTower(type, lvl).cost;
        // Rebuilding is only ever from the Pellet a spot was first built with, and only while that
        // Pellet is not upgraded: the sale would lose the upgrades. A creep within a cell of the
        // spot would take the building touch for itself. A held spot's Pellet is kept for its
        // rebuild; any other may be raised instead, which ends its chance of a rebuild.
        const bool planned = s.spot->type != type && type == PELLET && lvl == 0;
        auto consider = [&](bool rebuild) {
            const int target = rebuild ? s.spot->type : type;
            const int from = rebuild ? -1 : lvl;
            const int outlay = rebuild ? -paid * 3 / 4 : -paid;
            if (from + 1 > GameConfig::getLevelMax()) {
                return; // nothing above
            }
            Choice choice;
            choice.price = std::max(1, config->getTower(target, from + 1).cost + outlay);
            choice.value = (worth(damageOnWays(target, from + 1, s.at, o, ways)) - now) / choice.price;
            // Towers pay no less per gold the higher they stand (a level doubles the damage for at
            // most double the price, and the higher levels add range and splash): a step is also
            // worth what it leads to with the steps after it, or the gold goes to many first steps.
            int chain = choice.price;
            for (int k = 2; k <= 1 + policy.stepsAhead && from + k <= GameConfig::getLevelMax(); ++k) {
                chain += config->getTower(target, from + k).cost;
                choice.value = std::max(choice.value,
                                        (worth(damageOnWays(target, from + k, s.at, o, ways)) - now) / chain);
            }
            if (mode == 2 && !rebuild && from >= 1) {
                choice.value *= FURTHER_STEP_PREFERENCE;
            }
            choice.swap = rebuild ? s.spot : nullptr;
            choice.point = GameLayer::padding + s.at;
            if (choice.price <= reachable && choice.value > best.value) {
                best = choice;
            }
            if (choice.price <= layer->getGold() && choice.value > bestAffordable.value) {
                bestAffordable = choice;
            }
        };
        if (planned && !creepBeside(layer, s.at)) {
            consider(true);
        }
        if ((!planned || !s.spot->held) && !upgradeMissesFlyers(layer, *s.entity)) {
            consider(false);
        }
    }
    // Save up for a much better buy rather than spend on a poor one.
    if (bestAffordable.value <= 0 || bestAffordable.value < policy.saveRatio * best.value ||
        wouldDoubleTap(bestAffordable.point)) {
        return false;
    }
    idleGold = -1;
    if (bestAffordable.swap != nullptr) {
        return rebuild(layer, *bestAffordable.swap, bestAffordable.swap->type);
    }
    // The first tap selects the tower, the second within half a second buys its next level.
    tapDesign(bestAffordable.point);
    tapDesign(bestAffordable.point);
    // A third tap right away would count as a new first tap: leave the field a moment.
    nextActionTime = seconds + DOUBLE_TAP_TIME + 0.05;
    return true;
}

bool AutoPlayer::creepBeside(GameLayer* layer, const eng::Vec2& at) const {
    for (Entity* entity : layer->getBoard()->getEntityManager()->getAllEntity()) {
        if (entity == nullptr || entity->getComponent<TowerComponent>() != nullptr) {
            continue;
        }
        auto* render = entity->getComponent<RenderComponent>();
        if (render != nullptr && render->getSprite() != nullptr &&
            render->getSprite()->getPosition().distance(at) < CELL + 5) {
            return true;
        }
    }
    return false;
}

bool AutoPlayer::rebuild(GameLayer* layer, const Spot& spot, int type) {
    // Sold and built again between two frames, so no creep can walk through the gap.
    const eng::Vec2 at(CELL * spot.anchor.col, CELL * spot.anchor.row);
    const eng::Vec2 point = GameLayer::padding + at;
    tapDesign(point); // selects the tower
    const eng::Rect& sell = GameLayer::rcSellArea;
    tapDesign(eng::Vec2(sell.origin.x + sell.size.width / 2, sell.origin.y + sell.size.height / 2));
    tapPalette(layer, type);
    tapDesign(point);
    findTowers(layer);
    if (towerAt(spot.anchor) == -1) {
        // Not built after all: close the wall again with the cheapest tower.
        tapPalette(layer, PELLET);
        tapDesign(point);
        findTowers(layer);
    }
    eng::log("autoplay: rebuilt (%d, %d) as type %d", spot.anchor.row, spot.anchor.col, type);
    nextActionTime = seconds + DOUBLE_TAP_TIME + 0.05;
    return true;
}

bool AutoPlayer::callNextWave(GameLayer* layer) {
    Board* board = layer->getBoard();
    if (!policy.callEarly || board->getNumCreep() != 0 || !board->hasNothingToRelease() ||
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

std::vector<AirDefence::Gun> AutoPlayer::airGuns(GameLayer* layer) const {
    std::vector<AirDefence::Gun> guns;
    for (Entity* entity : layer->getBoard()->getEntityManager()->getAllEntity()) {
        auto* tower = entity != nullptr ? entity->getComponent<TowerComponent>() : nullptr;
        if (tower != nullptr && AirDefence::airRate(tower->getWeapon(), tower->getLevel()) > 0) {
            guns.push_back({tower->getWeapon(), tower->getLevel(),
                            eng::Vec2(CELL * tower->getCol(), CELL * tower->getRow())});
        }
    }
    return guns;
}

double AutoPlayer::airKillsAhead(GameLayer* layer, const std::vector<AirDefence::Gun>& guns) const {
    GameConfig* config = GameConfig::getInstance();
    const AirDefence air = airDefenceOf(layer);
    double killed = 0;
    for (int i = layer->getBoard()->getLevel(); i < config->getWaveSize(); ++i) {
        const Wave w = config->getWave(i);
        if (w.flying) {
            for (double k : air.kills(guns, flyersOf(w))) {
                killed += k;
            }
        }
    }
    return killed;
}

int AutoPlayer::airShortfall(GameLayer* layer, const std::vector<AirDefence::Gun>& guns) const {
    GameConfig* config = GameConfig::getInstance();
    const int level = layer->getBoard()->getLevel();
    for (int i = level; i < std::min(config->getWaveSize(), level + policy.airAhead); ++i) {
        const Wave w = config->getWave(i);
        if (w.flying) {
            const double bearable = std::max(AIR_TOLERANCE, layer->getLives() - policy.lifeMargin);
            return airDefenceOf(layer).escapes(guns, flyersOf(w)) > bearable ? i : -1;
        }
    }
    return -1;
}

AutoPlayer::AirBuy AutoPlayer::investInAir(GameLayer* layer, const std::vector<AirDefence::Gun>& guns) {
    // Missile towers deal the most damage to flyers per gold, and the more the higher they stand
    // (each level doubles the damage for well under double the price): every buy is valued with
    // the levels it leads to. A tower being upgraded does not shoot, so none is upgraded while
    // flyers are on the board.
    GameConfig* config = GameConfig::getInstance();
    // A missile tower is raised to Policy::chainTop before the next is built: the first levels pay least
    // per gold, and a chain of first steps on many spots never gets to the levels that pay.
    bool raising = false;
    for (const Spot& spot : plan) {
        Entity* entity = spot.built ? entityOf(layer, towerAt(spot.anchor)) : nullptr;
        auto* tower = entity != nullptr ? entity->getComponent<TowerComponent>() : nullptr;
        raising = raising ||
                  (tower != nullptr && tower->getWeapon() == SWARM && tower->getLevel() < policy.chainTop);
    }
    const double before = airKillsAhead(layer, guns);
    struct Buy {
        double value = 0;
        int price = 0;
        const Spot* swap = nullptr;
        eng::Vec2 point;
    };
    Buy best, bestAffordable;
    for (const Spot& spot : plan) {
        Entity* entity = spot.built ? entityOf(layer, towerAt(spot.anchor)) : nullptr;
        auto* tower = entity != nullptr ? entity->getComponent<TowerComponent>() : nullptr;
        auto* timer = entity != nullptr ? entity->getComponent<UpgradeComponent>() : nullptr;
        if (tower == nullptr || (timer != nullptr && timer->getIsUpgrade())) {
            continue;
        }
        const eng::Vec2 at(CELL * tower->getCol(), CELL * tower->getRow());
        const int type = tower->getWeapon();
        const int lvl = tower->getLevel();
        const bool swap = type == PELLET && lvl == 0;
        if ((type != SWARM && !swap) || (swap && creepBeside(layer, at)) ||
            (!swap && upgradeMissesFlyers(layer, *entity)) || (swap && raising)) {
            continue;
        }
        const int from = swap ? -1 : lvl;
        const int paid = swap ? static_cast<int>(config->getTower(PELLET, 0).cost * SALE_SHARE)
                              : config->getTower(SWARM, lvl).cost;
        std::vector<AirDefence::Gun> changed;
        for (const AirDefence::Gun& g : guns) {
            if (!(g.at == at)) {
                changed.push_back(g);
            }
        }
        changed.push_back({SWARM, 0, at});
        Buy buy;
        buy.price = config->getTower(SWARM, from + 1).cost - paid;
        buy.swap = swap ? &spot : nullptr;
        buy.point = GameLayer::padding + at;
        for (int next = from + 1; next <= GameConfig::getLevelMax(); ++next) {
            changed.back().level = next;
            const int chain = config->getTower(SWARM, next).cost - paid;
            buy.value = std::max(buy.value, (airKillsAhead(layer, changed) - before) / std::max(1, chain));
        }
        if (buy.value > best.value) {
            best = buy;
        }
        if (buy.price <= layer->getGold() && buy.value > bestAffordable.value) {
            bestAffordable = buy;
        }
    }
    if (best.value <= 0) {
        return AirBuy::NONE; // nothing that helps can be bought now: the gold goes to the ground
    }
    if (bestAffordable.value <= 0 || bestAffordable.value < policy.saveRatio * best.value ||
        wouldDoubleTap(bestAffordable.point)) {
        return AirBuy::SAVING;
    }
    idleGold = -1;
    eng::log("autoplay: air buy at (%.0f, %.0f) for %d, %.4f kills per gold", bestAffordable.point.x,
             bestAffordable.point.y, bestAffordable.price, bestAffordable.value);
    if (bestAffordable.swap != nullptr) {
        rebuild(layer, *bestAffordable.swap, SWARM);
        return AirBuy::BOUGHT;
    }
    tapDesign(bestAffordable.point);
    tapDesign(bestAffordable.point);
    nextActionTime = seconds + DOUBLE_TAP_TIME + 0.05;
    return AirBuy::BOUGHT;
}

bool AutoPlayer::upgradeMissesFlyers(GameLayer* layer, const Entity& tower) const {
    // A tower does not shoot while it is upgraded, for longer the higher it stands. Only the
    // missile towers are held back: the Pellets guard the ground too, and it needs them raised.
    const auto* stats = tower.getComponent<TowerComponent>();
    const auto* timer = tower.getComponent<UpgradeComponent>();
    if (stats == nullptr || timer == nullptr || stats->getWeapon() != SWARM) {
        return false;
    }
    GameConfig* config = GameConfig::getInstance();
    Board* board = layer->getBoard();
    const int next = board->getLevel();
    if (next > 0 && config->getWave(next - 1).flying && !board->hasNothingToRelease()) {
        return true; // flyers still to come
    }
    for (Entity* entity : board->getEntityManager()->getAllEntity()) {
        if (entity != nullptr && entity->getComponent<FlyComponent>() != nullptr) {
            return true;
        }
    }
    const double upgrading = timer->getDelay() + UPGRADE_MARGIN;
    return next < config->getWaveSize() && config->getWave(next).flying && layer->getCountdown() < upgrading;
}

void AutoPlayer::countEscapes(GameLayer* layer) {
    // A creep that escaped keeps its entity, at no health and with its escape reported, until the
    // next health step removes it; one that escaped and was removed within the last step is gone
    // now: a flyer if one vanished past the edge it escapes over, else a ground creep.
    const int lives = layer->getLives();
    int lost = seenLives >= 0 ? std::max(0, seenLives - lives) : 0;
    std::vector<Seen> now;
    for (Entity* entity : layer->getBoard()->getEntityManager()->getAllEntity()) {
        auto* health = entity != nullptr ? entity->getComponent<HealthComponent>() : nullptr;
        auto* render = entity != nullptr ? entity->getComponent<RenderComponent>() : nullptr;
        if (health == nullptr || render == nullptr || render->getSprite() == nullptr) {
            continue;
        }
        const bool flying = entity->getComponent<FlyComponent>() != nullptr;
        const eng::Vec2 at = render->getSprite()->getPosition();
        auto* event = entity->getComponent<EventComponent>();
        if (lost > 0 && health->getCurrent() <= 0 && event != nullptr && event->getIsCall()) {
            --lost;
            ++(flying ? losses.flyers[at.x >= FLYER_EXIT_X ? 0 : 1] : losses.ground);
            continue; // counted once: it is not seen again
        }
        now.push_back({entity->getID(), flying, at});
    }
    for (const Seen& was : seenCreeps) {
        if (lost == 0) {
            break;
        }
        const bool gone = std::none_of(now.begin(), now.end(), [&](const Seen& c) { return c.id == was.id; });
        if (gone && was.flying && (was.at.x >= FLYER_EXIT_X || was.at.y <= FLYER_EXIT_Y)) {
            ++losses.flyers[was.at.x >= FLYER_EXIT_X ? 0 : 1];
            --lost;
        }
    }
    losses.ground += lost;
    seenLives = lives;
    seenCreeps = std::move(now);
}
