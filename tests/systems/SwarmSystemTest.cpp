/*
 * Checks the life of a swarm tower's missiles: reloading, choosing a flyer, launching, chasing,
 * hitting and reloading again. The fixture places one tower and updates just the SwarmSystem, so
 * flyers stay where a test puts them. Missile states, target ids, health and recorded sounds are
 * the evidence. Tests that need a full volley first let the tower load without a target in range
 * and then add the flyer, so that the four missiles start together.
 */
#include <set>

#include "SystemsFixture.h"
#include "systems/SwarmSystem.h"

namespace {

constexpr int SWARM = 3;
const PointInt kAnchor(12, 10); // the tower stands on (450, 540)

class SwarmSystemTest : public SystemsTest {
  protected:
    void SetUp() override {
        SystemsTest::SetUp();
        swarmSystem = std::make_unique<SwarmSystem>(manager.get());
        tower = addTower(SWARM, kAnchor);
        swarm = get<SwarmComponent>(tower);
    }
    // The default health outlasts the volleys fired here: even four hits of 480 leave 8080.
    Entity* flyerNear(eng::Vec2 offset, int hp = 10000) {
        return addFlyer(towerPos(kAnchor) + offset, {12, 20}, hp);
    }
    // Steps until the summed time reaches the given seconds, so it can run past them by up to one
    // dt. The 1.1 s used below is enough to load the missiles.
    void run(float seconds, float dt = 0.05f) {
        for (float t = 0; t < seconds; t += dt) {
            swarmSystem->update(dt);
        }
    }
    // Steps until the creep's health changes; false when it never does.
    bool runUntilHit(Entity* creep, int frames = 400) {
        int before = health(creep);
        for (int i = 0; i < frames; ++i) {
            swarmSystem->update(1.0f / 60.0f);
            if (health(creep) != before) {
                return true;
            }
        }
        return false;
    }
    std::unique_ptr<SwarmSystem> swarmSystem;
    Entity* tower = nullptr;
    SwarmComponent* swarm = nullptr;
};

// Choosing and launching happen in one update, but the missiles first move in the next one, by 360
// / 60 = 6 px. A volley makes a single sound, not one per missile.
TEST_F(SwarmSystemTest, LoadedTowerLaunchesAllFourMissilesWithOneSound) {
    ASSERT_EQ(swarm->getBulletsSize(), 4u);
    run(1.1f);
    for (size_t i = 0; i < 4; ++i) {
        ASSERT_EQ(swarm->getState(i), SWARM_READY);
    }
    EXPECT_TRUE(sounds().empty());

    Entity* flyer = flyerNear({100, 0}, 1000);
    swarmSystem->update(1.0f / 60.0f);
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(swarm->getEidTarget(i), flyer->getID()) << "missile " << i;
    }
    EXPECT_EQ(sounds(), (std::vector<std::string>{"sound/sound_1.mp3"}));

    swarmSystem->update(1.0f / 60.0f); // 360 px/s at level 0
    EXPECT_NEAR(swarm->getBullets()[0]->getPosition().distance(towerPos(kAnchor)), 6.0f, 1e-3f);
    ASSERT_TRUE(runUntilHit(flyer));
    // The helper stops at the first frame that changes health, so finding 920 here means the four
    // hits of 20 fell in that same frame.
    EXPECT_EQ(health(flyer), 1000 - 4 * 20); // the volley lands in one frame
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(swarm->getState(i), SWARM_RELOADING);
    }
}

// The six flyers lie at most about 112 px away, well in range, yet the choice is confined to the
// first four. The draw is random, so it is repeated 200 times; comparing whole sets catches a
// missing id as well as an extra one.
TEST_F(SwarmSystemTest, MissilesChooseAmongTheFourLowestIdsInRange) {
    std::vector<int> ids;
    for (int i = 0; i < 6; ++i) {
        ids.push_back(flyerNear({20.0f * static_cast<float>(i), 50})->getID());
    }
    Entity* outside = flyerNear({0, -190}); // beyond the range of 180
    Tower stats = config->getTower(SWARM, 0);
    std::set<int> picked;
    for (int draw = 0; draw < 200; ++draw) {
        // Cleared first, so that the id read after the call comes from this draw.
        swarm->setEidTarget(draw % 4, -1);
        swarmSystem->findTarget(swarm, stats, swarm->getSprite(), static_cast<size_t>(draw % 4), 4);
        picked.insert(swarm->getEidTarget(static_cast<size_t>(draw % 4)));
    }
    EXPECT_EQ(picked, (std::set<int>{ids[0], ids[1], ids[2], ids[3]}));
    EXPECT_EQ(picked.count(outside->getID()), 0u);
}

// The walker stands 60 px away and the run outlasts the loading time, so neither range nor
// reloading explains the silence.
TEST_F(SwarmSystemTest, GroundCreepsAreNeverTargeted) {
    Entity* walker = addCreepAt(makeWave(WAVE_NORMAL, 1000), {12, 5});
    sprite(walker)->setPosition(towerPos(kAnchor) + eng::Vec2(60, 0));
    run(3.0f);
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(swarm->getEidTarget(i), -1);
    }
    EXPECT_EQ(health(walker), 1000);
    EXPECT_TRUE(sounds().empty());
}

// At level 5 each missile also damages flyers around its target. The neighbour 15 px off takes the
// full 4 * 480 = 1920, the one at exactly 20 px takes nothing, and a walker 5 px off is spared
// because it is on the ground.
TEST_F(SwarmSystemTest, StormSplashHitsFlyersStrictlyWithin20Units) {
    for (int i = 0; i < 5; ++i) {
        get<TowerComponent>(tower)->upgrade();
    }
    ASSERT_EQ(config->getTower(SWARM, 5).damage, 480);
    // The target is the only flyer in range (225); its neighbours lie just outside it.
    const eng::Vec2 at(220, 0);
    // At 235 and 240 px from the tower these two cannot be chosen themselves, so damage to them
    // could come from the splash alone.
    Entity* near = flyerNear(at + eng::Vec2(15, 0));
    Entity* edge = flyerNear(at + eng::Vec2(20, 0));
    Entity* walker = addCreepAt(makeWave(WAVE_NORMAL, 10000), {12, 5});
    sprite(walker)->setPosition(towerPos(kAnchor) + at + eng::Vec2(5, 0));
    run(1.1f);
    // Added once the missiles are loaded, so that they leave as one volley and land together.
    Entity* target = flyerNear(at);
    ASSERT_TRUE(runUntilHit(target));
    EXPECT_EQ(health(target), 10000 - 4 * 480);
    EXPECT_EQ(health(near), 10000 - 4 * 480);
    EXPECT_EQ(health(edge), 10000);
    EXPECT_EQ(health(walker), 10000);
}

// Range matters when a target is chosen, not in flight: moved to 250 px after the launch, beyond
// the 180 of level 0, the flyer is still hit by the four missiles.
TEST_F(SwarmSystemTest, MissileChasesItsTargetOutOfRange) {
    run(1.1f);
    Entity* flyer = flyerNear({170, 0}, 1000);
    swarmSystem->update(1.0f / 60.0f);
    swarmSystem->update(1.0f / 60.0f);
    sprite(flyer)->setPosition(towerPos(kAnchor) + eng::Vec2(250, 0));
    ASSERT_TRUE(runUntilHit(flyer));
    EXPECT_EQ(health(flyer), 1000 - 4 * 20);
}

TEST_F(SwarmSystemTest, EachHitDropsTheTargetAndTheNextVolleyChoosesAgain) {
    run(1.1f);
    Entity* first = flyerNear({100, 0});
    swarmSystem->update(1.0f / 60.0f);
    for (size_t i = 0; i < 4; ++i) {
        ASSERT_EQ(swarm->getEidTarget(i), first->getID()); // the only choice yet
    }
    // Added after the launch, so the volley in the air is still bound to the first flyer.
    Entity* second = flyerNear({0, 100});
    ASSERT_TRUE(runUntilHit(first));
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(swarm->getEidTarget(i), -1) << "missile " << i << " still holds its target after the hit";
    }
    // Picked again from both flyers while reloading: over a few volleys the second one is hit too.
    bool secondHit = false;
    // A random choice may favour the first flyer several times in a row, hence up to eight windows
    // of 200 frames, about 3.3 s each, before giving up.
    for (int volley = 0; volley < 8 && !secondHit; ++volley) {
        secondHit = runUntilHit(second, 200);
    }
    EXPECT_TRUE(secondHit);
}

// An upgrade blocks the choice of a target but not the reloading, so the missiles wait at
// SWARM_READY and one update after the flag is cleared is enough to choose and launch.
TEST_F(SwarmSystemTest, AnUpgradingTowerReloadsButPicksNoNewTarget) {
    get<UpgradeComponent>(tower)->setIsUpgrade(true);
    Entity* flyer = flyerNear({100, 0}, 1000);
    run(2.0f);
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(swarm->getEidTarget(i), -1) << "missile " << i;
        EXPECT_EQ(swarm->getState(i), SWARM_READY) << "missile " << i;
    }
    EXPECT_EQ(health(flyer), 1000);
    EXPECT_TRUE(sounds().empty());

    get<UpgradeComponent>(tower)->setIsUpgrade(false);
    swarmSystem->update(1.0f / 60.0f);
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(swarm->getEidTarget(i), flyer->getID()) << "missile " << i;
    }
    EXPECT_EQ(sounds(), (std::vector<std::string>{"sound/sound_1.mp3"})); // loaded: launched at once
}

// Rotation is in degrees, clockwise positive, with 0 pointing up; a target equally far left and up
// therefore gives -45.
TEST_F(SwarmSystemTest, MissilesInFlightFaceTheirTarget) {
    run(1.1f);
    flyerNear({-100, 100});
    swarmSystem->update(1.0f / 60.0f); // chosen and launched
    swarmSystem->update(1.0f / 60.0f); // the first step of the flight
    for (size_t i = 0; i < 4; ++i) {
        // Art pointing up, turned clockwise towards the upper left.
        EXPECT_NEAR(swarm->getBullets()[i]->getRotation(), -45.0f, 1e-3f) << "missile " << i;
    }
}

} // namespace
