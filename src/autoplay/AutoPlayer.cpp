/*
 * Drives one game through simulated touches, a frame at a time. A step may first play copies of
 * the game ahead to choose a policy, then counts lives lost, lets the player act, runs the host's
 * frame, and traces the level if it changed. Acting means answering the topmost dialog or, with
 * none open, trying gates, ring, placement, play button, investment and wave call in turn until
 * one touches. Decisions rest on standingTowers and anchors, which findTowers() must refresh
 * before anything asks for a tower by cell. Game time advances only with frames, so several
 * touches within one step share the same timestamp.
 */
#include "autoplay/AutoPlayer.h"

#include <algorithm>
#include <cmath>

#include "autoplay/PlayerRules.h"
#include "engine/Director.h"
#include "engine/Jni.h"
#include "engine/Log.h"
#include "engine/MenuItem.h"
#include "engine/UserDefault.h"
#include "game/GameLayer.h"
#include "model/GameConfig.h"

using namespace player;

AutoPlayer::AutoPlayer(Touchscreen& host, int mode) : host(host), mode(mode) {
    buildPlan();
}

// Builds 16 policies: the default at index 0, then 15 that each start again from the defaults, so
// changes never pile up from one to the next. A policy's index is the variant number that
// forecasts and log lines show, so reordering the list changes what those numbers mean.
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

// The outcome is marked valid only when a game is running on the board; without a layer, or in
// mode 0, the default one comes back. Callers use that flag to tell a missing report from a poor
// one.
Lookahead::Outcome AutoPlayer::outcomeNow() const {
    Lookahead::Outcome o;
    GameLayer* layer = findGameLayer();
    if (layer == nullptr || layer->getMode() == 0) {
        return o;
    }
    o.valid = true;
    o.won = finished && result.result == "win";
    const GameView view(layer);
    o.level = view.level();
    o.lives = std::max(0, layer->getLives());
    o.livesBefore = livesAtLevelStart;
    o.score = layer->getScore();
    o.gold = layer->getGold();
    return o;
}

// Changes process-wide singletons and nothing here switches them back, so it belongs only in a
// copy, before that copy runs its first frame.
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

// Only the newest forecast is looked at, and it counts as open while its actual outcome is not
// valid. The end of the game settles any open forecast, even one whose horizon level was never
// reached; a horizon of 0 can be settled in no other way.
bool AutoPlayer::horizonReached() const {
    if (forecastLog.empty() || forecastLog.back().actual.valid) {
        return false;
    }
    const Forecast& f = forecastLog.back();
    if (finished) {
        return true;
    }
    GameLayer* layer = findGameLayer();
    return f.horizon > 0 && layer != nullptr && GameView(layer).level() >= f.horizon;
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

// Returns the outcome at the horizon or at the game's result, whichever comes first. Running out
// of frames or a stop request gives a default outcome instead, so a half-played copy is not
// reported as if it had arrived.
Lookahead::Outcome AutoPlayer::playAhead(float dt, int horizonLevel) {
    // The limit is counted from the frames already run: with 5000 behind it and maxFrames at 1000,
    // the copy stops at frame 6000.
    const uint64_t last = frames + look.maxFrames;
    while (frames < last && !host.stopRequested()) {
        GameLayer* layer = findGameLayer();
        if (horizonLevel > 0 && layer != nullptr && GameView(layer).level() >= horizonLevel) {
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
    // Must come before a new forecast is appended, because only the last entry in the log is ever
    // checked.
    checkForecast();
    const int level = GameView(layer).level();
    // With fromLevel 3 and every 4, this holds at levels 3, 7, 11 and so on. The max() keeps an
    // interval of 0 from dividing by zero. Levels below fromLevel can also leave remainder 0, so
    // they are ruled out separately below.
    const bool levelStarts = level != lookedLevel && (level - look.fromLevel) % std::max(1, look.every) == 0;
    const bool periodDone =
        look.periodSeconds > 0 && level == lookedLevel && seconds >= lookedAt + look.periodSeconds;
    if (level < look.fromLevel || !(levelStarts || periodDone) || look.variants.size() < 2 ||
        !Lookahead::available()) {
        return;
    }
    // Noted before the copies run, so that a round in which none reports back is not repeated on
    // the very next frame of the same level.
    lookedLevel = level;
    lookedAt = seconds;
    const int horizonLevel = look.horizon > 0 ? level + look.horizon : 0;
    Lookahead::Limits limits = look.limits;
    const std::vector<Lookahead::Outcome> outcomes = Lookahead::explore(
        static_cast<int>(look.variants.size()),
        [&](int i) {
            // Set before playAhead(), whose steps would otherwise look ahead again and start
            // copies of their own. The policy assigned here is the copy's; the original takes one
            // over only after comparing the outcomes.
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
    // The empty last field leaves the actual outcome not valid, which is what marks this forecast
    // as still open.
    forecastLog.push_back({level, seconds, horizonLevel, chosen, outcomes[static_cast<size_t>(chosen)], {}});
    eng::log("lookahead: level %d chose variant %d, forecast %s", level, chosen,
             describe(outcomes[static_cast<size_t>(chosen)]).c_str());
}

// The order matters: escapes are counted on the board as the previous frame left it, before any
// tap changes it, and also when decide is false, so that the remembered lives and creeps never go
// stale. The level is traced after the frame, when a new level can show.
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
        countEscapes(GameView(layer));
    }
    if (decide) {
        act();
    }
    const auto start = std::chrono::steady_clock::now();
    // Touches made while deciding are timed in touchWall, so they are taken out here. If deciding
    // took 5 ms and 3 ms of that went to touches, thinking grows by 2 ms.
    thinking += (start - decided) - (touchWall - touchesBefore);
    // Tested again because the result may have been noted while act() ran; no further frame is run
    // then, and an open forecast is settled at once.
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

// The limit is compared with the player's running frame count, not with the frames of this call,
// so a later call needs a higher limit to go on.
AutoPlayer::Summary AutoPlayer::play(uint64_t maxFrames) {
    const float dt = host.frameTime();
    while (frames < maxFrames && !host.stopRequested() && step(dt)) {
    }
    return summary();
}

// A finished game reports its stored result; an unfinished one is read afresh from the board, and
// keeps the default figures when no layer exists. The frame and time totals are the player's own
// and are filled in either way.
AutoPlayer::Summary AutoPlayer::summary() const {
    Summary s = result;
    if (!finished) {
        s = Summary();
        s.mode = mode;
        if (GameLayer* layer = findGameLayer()) {
            s.score = layer->getScore();
            s.level = GameView(layer).level();
            s.lives = std::max(0, layer->getLives()); // a second escape in the losing frame goes below 0
        }
    }
    s.frames = frames;
    s.seconds = seconds;
    s.wallSeconds = std::chrono::duration<double>(wall + touchWall).count();
    s.playerSeconds = std::chrono::duration<double>(thinking).count();
    return s;
}

// Only notes the request. While wantAnotherGame is set, step() keeps running despite the finished
// game, which gives act() the chance to work through the dialogs.
void AutoPlayer::playAnotherGame(int nextMode, bool viaNewGame) {
    mode = nextMode;
    wantAnotherGame = true;
    anotherViaNewGame = viaNewGame;
}

// Called after every frame but does its work once per level, the first included since tracedLevel
// starts at -1. Besides logging, it closes the books on the old level: the loss counters move to
// lastLosses and start again from zero, and the lives at the start are kept for outcomeNow().
void AutoPlayer::traceLevel() {
    GameLayer* layer = findGameLayer();
    if (layer == nullptr || layer->getMode() == 0) {
        return;
    }
    const GameView view(layer);
    const int level = view.level();
    if (level == tracedLevel) {
        return;
    }
    tracedLevel = level;
    livesAtLevelStart = std::max(0, layer->getLives());
    int towers = 0, levels = 0;
    for (const GameView::Tower& tower : view.towers()) {
        ++towers;
        levels += tower.level;
    }
    eng::log("autoplay: level %d lives %d gold %d score %d towers %d tower levels %d", level,
             layer->getLives(), layer->getGold(), layer->getScore(), towers, levels);
    // What the last level cost and what the air defence stands at against the next flyers.
    eng::log("autoplay: lost ground %d flyers %d + %d", losses.ground, losses.flyers[0], losses.flyers[1]);
    groundLeaked = losses.ground > 0;
    lastLosses = losses;
    losses = Losses();
    GameConfig* config = GameConfig::getInstance();
    // Waves are indexed from 0 and levels from 1, so index `level` is the wave after the current
    // one: at level 3 the search starts with index 3, logged as level 4. It ends at the first
    // flying wave found.
    for (int i = level; i < config->getWaveSize(); ++i) {
        const Wave w = config->getWave(i);
        if (!w.flying) {
            continue;
        }
        const std::vector<AirDefence::Gun> guns = airGuns(view);
        const std::vector<double> k = airDefenceOf(view.lines()).kills(guns, flyersOf(w));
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
    // Dialogs come before the mode check, because they also need answers while no game is running
    // yet.
    std::vector<eng::Node*> dialogs = openDialogs(layer);
    if (!dialogs.empty()) {
        return answerDialog(dialogs.back());
    }
    if (layer->getMode() == 0 || finished) {
        return false;
    }
    return playField(GameView(layer));
}

// Each helper returns true once it has touched, and the short-circuiting keeps the later ones from
// acting in the same step. The order is therefore the priority.
bool AutoPlayer::playField(const GameView& view) {
    if (view.closed()) {
        return false;
    }
    findTowers(view);
    // A gate waits for no other buy: its taps fall on the gates, where no double tap can start.
    if (gate(view)) {
        return true;
    }
    if (seconds < nextActionTime) {
        return false;
    }
    if (turnToRing(view) || placeNext(view)) {
        return true;
    }
    // Reached only when there was nothing to turn or place, so the building affordable at that
    // moment is done before the clock is started. Investing and calling waves wait until the game
    // runs.
    const bool paused = GameConfig::getInstance()->isPause();
    if (paused) {
        eng::MenuItem* play = view.playButton();
        if (play != nullptr && shownAllTheWayUp(play)) {
            tapScreen(itemCentre(play));
            return true;
        }
        return false;
    }
    return investNext(view) || callNextWave(view);
}

void AutoPlayer::findTowers(const GameView& view) {
    standingTowers = view.towers();
    anchors.assign(ROWS * COLS, -1);
    for (size_t i = 0; i < standingTowers.size(); ++i) {
        const PointInt a = standingTowers[i].anchor;
        anchors[static_cast<size_t>(a.row * COLS + a.col)] = static_cast<int>(i);
    }
}

// The pointer leads into standingTowers and is good only until the next findTowers(), which
// replaces that list. A cell beyond the grid or without an anchor gives null.
const GameView::Tower* AutoPlayer::towerOn(PointInt anchor) const {
    const size_t i = static_cast<size_t>(anchor.row * COLS + anchor.col);
    return i < anchors.size() && anchors[i] >= 0 ? &standingTowers[static_cast<size_t>(anchors[i])] : nullptr;
}

int AutoPlayer::towerAt(PointInt anchor) const {
    const GameView::Tower* tower = towerOn(anchor);
    return tower != nullptr ? tower->id : -1;
}

bool AutoPlayer::creepNear(const GameView& view, const eng::Vec2& p) const {
    // The board picks an entity instead of a free spot when one is close (or the cell is busy).
    return view.touchPicks(p);
}

bool AutoPlayer::placeNext(const GameView& view) {
    GameConfig* config = GameConfig::getInstance();
    // Hard's first waves come on both lines while the gold is short and the maze's first walls
    // only lengthen one line's walk: there each Pellet goes, of the next few spots in plan order,
    // to the one after which the line the towers reach least is reached most.
    const bool opening = mode == 3 && view.level() <= OPENING_LEVELS;
    const bool firstLevel = view.level() <= 1;
    // Limits only the opening's comparison; outside the opening the first usable spot is taken and
    // the search ends there.
    const int choice = firstLevel ? OPENING_FIRST_CHOICE : OPENING_CHOICE;
    std::vector<Way> walks;
    if (opening) {
        for (Way& way : creepWays(view)) {
            if (!way.flying) {
                walks.push_back(std::move(way));
            }
        }
    }
    // The basic Pellet's range stands in for every tower in this comparison, whatever the type or
    // level of those already standing.
    const double reach = config->getTower(PELLET, 0).range;
    // How much of each walk the standing towers reach already (a cell counts once per tower).
    std::vector<double> standing(walks.size(), 0);
    for (size_t w = 0; w < walks.size(); ++w) {
        for (const GameView::Tower& tower : standingTowers) {
            const eng::Vec2 from(CELL * tower.anchor.col, CELL * tower.anchor.row);
            for (const RoutePoint& p : walks[w].points) {
                standing[w] += p.at.distance(from) <= reach ? p.weight : 0;
            }
        }
    }
    int chosen = -1;
    int considered = 0;
    double bestReach = -1;
    for (size_t i = 0; i < plan.size() && considered < choice; ++i) {
        Spot& spot = plan[i];
        // Read from the board each time, so a spot whose tower has been sold becomes a candidate
        // again.
        spot.built = towerAt(spot.anchor) != -1;
        if (spot.built || (gating != Gating::OFF && gateSpot(spot.anchor))) {
            continue;
        }
        // A spot that cannot be used now is passed over rather than waited for, and does not use
        // up one of the choices.
        if (seconds < retryAt[i] || !view.canBuild(spot.anchor)) {
            continue;
        }
        const eng::Vec2 at(CELL * spot.anchor.col, CELL * spot.anchor.row);
        if (creepNear(view, anchorPoint(spot.anchor)) || wouldDoubleTap(anchorPoint(spot.anchor))) {
            continue;
        }
        if (!opening) {
            chosen = static_cast<int>(i);
            break;
        }
        ++considered;
        // Later, ties (no walk in reach at all) go by all the walk in reach, then by plan order.
        double least = 1e9, all = 0;
        for (size_t w = 0; w < walks.size(); ++w) {
            double cells = 0;
            for (const RoutePoint& p : walks[w].points) {
                cells += p.at.distance(at) <= reach ? p.weight : 0;
            }
            // Say the walks stand at 10 and 4. A spot adding 5 and 1 has least 5 and all 6, so 5.6
            // after level 1; one adding 0 and 2 has least 6 and all 2, so 6.2, and wins although
            // it reaches less in total.
            least = std::min(least, standing[w] + cells);
            all += cells;
        }
        // In level 1 the weakest line alone decides: a spot reaching both walks a little more in
        // all kept beating the one the weaker walk needed.
        const double reached = least + (firstLevel ? 0.0 : 0.1 * all);
        // Strictly greater, so the earlier spot in plan order keeps a tie.
        if (reached > bestReach) {
            bestReach = reached;
            chosen = static_cast<int>(i);
        }
    }
    if (chosen < 0) {
        return false;
    }
    Spot& spot = plan[static_cast<size_t>(chosen)];
    // While Hard's ring is gated, the gold for the swaps is kept.
    if ((mode == 3 ? spendable(view) : view.gold()) < config->getTower(PELLET, 0).cost) {
        return false; // save up for the spots in plan order
    }
    // Selecting the weapon uses up this step's action. The next step searches anew, so the spot
    // finally built on may differ from the one chosen now.
    if (view.weaponSelected() != PELLET) {
        tapPalette(view, PELLET);
        return true;
    }
    tapDesign(anchorPoint(spot.anchor));
    // The towers are read again straight after the tap, since only the board can tell whether the
    // placement was accepted.
    findTowers(view);
    if (towerAt(spot.anchor) != -1) {
        spot.built = true;
    } else {
        retryAt[static_cast<size_t>(chosen)] = seconds + RETRY_AFTER; // it would have closed a route for now
    }
    return true;
}

void AutoPlayer::tapPalette(const GameView& view, int type) {
    const eng::Rect& rect = view.weaponRect(type);
    tapDesign(eng::Vec2(rect.origin.x + rect.size.width / 2, rect.origin.y + rect.size.height / 2));
}

void AutoPlayer::tapSell(const eng::Vec2& towerPoint) {
    tapDesign(towerPoint);
    const eng::Rect& sell = GameView::sellArea();
    tapDesign(eng::Vec2(sell.origin.x + sell.size.width / 2, sell.origin.y + sell.size.height / 2));
}

bool AutoPlayer::creepBeside(const GameView& view, const eng::Vec2& at) const {
    const std::vector<GameView::Mover> movers = view.movers();
    return std::any_of(movers.begin(), movers.end(),
                       [&](const GameView::Mover& m) { return m.at.distance(at) < CELL + 5; });
}

// The time window is 0.05 s wider than the double-tap time, so a touch close to the limit is held
// back as well. The distance is measured in design units, as tapDesign() stores it.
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

// The fall in lives since the last step is the number of escapes to explain. If it is 2, with one
// escaped flyer still listed and one ground creep gone, the flyer is charged to its line and the
// remaining 1 falls to the ground. The first call has no earlier count and finds no loss, and
// neither does a gain in lives.
void AutoPlayer::countEscapes(const GameView& view) {
    // A creep that escaped keeps its entity, at no health and with its escape reported, until the
    // next health step removes it; one that escaped and was removed within the last step is gone
    // now: a flyer if one vanished past the edge it escapes over, else a ground creep.
    const int lives = view.lives();
    int lost = seenLives >= 0 ? std::max(0, seenLives - lives) : 0;
    std::vector<Seen> now;
    for (const GameView::Mover& m : view.movers()) {
        if (!m.creep) {
            continue;
        }
        if (lost > 0 && m.escaped) {
            --lost;
            ++(m.flying ? losses.flyers[m.at.x >= FLYER_EXIT_X ? 0 : 1] : losses.ground);
            continue; // counted once: it is not seen again
        }
        now.push_back({m.id, m.flying, m.at});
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
    // Whatever no flyer accounts for is charged to the ground, so the counters together always
    // grow by exactly the lives lost.
    losses.ground += lost;
    seenLives = lives;
    seenCreeps = std::move(now);
}
