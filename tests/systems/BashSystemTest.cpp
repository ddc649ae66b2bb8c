/*
 * Checks the bash tower's cycle of reloading, ready and expanding, and whom its wave hurts when it
 * completes. The fixture builds one tower and steps BashSystem alone, so creeps stay where their
 * sprites are put and nothing else changes their health. Time passes only through run, which makes
 * the number and length of its steps part of each expectation.
 */
#include "SystemsFixture.h"
#include "ecs/BashComponent.h"
#include "systems/BashSystem.h"

namespace {

constexpr int BASH = 5;
const PointInt kAnchor(12, 10); // the tower stands on (450, 540)

class BashSystemTest : public SystemsTest {
  protected:
    void SetUp() override {
        SystemsTest::SetUp();
        bashSystem = std::make_unique<BashSystem>(manager.get());
        tower = addTower(BASH, kAnchor);
        bash = get<BashComponent>(tower);
    }
    Entity* creepNear(eng::Vec2 offset, int kind = WAVE_NORMAL) {
        // The creep is registered in cell (12, 5), but its sprite is then moved next to the tower:
        // the range checks here follow the sprite, not the cell.
        Entity* e = addCreepAt(makeWave(kind, 1000), {12, 5});
        sprite(e)->setPosition(towerPos(kAnchor) + offset);
        return e;
    }
    void run(int frames, float dt = 0.05f) {
        for (int i = 0; i < frames; ++i) {
            bashSystem->update(dt);
        }
    }
    std::unique_ptr<BashSystem> bashSystem;
    Entity* tower = nullptr;
    BashComponent* bash = nullptr;
};

TEST_F(BashSystemTest, BecomesReadyOneFrameAfterTheDelayAndNeverStrikesFlyersOnly) {
    run(8, 0.25f); // 2.0 s accumulated, but each frame looks at the time before its own dt
    EXPECT_EQ(bash->getState(), BASH_RELOADING);
    run(1, 0.25f);
    EXPECT_EQ(bash->getState(), BASH_READY);
    Entity* flyer = addFlyer(towerPos(kAnchor) + eng::Vec2(30, 0), {12, 20}, 1000);
    // Two more seconds with a flyer 30 units away: it is well inside the range, yet no wave
    // starts.
    run(40);
    EXPECT_EQ(bash->getState(), BASH_READY);
    EXPECT_FALSE(bash->getBullet()->isVisible());
    EXPECT_EQ(health(flyer), 1000);
    EXPECT_TRUE(sounds().empty());
}

TEST_F(BashSystemTest, CompletedWaveDamagesEveryGroundCreepInRangeThen) {
    run(40);
    ASSERT_EQ(bash->getState(), BASH_READY);
    Entity* trigger = creepNear({100, 0});
    // One step starts the wave. The creeps of the table are added after it, so being hit depends
    // on where they stand when the wave completes.
    run(1, 0.1f);
    EXPECT_EQ(bash->getState(), BASH_EXPANDING);
    EXPECT_TRUE(bash->getBullet()->isVisible());
    EXPECT_EQ(sounds(), (std::vector<std::string>{"sound/sound_8.mp3"}));

    struct Case {
        eng::Vec2 offset;
        bool flying;
        bool damaged;
    };
    // The edge counts as in range: 120 is hit and 121 is not. (-60, -60) is about 85 away, and the
    // flyer at 10 is spared for flying.
    const Case table[] = {
        {{0, 120}, false, true}, {{-60, -60}, false, true}, {{121, 0}, false, false}, {{10, 0}, true, false}};
    std::vector<Entity*> creeps;
    for (const Case& c : table) {
        creeps.push_back(c.flying ? addFlyer(towerPos(kAnchor) + c.offset, {12, 20}, 1000)
                                  : creepNear(c.offset));
    }
    sprite(trigger)->setPosition(towerPos(kAnchor) + eng::Vec2(130, 0)); // leaves before the wave completes
    run(2, 0.1f);                                                        // 0.2 s of growth
    EXPECT_EQ(bash->getState(), BASH_EXPANDING);
    // Full size is reached after 0.2 s, but the strike waits for the following step.
    EXPECT_FLOAT_EQ(bash->getBullet()->getScale(), 1.0f);
    run(1, 0.1f);
    EXPECT_EQ(bash->getState(), BASH_RELOADING);
    EXPECT_FALSE(bash->getBullet()->isVisible());
    EXPECT_EQ(health(trigger), 1000);
    for (size_t i = 0; i < creeps.size(); ++i) {
        EXPECT_EQ(health(creeps[i]), table[i].damaged ? 1000 - 15 : 1000) << "creep " << i;
    }
}

TEST_F(BashSystemTest, EachCreepHasItsOwnStunDrawAndImmuneCreepsAreNeverStunned) {
    for (int i = 0; i < 5; ++i) {
        get<TowerComponent>(tower)->upgrade(); // the Quake: 17 % stun
    }
    run(40);
    std::vector<Entity*> creeps;
    // Indices 0, 3, 6 and so on are immune, which leaves 16 of the 24 stunnable. The farthest
    // stands at (92, 10), still inside the range.
    for (int i = 0; i < 24; ++i) {
        creeps.push_back(creepNear({static_cast<float>(i * 4), 10}, i % 3 == 0 ? WAVE_IMMUNE : WAVE_NORMAL));
    }
    run(1 + 2, 0.1f); // wave started and grown
    // The strike draws once per stunnable creep, in slot order: replay the same draws.
    eng::seedRandom(77);
    std::vector<bool> expected;
    for (Entity* e : creeps) {
        // The && must test for the component first: an immune creep takes no draw, and an extra
        // one here would shift the results of all creeps after it.
        expected.push_back(get<StunComponent>(e) != nullptr && 17 >= eng::randomInt(0, 100));
    }
    // Seeded again because the replay used up the sequence; the strike has to start from the same
    // first draw.
    eng::seedRandom(77);
    run(1, 0.1f);
    int stunned = 0;
    for (size_t i = 0; i < creeps.size(); ++i) {
        EXPECT_EQ(health(creeps[i]), 1000 - 285) << "creep " << i;
        auto* stun = get<StunComponent>(creeps[i]);
        if (i % 3 == 0) {
            EXPECT_EQ(stun, nullptr);
            continue;
        }
        EXPECT_EQ(stun->getIsStun(), expected[i]) << "creep " << i;
        stunned += stun->getIsStun() ? 1 : 0;
    }
    EXPECT_GT(stunned, 0); // this seed stuns some and spares others
    // 16 is the number of stunnable creeps, so at least one of them was spared.
    EXPECT_LT(stunned, 16);
}

TEST_F(BashSystemTest, ReadyTowerWaitsWhileUpgrading) {
    run(40);
    creepNear({50, 0});
    get<UpgradeComponent>(tower)->setIsUpgrade(true);
    run(20);
    EXPECT_EQ(bash->getState(), BASH_READY);
    EXPECT_TRUE(sounds().empty());
    get<UpgradeComponent>(tower)->setIsUpgrade(false);
    run(1);
    EXPECT_EQ(bash->getState(), BASH_EXPANDING);
}

TEST_F(BashSystemTest, UpgradeDoesNotInterruptAWaveInProgress) {
    run(40);
    Entity* creep = creepNear({50, 0});
    run(1, 0.1f);
    get<UpgradeComponent>(tower)->setIsUpgrade(true);
    // Two steps of growth and one for the strike, as without an upgrade.
    run(3, 0.1f);
    EXPECT_EQ(bash->getState(), BASH_RELOADING);
    EXPECT_EQ(health(creep), 1000 - 15);
}

} // namespace
