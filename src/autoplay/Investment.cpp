#include <algorithm>
#include <cmath>

#include "autoplay/AutoPlayer.h"
#include "autoplay/PlayerRules.h"
#include "engine/Log.h"
#include "engine/MenuItem.h"
#include "model/GameConfig.h"

// Investment: what the gold buys (an upgrade, a wall Pellet rebuilt as the tower its spot was
// planned for, missile towers against the coming flyers) and when the next wave is called.

using namespace player;

bool AutoPlayer::investNext(const GameView& view) {
    // The best buy is the one that adds the most damage per gold where it is needed most: each way
    // (a line's walk, a line's flight lane) counts by the share of the coming health that takes it,
    // over the damage its creeps take already, so the weakest way is mended first. A buy is the
    // next level of a tower, or selling a wall Pellet and building in its place the tower that
    // spot was planned for (a missile tower when flyers come). Nothing changes the choice until
    // gold comes in, the maze changes or a wave is called; the search is not cheap.
    const int towers =
        static_cast<int>(std::count_if(plan.begin(), plan.end(), [](const Spot& s) { return s.built; }));
    const int level = view.level();
    if (view.gold() == idleGold && towers == idleTowers && level == idleLevel && seconds < idleUntil) {
        return false;
    }
    idleGold = view.gold();
    idleTowers = towers;
    idleLevel = level;
    idleUntil = seconds + 1.0;
    // The air comes first while the next flyers are expected to take more lives than can be
    // spared, unless the ground let creeps through in the last level.
    if (!groundLeaked && policy.airFirst) {
        const std::vector<AirDefence::Gun> guns = airGuns(view);
        // Hard's gated ring keeps its ground creeps until they die: while flyers are to come and
        // the ring is not full, the missile towers have the first call on the gold (what they cannot
        // use goes to the ground); a full ring needs the ground's kills first.
        const bool ringHolds = mode == 3 && gating != Gating::OFF && !ringStrained() && flyersToCome(view);
        if (ringHolds || airShortfall(view, guns) >= 0 || airDue(view, guns)) {
            const AirBuy air = investInAir(view, guns);
            if (air != AirBuy::NONE) {
                return air == AirBuy::BOUGHT;
            }
        }
    }
    GameConfig* config = GameConfig::getInstance();
    const Outlook o = outlook(view);
    const std::vector<Way> ways = creepWays(view);

    struct Standing {
        const Spot* spot;
        const GameView::Tower* tower;
        eng::Vec2 at;
        std::vector<double> damage;
    };
    std::vector<Standing> standing;
    std::vector<double> taken(ways.size(), 0.0);
    for (const Spot& spot : plan) {
        const GameView::Tower* tower = spot.built ? towerOn(spot.anchor) : nullptr;
        if (tower == nullptr) {
            continue;
        }
        const eng::Vec2 at(CELL * tower->anchor.col, CELL * tower->anchor.row);
        std::vector<double> damage = damageOnWays(tower->type, tower->level, at, o, ways);
        for (size_t w = 0; w < ways.size(); ++w) {
            taken[w] += damage[w];
        }
        if (!tower->upgrading && !gateSpot(spot.anchor)) { // a gate's Pellet is sold again soon
            standing.push_back({&spot, tower, at, std::move(damage)});
        }
    }
    // The wave on the board counts in the outlook until the next is called, but once its flyers
    // are gone nothing is left for the flight lanes.
    const bool flyersLeft = flyersToCome(view);
    std::vector<double> need(ways.size());
    for (size_t w = 0; w < ways.size(); ++w) {
        const double share = ways[w].flying
                                 ? (flyersLeft ? o.flying * (o.flyersSoon ? policy.flyersUrgency : 1.0) : 0.0)
                                 : o.ground;
        need[w] = share / std::max(1.0, taken[w]);
    }
    auto worth = [&](const std::vector<double>& damage) {
        double sum = 0;
        for (size_t w = 0; w < ways.size(); ++w) {
            sum += need[w] * damage[w];
        }
        return sum;
    };

    // With no flyer left to come, a missile tower is gold standing idle: it is sold and its spot
    // built again as the ground tower whose levels do the most per gold there.
    if (!flyersLeft) {
        for (const Standing& s : standing) {
            if (s.tower->type != SWARM || creepBeside(view, s.at)) {
                continue;
            }
            int bestType = -1;
            double bestValue = 0;
            for (int type : {PELLET, SQUIRT, DART, FROST, BASH}) {
                for (int lvl = 0; lvl <= GameConfig::getLevelMax(); ++lvl) {
                    const double value = worth(damageOnWays(type, lvl, s.at, o, ways)) /
                                         std::max(1, config->getTower(type, lvl).cost);
                    if (value > bestValue) {
                        bestValue = value;
                        bestType = type;
                    }
                }
            }
            if (bestType >= 0 && !wouldDoubleTap(GameView::padding() + s.at)) {
                idleGold = -1;
                return rebuild(view, *s.spot, bestType);
            }
        }
    }
    struct Choice {
        double value = -1;
        int price = 0;              // of the next step
        const Spot* swap = nullptr; // the spot to rebuild, or none for an upgrade
        eng::Vec2 point;
    };
    // Saving up is worth it only for what the kills of about one wave will pay for.
    const Wave current = config->getWave(std::max(0, level - 1));
    const int reachable = view.gold() + current.count * current.gold * view.lines();
    Choice best, bestAffordable;
    for (const Standing& s : standing) {
        const int type = s.tower->type;
        const int lvl = s.tower->level;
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
            choice.point = GameView::padding() + s.at;
            if (choice.price <= reachable && choice.value > best.value) {
                best = choice;
            }
            if (choice.price <= spendable(view) && choice.value > bestAffordable.value) {
                bestAffordable = choice;
            }
        };
        if (planned && !creepBeside(view, s.at)) {
            consider(true);
        }
        if ((!planned || !s.spot->held) && !upgradeMissesFlyers(view, *s.tower)) {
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
        return rebuild(view, *bestAffordable.swap, bestAffordable.swap->type);
    }
    // The first tap selects the tower, the second within half a second buys its next level.
    tapDesign(bestAffordable.point);
    tapDesign(bestAffordable.point);
    // A third tap right away would count as a new first tap: leave the field a moment.
    nextActionTime = seconds + DOUBLE_TAP_TIME + 0.05;
    return true;
}

bool AutoPlayer::rebuild(const GameView& view, const Spot& spot, int type) {
    // Sold and built again between two frames, so no creep can walk through the gap.
    const eng::Vec2 at(CELL * spot.anchor.col, CELL * spot.anchor.row);
    const eng::Vec2 point = GameView::padding() + at;
    tapSell(point);
    tapPalette(view, type);
    tapDesign(point);
    findTowers(view);
    if (towerAt(spot.anchor) == -1) {
        // Not built after all: close the wall again with the cheapest tower.
        tapPalette(view, PELLET);
        tapDesign(point);
        findTowers(view);
    }
    eng::log("autoplay: rebuilt (%d, %d) as type %d", spot.anchor.row, spot.anchor.col, type);
    nextActionTime = seconds + DOUBLE_TAP_TIME + 0.05;
    return true;
}

bool AutoPlayer::callNextWave(const GameView& view) {
    if (!policy.callEarly || ringTurnDue() || view.creepCount() != 0 || !view.nothingToRelease() ||
        view.level() >= GameConfig::getInstance()->getWaveSize()) {
        return false;
    }
    for (const Spot& spot : plan) {
        if (!spot.built) {
            continue;
        }
        const GameView::Tower* tower = towerOn(spot.anchor);
        if (tower != nullptr && tower->upgrading) {
            return false; // let the upgrades finish before the next wave comes
        }
    }
    eng::MenuItem* next = view.nextLevelButton();
    if (next == nullptr || !next->isEnabled() || !shownAllTheWayUp(next)) {
        return false;
    }
    tapScreen(itemCentre(next));
    nextActionTime = seconds + 0.5;
    return true;
}

std::vector<AirDefence::Gun> AutoPlayer::airGuns(const GameView& view) const {
    std::vector<AirDefence::Gun> guns;
    for (const GameView::Tower& tower : view.towers()) {
        if (AirDefence::airRate(tower.type, tower.level) > 0) {
            guns.push_back(
                {tower.type, tower.level, eng::Vec2(CELL * tower.anchor.col, CELL * tower.anchor.row)});
        }
    }
    return guns;
}

double AutoPlayer::airKillsAhead(const GameView& view, const std::vector<AirDefence::Gun>& guns) const {
    GameConfig* config = GameConfig::getInstance();
    const AirDefence air = airDefenceOf(view.lines());
    double killed = 0;
    for (int i = view.level(); i < config->getWaveSize(); ++i) {
        const Wave w = config->getWave(i);
        if (w.flying) {
            for (double k : air.kills(guns, flyersOf(w))) {
                killed += k;
            }
        }
    }
    return killed;
}

int AutoPlayer::airShortfall(const GameView& view, const std::vector<AirDefence::Gun>& guns) const {
    GameConfig* config = GameConfig::getInstance();
    const int level = view.level();
    for (int i = level; i < std::min(config->getWaveSize(), level + policy.airAhead); ++i) {
        const Wave w = config->getWave(i);
        if (w.flying) {
            const double bearable = std::max(AIR_TOLERANCE, view.lives() - policy.lifeMargin);
            return airDefenceOf(view.lines()).escapes(guns, flyersOf(w)) > bearable ? i : -1;
        }
    }
    return -1;
}

int AutoPlayer::airNeed(const GameView& view, std::vector<AirDefence::Gun> guns, const Wave& flyers,
                        double allowance) const {
    // Missile buys one after another, the most kills per gold first (a new tower on a free missile
    // spot, or the next levels of one), until the flyers are expected to let no more than the
    // allowance through: what the air still needs, in gold.
    GameConfig* config = GameConfig::getInstance();
    const AirDefence air = airDefenceOf(view.lines());
    const AirDefence::Flyers f = flyersOf(flyers);
    auto escapesWith = [&](const std::vector<AirDefence::Gun>& g) { return air.escapes(g, f); };
    std::vector<eng::Vec2> spots;
    for (const Spot& spot : plan) {
        if (spot.type == SWARM) {
            spots.push_back(eng::Vec2(CELL * spot.anchor.col, CELL * spot.anchor.row));
        }
    }
    int cost = 0;
    double escaping = escapesWith(guns);
    while (escaping > allowance) {
        double bestValue = 0;
        int bestPrice = 0;
        std::vector<AirDefence::Gun> bestGuns;
        for (const eng::Vec2& at : spots) {
            auto standing =
                std::find_if(guns.begin(), guns.end(), [&](const AirDefence::Gun& g) { return g.at == at; });
            const bool swarm = standing != guns.end() && standing->type == SWARM;
            const int from = swarm ? standing->level : -1;
            const int paid = swarm ? config->getTower(SWARM, from).cost
                                   : static_cast<int>(config->getTower(PELLET, 0).cost * SALE_SHARE);
            std::vector<AirDefence::Gun> changed;
            for (const AirDefence::Gun& g : guns) {
                if (!(g.at == at)) {
                    changed.push_back(g);
                }
            }
            changed.push_back({SWARM, 0, at});
            for (int next = from + 1; next <= GameConfig::getLevelMax(); ++next) {
                changed.back().level = next;
                const int price = std::max(1, config->getTower(SWARM, next).cost - paid);
                const double value = (escaping - escapesWith(changed)) / price;
                if (value > bestValue) {
                    bestValue = value;
                    bestPrice = price;
                    bestGuns = changed;
                }
            }
        }
        if (bestValue <= 0) {
            return cost + 100000; // out of reach: no buy helps
        }
        cost += bestPrice;
        guns = std::move(bestGuns);
        escaping = escapesWith(guns);
    }
    return cost;
}

bool AutoPlayer::flyersToCome(const GameView& view) const {
    GameConfig* config = GameConfig::getInstance();
    for (int i = std::max(0, view.level() - 1); i < config->getWaveSize(); ++i) {
        if (config->getWave(i).flying && (i >= view.level() || !view.nothingToRelease())) {
            return true;
        }
    }
    return view.anyFlyer();
}

bool AutoPlayer::airDue(const GameView& view, const std::vector<AirDefence::Gun>& guns) {
    // The coming flying waves' needs against the gold the waves before each will bring: once the
    // ground's share of that income would no longer leave enough for the air, the air comes first.
    // Missile towers stay, so a wave far off can need its towers bought before a nearer one.
    GameConfig* config = GameConfig::getInstance();
    const int level = view.level();
    int levels = 0;
    for (const AirDefence::Gun& g : guns) {
        levels += g.type == SWARM ? g.level + 1 : 0;
    }
    if (level != airNeedLevel || levels != airNeedSwarmLevels ||
        static_cast<int>(guns.size()) != airNeedGuns) {
        airNeedLevel = level;
        airNeedSwarmLevels = levels;
        airNeedGuns = static_cast<int>(guns.size());
        airNeeds.clear();
        for (int next = level;
             next < config->getWaveSize() && static_cast<int>(airNeeds.size()) < policy.flyingWavesAhead;
             ++next) {
            if (!config->getWave(next).flying) {
                continue;
            }
            // The lives to spare are shared out over the flying waves still to come.
            int flyingWaves = 0;
            for (int i = next; i < config->getWaveSize(); ++i) {
                flyingWaves += config->getWave(i).flying ? 1 : 0;
            }
            const double allowance =
                std::max(policy.airAllowance, (view.lives() - policy.lifeMargin) / std::max(1, flyingWaves));
            const int need = airNeed(view, guns, config->getWave(next), allowance);
            airNeeds.push_back({next, need});
            eng::log("autoplay: the flyers of level %d need %d gold of missile towers", next + 1, need);
        }
    }
    for (const auto& [next, need] : airNeeds) {
        double income = 0;
        for (int i = level; i < next; ++i) {
            const Wave w = config->getWave(i);
            income += static_cast<double>(w.count) * w.gold * view.lines();
        }
        if (need > 0 && need > view.gold() + policy.groundShare * income) {
            return true;
        }
    }
    return false;
}

AutoPlayer::AirBuy AutoPlayer::investInAir(const GameView& view, const std::vector<AirDefence::Gun>& guns) {
    // Missile towers deal the most damage to flyers per gold, and the more the higher they stand
    // (each level doubles the damage for well under double the price): every buy is valued with
    // the levels it leads to. A tower being upgraded does not shoot, so none is upgraded while
    // flyers are on the board.
    GameConfig* config = GameConfig::getInstance();
    // A missile tower is raised to Policy::chainTop before the next is built: the first levels pay least
    // per gold, and a chain of first steps on many spots never gets to the levels that pay.
    bool raising = false;
    for (const Spot& spot : plan) {
        const GameView::Tower* tower = spot.built ? towerOn(spot.anchor) : nullptr;
        raising = raising || (tower != nullptr && tower->type == SWARM && tower->level < policy.chainTop);
    }
    const double before = airKillsAhead(view, guns);
    struct Buy {
        double value = 0;
        int price = 0;
        const Spot* swap = nullptr;
        eng::Vec2 point;
    };
    Buy best, bestAffordable;
    for (const Spot& spot : plan) {
        const GameView::Tower* tower = spot.built ? towerOn(spot.anchor) : nullptr;
        if (tower == nullptr || tower->upgrading || gateSpot(spot.anchor)) {
            continue;
        }
        const eng::Vec2 at(CELL * tower->anchor.col, CELL * tower->anchor.row);
        const int type = tower->type;
        const int lvl = tower->level;
        // Hard's ring plans its missile spots where both flight lanes cross; a missile tower built
        // on any other wall would cover one lane's edge (measured: more lives lost at 35). A Pellet
        // raised on one of them (standing from the opening maze, most often) is rebuilt all the
        // same, its sale counted: the spot is worth more as a missile tower's.
        const bool ringSpot = mode == 3 && !ringPending && spot.type == SWARM;
        const bool swap = type == PELLET && (lvl == 0 || ringSpot);
        const bool offRingMissileSpot = swap && mode == 3 && !ringPending && !ringSpot;
        if (offRingMissileSpot || (type != SWARM && !swap) || (swap && creepBeside(view, at)) ||
            (!swap && upgradeMissesFlyers(view, *tower)) || (swap && raising)) {
            continue;
        }
        const int from = swap ? -1 : lvl;
        const int paid = swap ? static_cast<int>(config->getTower(PELLET, lvl).cost * SALE_SHARE)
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
        buy.point = GameView::padding() + at;
        for (int next = from + 1; next <= GameConfig::getLevelMax(); ++next) {
            changed.back().level = next;
            const int chain = config->getTower(SWARM, next).cost - paid;
            buy.value = std::max(buy.value, (airKillsAhead(view, changed) - before) / std::max(1, chain));
        }
        if (buy.value > best.value) {
            best = buy;
        }
        if (buy.price <= spendable(view) && buy.value > bestAffordable.value) {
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
        rebuild(view, *bestAffordable.swap, SWARM);
        return AirBuy::BOUGHT;
    }
    tapDesign(bestAffordable.point);
    tapDesign(bestAffordable.point);
    nextActionTime = seconds + DOUBLE_TAP_TIME + 0.05;
    return AirBuy::BOUGHT;
}

bool AutoPlayer::upgradeMissesFlyers(const GameView& view, const GameView::Tower& tower) const {
    // A tower does not shoot while it is upgraded, for longer the higher it stands. Only the
    // missile towers are held back: the Pellets guard the ground too, and it needs them raised.
    if (tower.type != SWARM) {
        return false;
    }
    GameConfig* config = GameConfig::getInstance();
    const int next = view.level();
    if (next > 0 && config->getWave(next - 1).flying && !view.nothingToRelease()) {
        return true; // flyers still to come
    }
    if (view.anyFlyer()) {
        return true;
    }
    const double upgrading = tower.upgradeDelay + UPGRADE_MARGIN;
    return next < config->getWaveSize() && config->getWave(next).flying && view.countdown() < upgrading;
}
