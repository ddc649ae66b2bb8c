// The player values slowing and stunning by the creeps they work on. Which creeps those are is
// the factories' doing, by the wave's kind; these cases hold the player's rule against the
// components the real factories give.

#include <gtest/gtest.h>

#include <string>

#include "autoplay/PlayerRules.h"
#include "systems/SystemsFixture.h"

namespace {

class SlowAndStunTest : public SystemsTest {};

TEST_F(SlowAndStunTest, ThePlayerCountsTheCreepsTheFactoriesMakeSlowableAndStunnable) {
    struct Case {
        const char* name;
        Wave wave;
    };
    Wave lastLevel = makeWave(WAVE_NORMAL, 5740);
    lastLevel.immune = true; // the last level's record: flagged immune, built by the Normal factory
    Wave unflaggedImmune = makeWave(WAVE_IMMUNE, 100);
    unflaggedImmune.immune = false;
    const Case cases[] = {
        {"Normal", makeWave(WAVE_NORMAL, 100)}, {"Group", makeWave(WAVE_GROUP, 100)},
        {"Immune", makeWave(WAVE_IMMUNE, 100)}, {"Fast", makeWave(WAVE_FAST, 100)},
        {"Spawn", makeWave(WAVE_SPAWN, 100)},   {"Flying", makeWave(WAVE_FLYING, 100)},
        {"NormalFlaggedImmune", lastLevel},     {"ImmuneUnflagged", unflaggedImmune},
    };
    for (const Case& c : cases) {
        Entity* creep = addCreep(c.wave, 0, GameConfig::pointToPos({12, 1}), {12, 1});
        ASSERT_NE(creep, nullptr) << c.name;
        const bool slowed = get<SlowComponent>(creep) != nullptr;
        const bool stunned = get<StunComponent>(creep) != nullptr;
        ASSERT_EQ(slowed, stunned) << c.name << ": the two come together";
        EXPECT_EQ(player::takesSlowAndStun(c.wave), slowed) << c.name;
    }
}

TEST_F(SlowAndStunTest, HardsLastLevelCanBeSlowed) {
    config->initWaves(3);
    const Wave last = config->getWave(config->getWaveSize() - 1);
    ASSERT_TRUE(last.immune);
    Entity* creep = addCreep(last, 0, GameConfig::pointToPos({12, 1}), {12, 1});
    ASSERT_NE(creep, nullptr);
    EXPECT_NE(get<SlowComponent>(creep), nullptr);
    EXPECT_TRUE(player::takesSlowAndStun(last));
}

} // namespace
