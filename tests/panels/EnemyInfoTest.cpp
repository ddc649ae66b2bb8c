// The creep panel: name, health, gold and speed class from the creep's own wave record, the
// health following the creep, and the call back once the creep is gone.

#include <string>

#include "PanelsFixture.h"
#include "ecs/HealthComponent.h"
#include "ecs/WaveComponent.h"
#include "engine/DrawNode.h"
#include "engine/Label.h"
#include "engine/Sprite.h"
#include "panels/EnemyInfo.h"

using namespace panelstest;

namespace {

Wave wave(int kind, int count, int health, int gold) {
    Wave w;
    w.kind = kind;
    w.count = count;
    w.health = health;
    w.gold = gold;
    w.speed = kind == WAVE_FAST ? 162 : 108;
    w.flying = kind == WAVE_FLYING;
    w.immune = kind == WAVE_IMMUNE;
    w.spawn = kind == WAVE_SPAWN ? 2 : 1;
    w.interval = kind == WAVE_GROUP ? 0.2f : 0.8f;
    return w;
}

} // namespace

class EnemyInfoTest : public PanelsTest {};

TEST_F(EnemyInfoTest, ShowsNameHealthGoldAndSpeedClassOfTheCreepsWave) {
    PANELS_START(WIDE);
    struct Case {
        Wave w;
        const char *name, *health, *gold, *speed, *speedIcon;
        eng::Color4F top; // the wave kind's colour
    };
    const Case cases[] = {
        {wave(WAVE_NORMAL, 10, 20, 1),
         "Normal",
         "20",
         "1",
         "Normal",
         "icon_speed_normal.png",
         {102 / 255.0f, 102 / 255.0f, 102 / 255.0f, 1}},
        {wave(WAVE_FAST, 10, 36, 2),
         "Fast",
         "36",
         "2",
         "Fast",
         "icon_speed_fast.png",
         {204 / 255.0f, 153 / 255.0f, 153 / 255.0f, 1}},
        {wave(WAVE_FLYING, 10, 44, 3),
         "Flying",
         "44",
         "3",
         "Normal",
         "icon_speed_normal.png",
         {152 / 255.0f, 152 / 255.0f, 85 / 255.0f, 1}},
        // A wave of three is a boss whatever its kind, and keeps the kind's colour.
        {wave(WAVE_GROUP, 3, 1580, 24),
         "Boss",
         "1580",
         "24",
         "Normal",
         "icon_speed_normal.png",
         {102 / 255.0f, 153 / 255.0f, 204 / 255.0f, 1}},
        {wave(WAVE_FAST, 1, 22032, 120),
         "Boss",
         "22032",
         "120",
         "Fast",
         "icon_speed_fast.png",
         {204 / 255.0f, 153 / 255.0f, 153 / 255.0f, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name + std::string(" of ") + std::to_string(c.w.count));
        Entity* creep = addCreep(c.w);
        ASSERT_NE(creep, nullptr);
        EnemyInfo* panel = showInfo(EnemyInfo::create(manager.get(), creep->getID(), nullptr));
        ASSERT_NE(panel, nullptr);
        EXPECT_EQ(panel->getName(), "EnemyInfo");
        EXPECT_EQ(panel->getTitleText(), c.name);
        EXPECT_EQ(panel->getHealthLabel()->getString(), c.health);
        EXPECT_EQ(panel->getGoldLabel()->getString(), c.gold);
        EXPECT_EQ(panel->getSpeedLabel()->getString(), c.speed);
        EXPECT_EQ(panel->getSpeedIcon()->getSpriteFrameName(), c.speedIcon);
        const auto& shapes = panel->getBackground()->getShapes();
        ASSERT_EQ(shapes.size(), 2u);
        EXPECT_EQ(shapes[0].color, c.top);
        EXPECT_EQ(shapes[1].color, eng::Color4F(c.top.r, c.top.g, c.top.b, 0.5f));
        panel->removeFromParent();
        manager->removeEntity(creep);
    }
}

TEST_F(EnemyInfoTest, HealthFollowsTheCreepFromTheNextFrame) {
    PANELS_START(WIDE);
    Entity* creep = addCreep(wave(WAVE_NORMAL, 10, 60, 1));
    EnemyInfo* panel = showInfo(EnemyInfo::create(manager.get(), creep->getID(), nullptr));
    ASSERT_NE(panel, nullptr);
    auto* health = creep->getComponent<HealthComponent>();
    health->setCurrent(45);
    EXPECT_EQ(panel->getHealthLabel()->getString(), "60");
    frame();
    EXPECT_EQ(panel->getHealthLabel()->getString(), "45");
    // Between a fatal hit and the removal the panel shows what is left, below zero too.
    health->setCurrent(-7);
    frame();
    EXPECT_EQ(panel->getHealthLabel()->getString(), "-7");
    // Name, gold and speed stay as they were at creation.
    EXPECT_EQ(panel->getGoldLabel()->getString(), "1");
}

TEST_F(EnemyInfoTest, AsksToBeClosedEveryFrameOnceTheCreepIsGone) {
    PANELS_START(WIDE);
    Entity* creep = addCreep(wave(WAVE_SPAWN, 4, 60, 2));
    const int id = creep->getID();
    int closed = 0;
    EnemyInfo* panel = showInfo(EnemyInfo::create(manager.get(), id, [&closed] { ++closed; }));
    ASSERT_NE(panel, nullptr);
    frame();
    EXPECT_EQ(closed, 0);
    manager->removeEntity(creep);
    frame();
    EXPECT_EQ(closed, 1);
    frame();
    EXPECT_EQ(closed, 2);

    // A new creep that takes the freed id is someone else; the game layer closes on the first call.
    EnemyInfo* next = nullptr;
    Entity* other = addCreep(wave(WAVE_NORMAL, 10, 20, 1));
    ASSERT_EQ(other->getID(), id);
    next = EnemyInfo::create(manager.get(), id, [&closed, &next] {
        ++closed;
        next->removeFromParent();
    });
    ASSERT_NE(next, nullptr);
    panel->removeFromParent();
    showInfo(next);
    manager->removeEntity(other);
    frame();
    frame();
    EXPECT_EQ(closed, 3);
}

TEST_F(EnemyInfoTest, NoPanelWithoutACreepRecord) {
    PANELS_START(WIDE);
    Entity* creep = addCreep(wave(WAVE_NORMAL, 10, 20, 1));
    Entity* bare = manager->createEntity();
    EXPECT_EQ(EnemyInfo::create(nullptr, creep->getID(), nullptr), nullptr);
    EXPECT_EQ(EnemyInfo::create(manager.get(), -1, nullptr), nullptr);
    EXPECT_EQ(EnemyInfo::create(manager.get(), 99, nullptr), nullptr);
    EXPECT_EQ(EnemyInfo::create(manager.get(), bare->getID(), nullptr), nullptr);
    EXPECT_NE(EnemyInfo::create(manager.get(), creep->getID(), nullptr), nullptr);
}

// Ids are reused last-freed-first, so in the frame in which the creep dies another one released
// or split in the same step can already carry its id. That one is someone else: the panel closes
// instead of following it, whichever order the two happen in.
TEST_F(EnemyInfoTest, ACreepTakingTheIdOfTheGoneOneIsNotFollowed) {
    PANELS_START(WIDE);
    Entity* creep = addCreep(wave(WAVE_NORMAL, 10, 60, 1));
    const int id = creep->getID();
    int closed = 0;
    EnemyInfo* panel = showInfo(EnemyInfo::create(manager.get(), id, [&closed] { ++closed; }));
    ASSERT_NE(panel, nullptr);
    frame();
    ASSERT_EQ(closed, 0);

    manager->removeEntity(creep);
    Entity* other = addCreep(wave(WAVE_FAST, 10, 25, 3));
    ASSERT_EQ(other->getID(), id);
    frame();
    EXPECT_EQ(closed, 1);
    EXPECT_EQ(panel->getHealthLabel()->getString(), "60");
    frame();
    EXPECT_EQ(closed, 2);
}
