// The panels' per-frame steps (a creep followed while its health stands, the upgrade progress, the
// wave strip sliding) reuse what they have: a steady frame allocates nothing.

#include <functional>
#include <string>

#include "PanelsFixture.h"
#include "ecs/UpgradeComponent.h"
#include "panels/EnemyInfo.h"
#include "panels/TowerInfo.h"
#include "panels/WaveViewer.h"
#include "support/AllocationCount.h"

using namespace panelstest;

class PerFrameAllocation : public PanelsTest {};

TEST_F(PerFrameAllocation, SteadyPanelFramesAllocateNothing) {
    PANELS_START(WIDE);
    Wave w = config->getWave(0);
    Entity* creep = addCreep(w);
    ASSERT_NE(creep, nullptr);
    EnemyInfo* enemy = showInfo(EnemyInfo::create(manager.get(), creep->getID(), [] {}));
    Entity* tower = placeTower(0, 8, 8);
    ASSERT_NE(tower, nullptr);
    TowerInfo* upgrading = TowerInfo::create(tower, 100, [](int, int) {});
    WaveViewer* waves = WaveViewer::create();
    ASSERT_NE(enemy, nullptr);
    ASSERT_NE(upgrading, nullptr);
    ASSERT_NE(waves, nullptr);
    root->addChild(upgrading);
    root->addChild(waves);
    waves->initWaves(36);
    upgrading->upgrade(); // the timer starts: the panel follows its progress every frame
    ASSERT_EQ(upgrading->getState(), TowerInfo::STATE_UPGRADING);
    auto* timer = tower->getComponent<UpgradeComponent>();

    struct Case {
        const char* name;
        std::function<void()> frame;
    };
    const Case cases[] = {
        {"creep followed", [enemy] { enemy->update(1.0f / 30); }},
        {"upgrade progress",
         [upgrading, timer] {
             timer->setTime(timer->getTime() + 0.01f);
             upgrading->update(1.0f / 30);
         }},
        {"wave strip sliding", [waves] { waves->update(1.0f / 30); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.frame(); // a first frame may settle a label
        EXPECT_EQ(allocationsOf([&c] {
                      for (int i = 0; i < 60; ++i) {
                          c.frame();
                      }
                  }),
                  0u);
    }
}
