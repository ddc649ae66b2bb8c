// The edge of a tower's range: a creep exactly at the range is in it, for locking a target, for
// keeping one while reloading and for starting a bash wave; a hair beyond it is out.

#include <ostream>

#include "SystemsFixture.h"
#include "ecs/BashComponent.h"
#include "systems/BashSystem.h"
#include "systems/GunSystem.h"
#include "systems/SwarmSystem.h"

namespace {

constexpr int PELLET = 0, SWARM = 3, BASH = 5;
const PointInt kAnchor(12, 10); // the tower stands on (450, 540)

struct EdgeCase {
    const char* name;
    int type;
    float distance; // from the turret, along +x so that the distance is exact in floats
    bool inRange;
};

void PrintTo(const EdgeCase& c, std::ostream* os) {
    *os << c.name;
}

class RangeEdgeTest : public SystemsTest, public ::testing::WithParamInterface<EdgeCase> {
  protected:
    void SetUp() override {
        SystemsTest::SetUp();
        guns = std::make_unique<GunSystem>(manager.get());
        swarms = std::make_unique<SwarmSystem>(manager.get());
        bashes = std::make_unique<BashSystem>(manager.get());
    }
    void step(float dt) {
        guns->update(dt);
        swarms->update(dt);
        bashes->update(dt);
    }
    // A creep the tower type can aim at: a flyer for the swarm, a walker for the others.
    Entity* creepAt(int type, eng::Vec2 offset) {
        if (type == SWARM) {
            return addFlyer(towerPos(kAnchor) + offset, {12, 20}, 100000);
        }
        Entity* e = addCreepAt(makeWave(WAVE_NORMAL, 100000), {12, 5});
        sprite(e)->setPosition(towerPos(kAnchor) + offset);
        return e;
    }
    // Whether the tower has engaged the creep: locked it (every missile) or started a wave.
    static bool engaged(Entity* tower, Entity* creep) {
        if (auto* gun = get<GunComponent>(tower)) {
            return gun->getEidTarget() == creep->getID();
        }
        if (auto* swarm = get<SwarmComponent>(tower)) {
            for (size_t i = 0; i < swarm->getBulletsSize(); ++i) {
                if (swarm->getEidTarget(i) != creep->getID()) {
                    return false;
                }
            }
            return true;
        }
        return get<BashComponent>(tower)->getState() == BASH_EXPANDING;
    }
    std::unique_ptr<GunSystem> guns;
    std::unique_ptr<SwarmSystem> swarms;
    std::unique_ptr<BashSystem> bashes;
};

TEST_P(RangeEdgeTest, ACreepAtTheRangeIsEngagedAndOneBeyondItIsNot) {
    const EdgeCase& c = GetParam();
    Entity* tower = addTower(c.type, kAnchor);
    ASSERT_FLOAT_EQ(static_cast<float>(config->getTower(c.type, 0).range),
                    c.inRange ? c.distance : c.distance - 0.5f);
    for (int i = 0; i < 60; ++i) {
        step(0.05f); // loaded, and a bash tower ready
    }
    Entity* creep = creepAt(c.type, {c.distance, 0});
    step(1.0f / 60.0f);
    EXPECT_EQ(engaged(tower, creep), c.inRange);
}

INSTANTIATE_TEST_SUITE_P(Towers, RangeEdgeTest,
                         ::testing::Values(EdgeCase{"PelletAtRange", PELLET, 180, true},
                                           EdgeCase{"PelletBeyond", PELLET, 180.5f, false},
                                           EdgeCase{"SwarmAtRange", SWARM, 180, true},
                                           EdgeCase{"SwarmBeyond", SWARM, 180.5f, false},
                                           EdgeCase{"BashAtRange", BASH, 120, true},
                                           EdgeCase{"BashBeyond", BASH, 120.5f, false}),
                         [](const auto& info) { return std::string(info.param.name); });

class KeepWhileReloadingTest : public RangeEdgeTest {};

TEST_P(KeepWhileReloadingTest, AReloadingTowerKeepsATargetThatStepsToTheRangeAndDropsOneBeyond) {
    const EdgeCase& c = GetParam();
    Entity* tower = addTower(c.type, kAnchor); // fresh: reloading
    Entity* creep = creepAt(c.type, {100, 0});
    step(0.01f);
    ASSERT_TRUE(engaged(tower, creep));
    sprite(creep)->setPosition(towerPos(kAnchor) + eng::Vec2(c.distance, 0));
    step(0.01f);
    EXPECT_EQ(engaged(tower, creep), c.inRange);
    if (!c.inRange) {
        // Dropped means no target at all, the id none stands for.
        if (auto* gun = get<GunComponent>(tower)) {
            EXPECT_EQ(gun->getEidTarget(), -1);
        }
        if (auto* swarm = get<SwarmComponent>(tower)) {
            for (size_t i = 0; i < swarm->getBulletsSize(); ++i) {
                EXPECT_EQ(swarm->getEidTarget(i), -1) << "missile " << i;
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Towers, KeepWhileReloadingTest,
                         ::testing::Values(EdgeCase{"PelletAtRange", PELLET, 180, true},
                                           EdgeCase{"PelletBeyond", PELLET, 180.5f, false},
                                           EdgeCase{"SwarmAtRange", SWARM, 180, true},
                                           EdgeCase{"SwarmBeyond", SWARM, 180.5f, false}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
