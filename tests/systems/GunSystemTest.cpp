/*
 * Checks how gun towers reload, lock a creep, fire, and apply damage, splash and slow when the
 * projectile lands. Tests step GunSystem by hand, so creeps stand still unless a test moves their
 * sprites, and HealthSystem runs only where a dead target has to be removed. A new tower starts
 * unloaded, so most tests call load first. Entity ids decide which creep is aimed at, which makes
 * the order in which creeps are created part of the setup.
 */
#include <ostream>

#include "SystemsFixture.h"
#include "systems/GunSystem.h"
#include "systems/HealthSystem.h"

namespace {

constexpr int PELLET = 0, SQUIRT = 1, DART = 2, FROST = 4;
const PointInt kAnchor(12, 10); // the tower stands on (450, 540)

class GunSystemTest : public SystemsTest {
  protected:
    void SetUp() override {
        SystemsTest::SetUp();
        guns = std::make_unique<GunSystem>(manager.get());
        healthSystem = std::make_unique<HealthSystem>(manager.get());
    }
    // A ground creep standing still at an offset from the tower.
    Entity* creepNear(eng::Vec2 offset, int kind = WAVE_NORMAL, int hp = 1000) {
        // The cell only serves to create the creep; the sprite's position is what the gun measures
        // and aims at.
        Entity* e = addCreepAt(makeWave(kind, hp), {12, 5});
        sprite(e)->setPosition(towerPos(kAnchor) + offset);
        return e;
    }
    Entity* flyerNear(eng::Vec2 offset, int hp = 1000) {
        return addFlyer(towerPos(kAnchor) + offset, {12, 20}, hp);
    }
    // Steps the gun system for a while so that a fresh tower is loaded.
    void load(float seconds) {
        // load(1.5f) takes about 30 steps of 0.05 s. Without a creep in range the gun reloads and
        // then waits, ready to fire.
        for (float t = 0; t < seconds; t += 0.05f) {
            guns->update(0.05f);
        }
    }
    // Steps until the creep's health changes; false when it never does.
    bool runUntilHit(Entity* creep, int frames = 400, float dt = 1.0f / 60.0f) {
        // Compares with the health at the call, so it can be called again for the next hit on the
        // same creep.
        int before = health(creep);
        for (int i = 0; i < frames; ++i) {
            guns->update(dt);
            if (health(creep) != before) {
                return true;
            }
        }
        return false;
    }
    std::unique_ptr<GunSystem> guns;
    std::unique_ptr<HealthSystem> healthSystem;
};

// An empty soundsAtLock also says that the gun is still reloading when it locks, so no projectile
// may fly.
struct LoadedCase {
    const char* name;
    int type;
    float waited;
    std::vector<std::string> soundsAtLock;
};

class GunLoadedTest : public GunSystemTest, public ::testing::WithParamInterface<LoadedCase> {};

TEST_P(GunLoadedTest, ATowerThatHasReloadedFiresTheMomentACreepComesInRange) {
    const LoadedCase& c = GetParam();
    Entity* tower = addTower(c.type, kAnchor);
    auto* gun = get<GunComponent>(tower);
    load(c.waited);
    EXPECT_TRUE(sounds().empty());

    Entity* creep = creepNear({100, 0});
    guns->update(0.05f);
    EXPECT_EQ(gun->getEidTarget(), creep->getID());
    EXPECT_EQ(sounds(), c.soundsAtLock);
    // The frame that locks and fires leaves the projectile on the tower; it starts to move in the
    // next update.
    EXPECT_EQ(gun->getBullet()->getPosition(), towerPos(kAnchor));

    guns->update(0.05f);
    EXPECT_FLOAT_EQ(gun->getSprite()->getRotation(), 90.0f); // turned towards the creep on its right
    // The creep stands to the right, so a larger x means that the projectile has left the tower.
    bool inFlight = gun->getBullet()->getPosition().x > towerPos(kAnchor).x;
    EXPECT_EQ(inFlight, !c.soundsAtLock.empty());
}

// The last case waits 1.0 s of the pellet tower's 1.35 s. The two further steps of the test bring
// it to 1.1 s, so it locks the creep but stays silent.
INSTANTIATE_TEST_SUITE_P(GunSystem, GunLoadedTest,
                         ::testing::Values(LoadedCase{"Pellet", PELLET, 1.5f, {"sound/sound_16.mp3"}},
                                           LoadedCase{"Squirt", SQUIRT, 1.5f, {"sound/sound_9.mp3"}},
                                           LoadedCase{"Dart", DART, 1.5f, {"sound/sound_13.mp3"}},
                                           LoadedCase{"Frost", FROST, 1.5f, {"sound/sound_15.mp3"}},
                                           LoadedCase{"PelletStillReloading", PELLET, 1.0f, {}}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(GunSystemTest, LocksTheHighestIdInRangeAndKeepsItWhileInRange) {
    Entity* tower = addTower(SQUIRT, kAnchor);
    auto* gun = get<GunComponent>(tower);
    Entity* nearer = creepNear({50, 0});
    Entity* farther = creepNear({0, 150});
    Entity* outside = creepNear({0, -215}); // highest id, beyond the range of 210
    // The test rests on ids growing in order of creation, so this is asserted rather than assumed.
    ASSERT_LT(nearer->getID(), farther->getID());
    ASSERT_LT(farther->getID(), outside->getID());

    guns->update(0.01f);
    // The creep 150 away wins over the one 50 away: the id decides, not the distance.
    EXPECT_EQ(gun->getEidTarget(), farther->getID());
    // The target moves out to 200, still within 210, while the other creep comes as close as 5.
    // Neither change may move the lock.
    sprite(farther)->setPosition(towerPos(kAnchor) + eng::Vec2(0, 200));
    sprite(nearer)->setPosition(towerPos(kAnchor) + eng::Vec2(5, 0));
    for (int i = 0; i < 30; ++i) {
        guns->update(0.01f);
        EXPECT_EQ(gun->getEidTarget(), farther->getID()) << "frame " << i;
    }
}

TEST_F(GunSystemTest, TargetOutOfRangeIsDroppedWhileReloadingButChasedInFlight) {
    Entity* tower = addTower(PELLET, kAnchor);
    auto* gun = get<GunComponent>(tower);
    Entity* creep = creepNear({150, 0});

    guns->update(0.05f); // locked, still reloading
    ASSERT_EQ(gun->getEidTarget(), creep->getID());
    // 150 was in range and 181 is not. With no projectile in flight the lock is given up at once.
    sprite(creep)->setPosition(towerPos(kAnchor) + eng::Vec2(181, 0));
    guns->update(0.05f);
    EXPECT_EQ(gun->getEidTarget(), -1);
    EXPECT_FALSE(gun->getBullet()->isVisible());

    sprite(creep)->setPosition(towerPos(kAnchor) + eng::Vec2(150, 0));
    load(1.5f); // locked again and fired
    ASSERT_EQ(gun->getEidTarget(), creep->getID());
    // The state stays GUN_READY while the pellet flies and goes back to GUN_RELOADING when it
    // lands.
    ASSERT_EQ(gun->getState(), GUN_READY);
    guns->update(0.05f);
    // 260 is far out of range, but a projectile already fired keeps following its target.
    sprite(creep)->setPosition(towerPos(kAnchor) + eng::Vec2(260, 0)); // walks out while the pellet flies
    ASSERT_TRUE(runUntilHit(creep));
    EXPECT_EQ(health(creep), 1000 - 10);
    EXPECT_EQ(gun->getState(), GUN_RELOADING);
    // The reload is counted from the hit, not from the shot, so a longer flight also delays the
    // next shot.
    EXPECT_FLOAT_EQ(gun->getTimeWait(), 0.0f);
}

TEST_F(GunSystemTest, ProjectileIsHiddenWithinTheFirst45Units) {
    Entity* tower = addTower(PELLET, kAnchor);
    auto* gun = get<GunComponent>(tower);
    load(1.5f);
    Entity* creep = creepNear({170, 0});
    guns->update(1.0f / 60.0f);
    int shownFrames = 0;
    for (int i = 0; i < 60 && health(creep) == 1000; ++i) {
        // Taken before the update, because visibility in a frame follows from where the projectile
        // was before it moved.
        float fromTurret = gun->getBullet()->getPosition().distance(towerPos(kAnchor));
        guns->update(1.0f / 60.0f);
        // On the frame of the hit the flight is over and the 45 unit rule no longer applies.
        if (health(creep) != 1000) {
            break;
        }
        EXPECT_EQ(gun->getBullet()->isVisible(), fromTurret >= 45.0f) << "at " << fromTurret;
        shownFrames += gun->getBullet()->isVisible() ? 1 : 0;
    }
    // Without this the test could pass with a projectile that was never shown.
    EXPECT_GT(shownFrames, 0);
    EXPECT_EQ(health(creep), 990);
}

TEST_F(GunSystemTest, DartSplashHitsGroundCreepsStrictlyInsideTheRadius) {
    Entity* tower = addTower(DART, kAnchor);
    load(1.5f);
    const eng::Vec2 hit(100, 0);
    struct Neighbour {
        eng::Vec2 offset; // from the creep aimed at
        bool flying;
        bool damaged;
    };
    // The splash ends between 34.5 and 35 units, and 35 itself is outside. The last row is a flyer
    // exactly on the point of impact: ground splash does not touch it.
    const Neighbour table[] = {
        {{30, 0}, false, true},   {{0, -34.5f}, false, true}, {{35, 0}, false, false},
        {{-50, 0}, false, false}, {{10, 0}, true, false},     {{0, 0}, true, false},
    };
    std::vector<Entity*> neighbours;
    for (const Neighbour& n : table) {
        neighbours.push_back(n.flying ? flyerNear(hit + n.offset) : creepNear(hit + n.offset));
    }
    // Created after all neighbours, since a neighbour with a higher id would be aimed at instead
    // and move the centre of the splash.
    Entity* target = creepNear(hit); // the highest id: the one aimed at
    ASSERT_TRUE(runUntilHit(target));
    EXPECT_EQ(get<GunComponent>(tower)->getEidTarget(), target->getID());
    EXPECT_EQ(health(target), 990);
    for (size_t i = 0; i < neighbours.size(); ++i) {
        EXPECT_EQ(health(neighbours[i]), table[i].damaged ? 990 : 1000) << "neighbour " << i;
    }
}

TEST_F(GunSystemTest, FrostSplashSlowsOnlyWhereAStrongerSlowIsNew) {
    addTower(FROST, kAnchor);
    load(1.5f);
    const eng::Vec2 hit(100, 0);
    struct Neighbour {
        int kind;
        int slowBefore;
        int slowAfter;
        float timeAfter; // the slow timer starts at 0.5 s
    };
    // Frost slows by 15. A slow of 10 becomes 15 and its timer restarts at 0, while 15 and 30 stay
    // as they are and keep the timer at 0.5 s. A value of -1 stands for a creep without a slow
    // component.
    const Neighbour table[] = {
        {WAVE_NORMAL, 0, 15, 0.0f},  // new slow
        {WAVE_NORMAL, 10, 15, 0.0f}, // a stronger slow replaces and restarts
        {WAVE_NORMAL, 15, 15, 0.5f}, // equal: the running timer is kept
        {WAVE_NORMAL, 30, 30, 0.5f}, // weaker: ignored
        {WAVE_IMMUNE, -1, -1, 0.0f}, // no slow component: damaged only
        {WAVE_FLYING, -1, -1, 0.0f},
    };
    std::vector<Entity*> neighbours;
    for (size_t i = 0; i < std::size(table); ++i) {
        // The neighbours stand 4, 8, 12 up to 24 units above the target, near enough for the
        // splash to reach all six.
        eng::Vec2 at = hit + eng::Vec2(0, 4.0f * static_cast<float>(i + 1));
        Entity* e = table[i].kind == WAVE_FLYING ? flyerNear(at) : creepNear(at, table[i].kind);
        // Immune creeps and flyers have no SlowComponent, so the pointer is tested before use. The
        // first row, with 0, keeps its untouched state.
        if (auto* slow = get<SlowComponent>(e); slow && table[i].slowBefore > 0) {
            slow->setSlow(table[i].slowBefore);
            slow->setTime(0.5f);
        }
        neighbours.push_back(e);
    }
    Entity* target = creepNear(hit);
    ASSERT_TRUE(runUntilHit(target));
    EXPECT_EQ(get<SlowComponent>(target)->getSlow(), 15);
    for (size_t i = 0; i < neighbours.size(); ++i) {
        // The damage reaches all rows, including the flyer, which the dart's splash would spare.
        EXPECT_EQ(health(neighbours[i]), 990) << "neighbour " << i;
        auto* slow = get<SlowComponent>(neighbours[i]);
        if (table[i].slowAfter < 0) {
            EXPECT_EQ(slow, nullptr);
            continue;
        }
        ASSERT_NE(slow, nullptr);
        EXPECT_EQ(slow->getSlow(), table[i].slowAfter) << "neighbour " << i;
        // Nothing but the gun system is stepped here, so a timer still at 0.5 s means that the hit
        // left it alone.
        EXPECT_FLOAT_EQ(slow->getTime(), table[i].timeAfter) << "neighbour " << i;
    }
}

TEST_F(GunSystemTest, TargetKilledMidFlightIsReplacedAndFiredAtOnce) {
    Entity* tower = addTower(PELLET, kAnchor);
    auto* gun = get<GunComponent>(tower);
    load(1.5f);
    Entity* other = creepNear({0, 120});
    // Created last, so its higher id makes it the first target although the other creep is nearer.
    Entity* target = creepNear({170, 0});
    guns->update(1.0f / 60.0f);
    ASSERT_EQ(gun->getEidTarget(), target->getID());
    for (int i = 0; i < 5; ++i) {
        guns->update(1.0f / 60.0f);
    }
    // Makes sure that the pellet is still on its way after five frames; otherwise the case of a
    // lost target would not be tested.
    ASSERT_EQ(health(target), 1000);

    get<HealthComponent>(target)->setCurrent(0); // another tower's kill
    // Removing the dead creep also clears the gun's target, as the -1 below shows.
    healthSystem->update(1.0f / 60.0f);
    // Drops the sounds so far, the first shot among them, so that the list below holds the second
    // shot alone.
    sounds();
    EXPECT_EQ(gun->getEidTarget(), -1);
    guns->update(1.0f / 60.0f);
    EXPECT_EQ(gun->getEidTarget(), other->getID());
    // The pellet hit nothing, so no reload is due: the same update locks the other creep and fires
    // again from the tower.
    EXPECT_EQ(gun->getState(), GUN_READY);
    EXPECT_EQ(gun->getBullet()->getPosition(), towerPos(kAnchor));
    EXPECT_EQ(sounds(), (std::vector<std::string>{"sound/sound_16.mp3"}));
}

TEST_F(GunSystemTest, UpgradingTowerKeepsItsTargetButLocksNoNewOne) {
    Entity* tower = addTower(SQUIRT, kAnchor);
    auto* gun = get<GunComponent>(tower);
    Entity* other = creepNear({0, 120});
    Entity* target = creepNear({100, 0});
    guns->update(0.05f);
    ASSERT_EQ(gun->getEidTarget(), target->getID());
    // Set after the lock: the upgrade blocks the search for a target, not the shots at one already
    // held.
    get<UpgradeComponent>(tower)->setIsUpgrade(true);

    ASSERT_TRUE(runUntilHit(target));
    EXPECT_TRUE(runUntilHit(target)); // and again: it keeps firing
    get<HealthComponent>(target)->setCurrent(0);
    healthSystem->update(0.05f);
    // Three seconds without a target: the other creep is in range all the time but must not be
    // locked while the upgrade lasts.
    for (int i = 0; i < 60; ++i) {
        guns->update(0.05f);
    }
    EXPECT_EQ(gun->getEidTarget(), -1);
    EXPECT_EQ(health(other), 1000);

    get<UpgradeComponent>(tower)->setIsUpgrade(false);
    guns->update(0.05f);
    EXPECT_EQ(gun->getEidTarget(), other->getID());
}

TEST_F(GunSystemTest, ShotsAreSilentWithSoundOff) {
    config->setSound(false);
    Entity* tower = addTower(PELLET, kAnchor);
    load(1.5f);
    Entity* creep = creepNear({100, 0});
    // The shot must land first, or the silence checked below would prove nothing.
    ASSERT_TRUE(runUntilHit(creep));
    EXPECT_EQ(get<GunComponent>(tower)->getEidTarget(), creep->getID());
    EXPECT_TRUE(sounds().empty());
}

TEST_F(GunSystemTest, ReloadingGoesOnDuringAnUpgradeSoTheTowerFiresTheMomentItEnds) {
    Entity* tower = addTower(PELLET, kAnchor); // 1.35 s to reload
    auto* gun = get<GunComponent>(tower);
    get<UpgradeComponent>(tower)->setIsUpgrade(true);
    Entity* creep = creepNear({100, 0});
    load(1.5f);
    EXPECT_EQ(gun->getEidTarget(), -1);
    // 1.5 s is past the 1.35 s reload, so the gun is ready, yet it holds no target because the
    // upgrade blocks the lock.
    EXPECT_EQ(gun->getState(), GUN_READY);
    EXPECT_EQ(health(creep), 1000);
    EXPECT_TRUE(sounds().empty());

    get<UpgradeComponent>(tower)->setIsUpgrade(false);
    // One update is enough to lock and fire; a reload that had paused during the upgrade would
    // still be running here.
    guns->update(0.05f);
    EXPECT_EQ(gun->getEidTarget(), creep->getID());
    EXPECT_EQ(sounds(), (std::vector<std::string>{"sound/sound_16.mp3"}));
}

// The expected rotation is a plain function pointer, so the lambdas in the table must not capture
// anything. The unnamed namespace keeps this type apart from the FlightCase of FlySystemTest.cpp.
struct FlightCase {
    const char* name;
    int type;
    eng::Vec2 offset; // of the creep from the turret
    // The projectile's rotation after n frames of flight (the first frame of flight is n = 1).
    float (*rotationAfter)(int n);
};

// GoogleTest finds this overload through the argument's namespace and prints the case's name
// instead of the raw bytes of the struct.
void PrintTo(const FlightCase& c, std::ostream* os) {
    *os << c.name;
}

class ProjectileRotationTest : public GunSystemTest, public ::testing::WithParamInterface<FlightCase> {};

TEST_P(ProjectileRotationTest, TheProjectileTurnsByItsTypesRuleOnEveryFrameOfFlight) {
    const FlightCase& c = GetParam();
    Entity* tower = addTower(c.type, kAnchor);
    auto* gun = get<GunComponent>(tower);
    load(1.5f);
    Entity* creep = creepNear(c.offset);
    guns->update(1.0f / 600.0f); // locks and fires
    ASSERT_EQ(gun->getEidTarget(), creep->getID());
    ASSERT_FLOAT_EQ(gun->getBullet()->getRotation(), 0.0f);
    int flown = 0;
    // n counts updates after the shot. For the spin, n = 35 expects 350, n = 36 expects 0 and n =
    // 37 expects 10.
    for (int n = 1; n <= 60; ++n) {
        guns->update(1.0f / 600.0f); // short steps: a long flight, past one full turn of a spin
        if (health(creep) != 1000) {
            break;
        }
        EXPECT_NEAR(gun->getBullet()->getRotation(), c.rotationAfter(n), 1e-3f) << "frame " << n;
        flown = n;
    }
    // At least 40 checked frames, so the spin has passed its wrap at frame 36 and the loop did not
    // end on an early hit.
    EXPECT_GE(flown, 40);
}

INSTANTIATE_TEST_SUITE_P(
    GunSystem, ProjectileRotationTest,
    ::testing::Values(
        // 10 degrees a frame; 360 becomes 0.
        FlightCase{"SquirtSpins", SQUIRT, {0, 200}, [](int n) { return static_cast<float>(10 * (n % 36)); }},
        // Art pointing up, turned clockwise to face up-left.
        FlightCase{"DartFacesItsFlight", DART, {-150, 150}, [](int) { return -45.0f; }},
        FlightCase{"DartFacesDown", DART, {0, -200}, [](int) { return 180.0f; }},
        FlightCase{"PelletKeepsItsRotation", PELLET, {150, 0}, [](int) { return 0.0f; }}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
