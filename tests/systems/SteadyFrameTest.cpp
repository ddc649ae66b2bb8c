// A busy frame of the seven systems allocates nothing once their buffers have grown: every tower
// type firing (with sound), slows, stuns, life bars redrawn, an upgrade bar filling. Counts the
// global operator new of this test binary while the frames run.

#include "SystemsFixture.h"
#include "ecs/SystemManager.h"
#include "support/AllocationCount.h"

namespace {

// Plays nothing and keeps nothing, so that the count is the systems' own.
class CountingAudio : public eng::AudioBackend {
  public:
    void preloadEffect(const std::string&) override {}
    void playEffect(const std::string&, bool, float, float, float) override { ++played; }
    static inline int played = 0;
};

TEST_F(SystemsTest, BusyFramesAllocateNothingOnceWarm) {
    eng::AudioEngine::getInstance().setBackend(std::make_unique<CountingAudio>());
    SystemManager systems(manager.get());
    const PointInt anchors[] = {{12, 6}, {12, 10}, {16, 8}, {8, 8}, {16, 12}, {8, 12}};
    for (int type = 0; type < 6; ++type) {
        addTower(type, anchors[type]);
    }
    // A tower with a long upgrade under way: its bar is redrawn every frame.
    Entity* upgrading = addTower(0, {4, 20});
    for (int level = 0; level < 4; ++level) {
        get<TowerComponent>(upgrading)->upgrade();
    }
    get<UpgradeComponent>(upgrading)->drawLevel(4);
    get<UpgradeComponent>(upgrading)->setIsUpgrade(true);

    // Creeps that stand among the towers and never die: walkers of every kind and flyers.
    const int kinds[] = {WAVE_NORMAL, WAVE_IMMUNE, WAVE_FAST, WAVE_GROUP};
    for (int i = 0; i < 12; ++i) {
        eng::Vec2 at = towerPos({12, 8}) + eng::Vec2(15.0f * static_cast<float>(i % 6) - 40.0f,
                                                     30.0f * static_cast<float>(i / 6) - 15.0f);
        Entity* walker = addCreep(makeWave(kinds[i % 4], 1000000000, 0.0f), 0, at, {12, 5});
        get<MoveComponent>(walker)->setPosTarget(at + eng::Vec2(45, 0));
        Entity* flyer = addFlyer(at + eng::Vec2(0, 20), {12, 20}, 1000000000);
        get<FlyComponent>(flyer)->setSpeed(0);
    }

    const float dt = 1.0f / 30.0f;
    for (int frame = 0; frame < 100; ++frame) {
        systems.update(dt);
    }
    const int playedBefore = CountingAudio::played;
    const size_t allocations = allocationsOf([&] {
        for (int frame = 0; frame < 240; ++frame) { // 11.3 s in all: the 13.5 s upgrade runs on
            systems.update(dt);
        }
    });
    EXPECT_GT(CountingAudio::played, playedBefore + 20); // the towers were busy
    EXPECT_TRUE(get<UpgradeComponent>(upgrading)->getIsUpgrade());
    EXPECT_EQ(allocations, 0u);
}

} // namespace
