// What the fixed step order (Move, Gun, Health, Bash, Fly, Upgrade, Swarm) means within a frame.

#include "SystemsFixture.h"
#include "ecs/SystemManager.h"

namespace {

const PointInt kAnchor(12, 10);

// Damage from a tower of type 3 lands after the frame's Health step has already run, so the flyer
// ends that update with no health yet still registered. The kill callback runs only when the next
// update's Health step removes it.
TEST_F(SystemsTest, MissileKillIsRemovedInTheNextFramesHealthStep) {
    SystemManager systems(manager.get());
    addTower(3, kAnchor);
    // 25 steps of 0.05 s give the gun 1.25 s on an empty board.
    for (int i = 0; i < 25; ++i) {
        systems.update(0.05f); // loaded
    }
    Entity* flyer = addFlyer(towerPos(kAnchor) + eng::Vec2(60, 0), {12, 12}, 20);
    get<FlyComponent>(flyer)->setSpeed(0);
    // The id is kept because alive() looks it up in the registry, which works without touching an
    // entity that is gone.
    int id = flyer->getID();
    int frame = 0;
    for (; frame < 100 && health(flyer) > 0; ++frame) {
        systems.update(1.0f / 60.0f);
    }
    ASSERT_LE(health(flyer), 0);
    EXPECT_TRUE(alive(id)); // still on the board for the rest of this frame
    EXPECT_EQ(kills, 0);
    systems.update(1.0f / 60.0f);
    EXPECT_FALSE(alive(id));
    EXPECT_EQ(kills, 1);
}

// Here the damage comes before the Health step, so one update both kills and removes.
TEST_F(SystemsTest, ProjectileKillIsRemovedInTheSameFrame) {
    SystemManager systems(manager.get());
    addTower(0, kAnchor);
    for (int i = 0; i < 30; ++i) {
        systems.update(0.05f);
    }
    Entity* creep = addCreepAt(makeWave(WAVE_NORMAL, 10), {12, 12});
    get<MoveComponent>(creep)->setSpeed(0);
    int id = creep->getID();
    for (int frame = 0; frame < 100 && alive(id); ++frame) {
        systems.update(1.0f / 60.0f);
        // The lookup must come first: creep may be read only while its id is still registered.
        if (alive(id)) {
            ASSERT_GT(health(creep), 0) << "a dead creep outlived its frame";
        }
    }
    EXPECT_FALSE(alive(id));
    EXPECT_EQ(kills, 1);
}

TEST_F(SystemsTest, BashKillIsRemovedInTheNextFrame) {
    SystemManager systems(manager.get());
    addTower(5, kAnchor);
    for (int i = 0; i < 40; ++i) {
        systems.update(0.05f);
    }
    Entity* creep = addCreepAt(makeWave(WAVE_IMMUNE, 15), {12, 12});
    get<MoveComponent>(creep)->setSpeed(0);
    int id = creep->getID();
    // The loop stops on health, not on removal, to catch the frame between the two.
    for (int frame = 0; frame < 100 && health(creep) > 0; ++frame) {
        systems.update(0.1f);
    }
    ASSERT_LE(health(creep), 0);
    EXPECT_TRUE(alive(id));
    systems.update(0.1f);
    EXPECT_FALSE(alive(id));
    EXPECT_EQ(kills, 1);
}

} // namespace
