// The player's damage rates rest on how often each tower type strikes. These cases run the real
// systems on one tower and one creep standing half the tower's range away and check the player's
// shot cycle against the time the systems really take between hits.

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "autoplay/TowerFire.h"
#include "systems/BashSystem.h"
#include "systems/GunSystem.h"
#include "systems/SwarmSystem.h"
#include "systems/SystemsFixture.h"

namespace {

struct RateCase {
    const char* name;
    int type;
    int level;
};

class TowerRatesTest : public SystemsTest, public ::testing::WithParamInterface<RateCase> {};

TEST_P(TowerRatesTest, TheShotCycleIsTheOneTheSystemsRun) {
    const RateCase& c = GetParam();
    const PointInt anchor(12, 10);
    Entity* tower = addTower(c.type, anchor);
    ASSERT_NE(tower, nullptr);
    for (int l = 0; l < c.level; ++l) {
        get<TowerComponent>(tower)->upgrade();
    }
    const Tower stats = config->getTower(c.type, c.level);
    const bool flyer = c.type == tower_fire::SWARM;
    const eng::Vec2 at = towerPos(anchor) + eng::Vec2(static_cast<float>(stats.range) / 2, 0);
    Entity* creep =
        flyer ? addFlyer(at, {12, 29}, 1000000) : addCreepAt(makeWave(WAVE_IMMUNE, 1000000), {12, 5});
    ASSERT_NE(creep, nullptr);
    sprite(creep)->setPosition(at); // standing still: only the tower's system runs
    std::unique_ptr<System> system;
    if (c.type == tower_fire::SWARM) {
        system = std::make_unique<SwarmSystem>(manager.get());
    } else if (c.type == tower_fire::BASH) {
        system = std::make_unique<BashSystem>(manager.get());
    } else {
        system = std::make_unique<GunSystem>(manager.get());
    }
    const float dt = 1.0f / 30;
    std::vector<double> hits;
    int before = health(creep);
    for (int frame = 0; frame < 30 * 120 && hits.size() < 21; ++frame) {
        system->update(dt);
        if (health(creep) < before) {
            hits.push_back(frame * static_cast<double>(dt)); // a missile tower's volley lands at once
            before = health(creep);
        }
    }
    ASSERT_GE(hits.size(), 21u) << "the tower hit " << hits.size() << " times in two minutes";
    const double measured = (hits.back() - hits.front()) / static_cast<double>(hits.size() - 1);
    const double modelled = tower_fire::shotCycle(c.type, dt);
    EXPECT_NEAR(modelled, measured, 0.03 * measured) << c.name << ": " << measured << " s between shots";
}

INSTANTIATE_TEST_SUITE_P(
    AutoPlayer, TowerRatesTest,
    ::testing::Values(RateCase{"Pellet", tower_fire::PELLET, 0}, RateCase{"Sniper", tower_fire::PELLET, 5},
                      RateCase{"Squirt", tower_fire::SQUIRT, 0}, RateCase{"Typhoon", tower_fire::SQUIRT, 5},
                      RateCase{"Dart", tower_fire::DART, 0}, RateCase{"Icbm", tower_fire::DART, 5},
                      RateCase{"Swarm", tower_fire::SWARM, 0}, RateCase{"Storm", tower_fire::SWARM, 5},
                      RateCase{"Frost", tower_fire::FROST, 0}, RateCase{"Blizzard", tower_fire::FROST, 5},
                      RateCase{"Bash", tower_fire::BASH, 0}, RateCase{"Quake", tower_fire::BASH, 5}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
