/*
 * Checks the JSON text that the two dump functions make from a registry, by comparing whole
 * strings. That fixes the key order, the spacing and the way numbers print, so a changed field
 * shows up as a failed match. The main test fills one registry with towers and creeps, alters a
 * few through their components and dumps it both ways.
 */
#include "EcsFixture.h"
#include "ecs/EntityDump.h"
#include "ecs/HealthComponent.h"
#include "ecs/RenderComponent.h"
#include "ecs/TowerComponent.h"
#include "ecs/UpgradeComponent.h"
#include "engine/Sprite.h"

namespace {

using EntityDumpTest = EcsFixture;

Wave creepWave(int kind, int health) {
    Wave wave;
    wave.kind = kind;
    wave.health = health;
    wave.speed = 50.0f;
    wave.spawn = 1;
    return wave;
}

TEST_F(EntityDumpTest, EmptyRegistryGivesEmptyArrays) {
    EXPECT_EQ(dumpTowersJson(*manager), "[]");
    EXPECT_EQ(dumpCreepsJson(*manager), "[]");
}

TEST_F(EntityDumpTest, ListsTowersAndCreepsInIdOrderWithTheirState) {
    manager->createTower(2, eng::Vec2(270, 180), 4, 6);                                              // id 0
    manager->createCreep(creepWave(0, 80), map.get(), 0, eng::Vec2(-67.5f, 517.5f), PointInt(12, 1), // id 1
                         nullptr, nullptr);
    manager->createTower(5, eng::Vec2(450, 450), 10, 10);                                              // id 2
    // creepWave sets no flying flag on this wave or on the walker's, yet the dump must say true
    // here and false there, so the answer has to depend on the kind of creep that was built.
    manager->createCreep(creepWave(5, 40), map.get(), 1, eng::Vec2(472.5f, 1147.5f), PointInt(24, 11), // id 3
                         nullptr, nullptr);
    // Ids are shared by all entities, so towers are 0 and 2, creeps 1 and 3, and this one appears
    // in neither list.
    manager->createEntity(); // id 4, neither tower nor creep

    Entity* bash = manager->getEntity(2);
    bash->getComponent<TowerComponent>()->upgrade();
    bash->getComponent<UpgradeComponent>()->setIsUpgrade(true);
    Entity* walker = manager->getEntity(1);
    walker->getComponent<HealthComponent>()->setCurrent(55);
    // Moves only the sprite: x and y follow it, while row and col keep the start cell (12, 1).
    walker->getComponent<RenderComponent>()->getSprite()->setPosition(eng::Vec2(10.25f, 517.5f));

    EXPECT_EQ(dumpTowersJson(*manager),
              "[{\"id\":0,\"type\":2,\"level\":0,\"row\":4,\"col\":6,\"upgrading\":false},"
              "{\"id\":2,\"type\":5,\"level\":1,\"row\":10,\"col\":10,\"upgrading\":true}]");
    EXPECT_EQ(dumpCreepsJson(*manager),
              "[{\"id\":1,\"kind\":0,\"x\":10.25,\"y\":517.5,\"health\":55,\"max\":80,\"row\":12,\"col\":1,"
              "\"flying\":false},"
              "{\"id\":3,\"kind\":5,\"x\":472.5,\"y\":1147.5,\"health\":40,\"max\":40,\"row\":24,\"col\":11,"
              "\"flying\":true}]");

    // A removed creep leaves the list; its id is free again.
    manager->removeEntity(walker);
    EXPECT_EQ(dumpCreepsJson(*manager).find("\"id\":1,"), std::string::npos);
    manager->removeAllEntity();
}

} // namespace
