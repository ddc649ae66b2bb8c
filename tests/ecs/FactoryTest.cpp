/*
 * Checks that the registry's factory functions build complete entities and that removal takes them
 * apart again. Two tables give, for each tower type and creep kind, the components in order and
 * the sprites and numbers expected; a loop creates one entity per row and compares it with its row
 * and with the children it put on the board. The later tests cover unknown kinds, id use, missing
 * frames and three ways for nodes to leave the board: removing one entity, removing all and
 * destroying the registry. Each test starts with an empty registry and board.
 */
#include <string>
#include <vector>

#include "EcsFixture.h"
#include "ecs/BashComponent.h"
#include "ecs/EventComponent.h"
#include "ecs/FlyComponent.h"
#include "ecs/GunComponent.h"
#include "ecs/HealthComponent.h"
#include "ecs/MoveComponent.h"
#include "ecs/RenderComponent.h"
#include "ecs/SlowComponent.h"
#include "ecs/StunComponent.h"
#include "ecs/SwarmComponent.h"
#include "ecs/TowerComponent.h"
#include "ecs/UpgradeComponent.h"
#include "ecs/WaveComponent.h"
#include "engine/DrawNode.h"
#include "engine/Random.h"
#include "engine/Sprite.h"

namespace {

using FactoryTest = EcsFixture;

// Reads the components in stored order through the base class, whose getType gives the type number
// even for a move component, where the class's own getType gives the path kind.
std::vector<int> componentTypes(const Entity* entity) {
    std::vector<int> types;
    for (size_t i = 0; i < entity->getComponentCount(); ++i) {
        types.push_back(entity->getComponentAt(i)->getType());
    }
    return types;
}

const int R = RenderComponent::TYPE, M = MoveComponent::TYPE, T = TowerComponent::TYPE,
          G = GunComponent::TYPE, H = HealthComponent::TYPE, B = BashComponent::TYPE, F = FlyComponent::TYPE,
          U = UpgradeComponent::TYPE, W = WaveComponent::TYPE, SL = SlowComponent::TYPE,
          ST = StunComponent::TYPE, SW = SwarmComponent::TYPE, E = EventComponent::TYPE;

struct TowerCase {
    int type;
    std::vector<int> components;
    const char* turretFrame;
    const char* bulletFrame;
    size_t bullets;
    bool randomAngle;
    float speed; // gun or swarm; Bash: timeShot
    int tick;    // gun or swarm; Bash: unused
    int rotateState;
    float delay; // Bash only
};

// Row 3 has four projectiles, and row 5 has a timeShot and a delay in place of a speed and tick.
// In row 5 the tower component also comes before the weapon one, unlike in the other rows.
const std::vector<TowerCase> towerCases = {
    {0, {R, G, T, U}, "weapon1.png", "bullet_1.png", 1, true, 0.45f, 3, BULLET_ROTATE_NONE, 0},
    {1, {R, G, T, U}, "weapon2.png", "bullet_2.png", 1, true, 0.35f, 1, BULLET_ROTATE_SPIN, 0},
    {2, {R, G, T, U}, "weapon3.png", "bullet_3.png", 1, true, 1.3f, 1, BULLET_ROTATE_FACE, 0},
    {3, {R, SW, T, U}, "weapon4.png", "bullet_4.png", 4, false, 0.5f, 2, 0, 0},
    {4, {R, G, T, U}, "weapon5.png", "bullet_5.png", 1, true, 0.45f, 3, BULLET_ROTATE_NONE, 0},
    {5, {R, T, B, U}, "weapon6.png", "bullet_6.png", 1, false, 0.2f, 0, 0, 1.8f},
};

TEST_F(FactoryTest, TowersOfEveryTypeCarryTheirSpritesAndFiringParameters) {
    // Towers stand on a cell corner: column 6 gives x = 270 and row 4 gives y = 180, whereas the
    // centre of cell (4, 6) by the creeps' rule would be (247.5, 157.5).
    const eng::Vec2 pos(45.0f * 6, 45.0f * 4);
    for (const TowerCase& c : towerCases) {
        SCOPED_TRACE("tower type " + std::to_string(c.type));
        // Starting over for each row gives every tower id 0, a table of one slot and a board with
        // no other children.
        manager->removeAllEntity();
        ASSERT_EQ(board->getChildrenCount(), 0u);

        // The angle must come from the engine's one generator: replay the same seed.
        eng::seedRandom(1234 + static_cast<uint64_t>(c.type));
        float expectedAngle = eng::randomFloat(0.0f, 360.0f);
        // Seeding again rewinds the generator after the line above used a number. The match holds
        // only while the factory's first draw is the turret's angle, taken from the same 0 to 360
        // range.
        eng::seedRandom(1234 + static_cast<uint64_t>(c.type));
        manager->createTower(c.type, pos, 4, 6);

        Entity* tower = manager->getEntity(0);
        ASSERT_NE(tower, nullptr);
        EXPECT_EQ(manager->getSlotCount(), 1u);
        EXPECT_EQ(componentTypes(tower), c.components);

        // Board children: base plate, turret, then the projectiles.
        const std::vector<eng::Node*>& children = board->getChildren();
        ASSERT_EQ(children.size(), 2 + c.bullets);

        auto* render = tower->getComponent<RenderComponent>();
        ASSERT_NE(render, nullptr);
        eng::Sprite* base = render->getSprite();
        EXPECT_EQ(base->getSpriteFrameName(), "weapon_bg.png");
        EXPECT_EQ(base->getParent(), board);
        EXPECT_EQ(base->getPosition(), pos);
        EXPECT_EQ(base->getLocalZOrder(), 0);

        auto* upgrade = tower->getComponent<UpgradeComponent>();
        ASSERT_NE(upgrade, nullptr);
        // The level dots hang under the base plate, not the board, so they don't add to the child
        // count checked above.
        EXPECT_EQ(upgrade->getDraw()->getParent(), base);
        EXPECT_TRUE(upgrade->getDraw()->getShapes().empty());
        EXPECT_FALSE(upgrade->getIsUpgrade());
        EXPECT_EQ(upgrade->getTime(), 0.0f);
        EXPECT_FLOAT_EQ(upgrade->getDelay(), 1.5f);

        auto* towerInfo = tower->getComponent<TowerComponent>();
        ASSERT_NE(towerInfo, nullptr);
        EXPECT_EQ(towerInfo->getWeapon(), c.type);
        EXPECT_EQ(towerInfo->getLevel(), 0);
        EXPECT_EQ(towerInfo->getRow(), 4);
        EXPECT_EQ(towerInfo->getCol(), 6);

        eng::Sprite* turret = nullptr;
        std::vector<eng::Sprite*> bullets;
        auto* gun = tower->getComponent<GunComponent>();
        auto* swarm = tower->getComponent<SwarmComponent>();
        auto* bash = tower->getComponent<BashComponent>();
        // Exactly one of the three weapon components must be there: type 3 has the swarm, 5 the
        // bash, the others the gun. The branches below then put its turret and projectiles into
        // common variables for the shared checks.
        EXPECT_EQ(gun != nullptr, c.type != 3 && c.type != 5);
        EXPECT_EQ(swarm != nullptr, c.type == 3);
        EXPECT_EQ(bash != nullptr, c.type == 5);
        if (gun) {
            turret = gun->getSprite();
            bullets = {gun->getBullet()};
            EXPECT_EQ(gun->getEidTarget(), -1);
            EXPECT_EQ(gun->getState(), GUN_RELOADING);
            EXPECT_EQ(gun->getTimeWait(), 0.0f);
            EXPECT_FLOAT_EQ(gun->getSpeed(), c.speed);
            EXPECT_EQ(gun->getTick(), c.tick);
            EXPECT_EQ(gun->getRotateState(), c.rotateState);
        } else if (swarm) {
            turret = swarm->getSprite();
            bullets = swarm->getBullets();
            EXPECT_FLOAT_EQ(swarm->getSpeed(), c.speed);
            EXPECT_EQ(swarm->getTick(), c.tick);
            for (size_t i = 0; i < swarm->getBulletsSize(); ++i) {
                EXPECT_EQ(swarm->getEidTarget(i), -1);
                EXPECT_EQ(swarm->getState(i), SWARM_RELOADING);
                EXPECT_EQ(swarm->getTimeWait(i), 0.0f);
            }
        } else if (bash) {
            turret = bash->getSprite();
            bullets = {bash->getBullet()};
            EXPECT_EQ(bash->getState(), BASH_RELOADING);
            EXPECT_EQ(bash->getTimeWait(), 0.0f);
            EXPECT_FLOAT_EQ(bash->getTimeShot(), c.speed);
            EXPECT_FLOAT_EQ(bash->getDelay(), c.delay);
        }
        ASSERT_NE(turret, nullptr);
        EXPECT_EQ(children[0], base);
        EXPECT_EQ(children[1], turret);
        EXPECT_EQ(turret->getSpriteFrameName(), c.turretFrame);
        EXPECT_EQ(turret->getPosition(), pos);
        EXPECT_EQ(turret->getRotation(), c.randomAngle ? expectedAngle : 0.0f);

        ASSERT_EQ(bullets.size(), c.bullets);
        for (size_t i = 0; i < bullets.size(); ++i) {
            SCOPED_TRACE("projectile " + std::to_string(i));
            EXPECT_EQ(children[2 + i], bullets[i]);
            EXPECT_EQ(bullets[i]->getSpriteFrameName(), c.bulletFrame);
            EXPECT_EQ(bullets[i]->getPosition(), pos);
            // 10000 places projectiles above base plates and ground creeps at 0, but below flyers
            // at 15000 and life bars at 20000.
            EXPECT_EQ(bullets[i]->getLocalZOrder(), 10000);
            EXPECT_FALSE(bullets[i]->isVisible());
        }
    }
}

struct CreepCase {
    int kind; // -1: the split piece, built by createCreepMiniSpawn
    std::vector<int> components;
    const char* frame;
    int zOrder;
};

// Kinds 2 and 5 carry neither a slow nor a stun component, and kind 5 has the fly component where
// the others have the move one. Kind -1 has the same components as kind 4 but is drawn at 15000
// like the flyer.
const std::vector<CreepCase> creepCases = {
    {0, {R, M, H, W, SL, ST, E}, "enemy_normal.png", 0},
    {1, {R, M, H, W, SL, ST, E}, "enemy_group.png", 0},
    {2, {R, M, H, W, E}, "enemy_immune.png", 0},
    {3, {R, M, H, W, SL, ST, E}, "enemy_fast.png", 0},
    {4, {R, M, H, W, SL, ST, E}, "enemy_spawn.png", 0},
    {5, {R, F, H, W, E}, "enemy_flying.png", 15000},
    {-1, {R, M, H, W, SL, ST, E}, "enemy_group_pink.png", 15000},
};

// The flags follow the kind: 5 flies, 2 is immune and 4 has spawn 2, with 1 for the rest. Any
// other number gives a plain wave that carries it, which the test of unknown kinds uses.
Wave waveOfKind(int kind) {
    Wave wave;
    wave.kind = kind;
    wave.count = 10;
    wave.gold = 3;
    wave.health = 120;
    wave.speed = 54.0f;
    wave.flying = kind == 5;
    wave.immune = kind == 2;
    wave.spawn = kind == 4 ? 2 : 1;
    wave.interval = 1.0f;
    return wave;
}

TEST_F(FactoryTest, CreepsOfEveryKindCarryTheirSpriteLifeBarAndComponents) {
    const PointInt start(12, 1);
    const eng::Vec2 spawn(-67.5f, 517.5f); // two cells left of the entry opening
    for (const CreepCase& c : creepCases) {
        SCOPED_TRACE("creep kind " + std::to_string(c.kind));
        manager->removeAllEntity();
        // A new map for each row starts the entry cell's count at 0, so the check below sees this
        // creep alone.
        TestMap fresh;
        MapCell** cells = fresh.get();
        int kills = 0;
        int escapes = 0;
        // The split piece is described by a kind 4 wave with spawn 1 and gold 0, and these values
        // must arrive in its wave component unchanged.
        Wave wave = waveOfKind(c.kind < 0 ? 4 : c.kind);
        auto kill = [&kills](int gold) { kills += gold; };
        auto escape = [&escapes] { ++escapes; };
        if (c.kind < 0) {
            wave.spawn = 1;
            wave.gold = 0;
            manager->createCreepMiniSpawn(wave, cells, 0, spawn, start, kill, escape);
        } else {
            manager->createCreep(wave, cells, 0, spawn, start, kill, escape);
        }

        Entity* creep = manager->getEntity(0);
        ASSERT_NE(creep, nullptr);
        EXPECT_EQ(componentTypes(creep), c.components);
        const std::vector<eng::Node*>& children = board->getChildren();
        ASSERT_EQ(children.size(), 2u);

        auto* render = creep->getComponent<RenderComponent>();
        ASSERT_NE(render, nullptr);
        EXPECT_EQ(children[0], render->getSprite());
        EXPECT_EQ(render->getSprite()->getSpriteFrameName(), c.frame);
        EXPECT_EQ(render->getSprite()->getLocalZOrder(), c.zOrder);
        EXPECT_EQ(render->getSprite()->getPosition(), spawn);

        auto* health = creep->getComponent<HealthComponent>();
        ASSERT_NE(health, nullptr);
        EXPECT_EQ(children[1], health->getDraw());
        EXPECT_EQ(health->getDraw()->getLocalZOrder(), 20000);
        EXPECT_FALSE(health->getDraw()->isVisible());
        EXPECT_EQ(health->getCurrent(), 120);
        EXPECT_EQ(health->getMax(), 120);
        EXPECT_FALSE(health->getIsChange());

        auto* waveCopy = creep->getComponent<WaveComponent>();
        ASSERT_NE(waveCopy, nullptr);
        EXPECT_EQ(waveCopy->getWave().kind, wave.kind);
        EXPECT_EQ(waveCopy->getWave().gold, wave.gold);
        EXPECT_EQ(waveCopy->getWave().spawn, wave.spawn);

        auto* move = creep->getComponent<MoveComponent>();
        auto* fly = creep->getComponent<FlyComponent>();
        if (move) {
            EXPECT_EQ(move->getMap(), cells);
            EXPECT_EQ(move->getType(), 0);
            EXPECT_EQ(move->getPos(), start);
            EXPECT_EQ(move->getSpeed(), 54.0f);
            EXPECT_EQ(move->getPosTarget(), eng::Vec2(22.5f, 517.5f));
        }
        if (fly) {
            EXPECT_EQ(fly->getPos(), start);
            // The spawn point is 90 px to the side and 0 px up or down, so the flyer goes across:
            // row 0, column +1.
            EXPECT_EQ(fly->getDir(), PointInt(0, 1));
            EXPECT_EQ(fly->getSpeed(), 54.0f);
        }
        // Ground creeps count themselves into their entry cell; flyers are in no cell.
        EXPECT_EQ(cells[12][1].count, move ? 1 : 0);

        auto* slow = creep->getComponent<SlowComponent>();
        auto* stun = creep->getComponent<StunComponent>();
        if (slow) {
            EXPECT_EQ(slow->getSlow(), 0);
            EXPECT_EQ(slow->getTime(), 0.0f);
        }
        if (stun) {
            EXPECT_FALSE(stun->getIsStun());
        }

        auto* event = creep->getComponent<EventComponent>();
        ASSERT_NE(event, nullptr);
        EXPECT_FALSE(event->getIsCall());
        // Calls through the component to show that the callbacks given to the factory arrived; 5
        // is the argument here, not the gold in the wave.
        event->callKill(5);
        event->callEscape();
        EXPECT_EQ(kills, 5);
        EXPECT_EQ(escapes, 1);
        manager->removeAllEntity(); // before the map goes
    }
}

// Cell (24, 11) has its centre at x = 45 * 11 - 22.5 = 472.5 and y = 45 * 24 - 22.5 = 1057.5. The
// spawn point is 90 px straight above, so the direction is a row step of -1.
TEST_F(FactoryTest, FlyingCreepFromAboveFliesDown) {
    TestMap fresh;
    Wave wave = waveOfKind(5);
    manager->createCreep(wave, fresh.get(), 1, eng::Vec2(472.5f, 1147.5f), PointInt(24, 11), nullptr,
                         nullptr);
    auto* fly = manager->getEntity(0)->getComponent<FlyComponent>();
    ASSERT_NE(fly, nullptr);
    EXPECT_EQ(fly->getDir(), PointInt(-1, 0));
    EXPECT_EQ(fresh.get()[24][11].count, 0);
}

TEST_F(FactoryTest, UnknownTowerTypesAndCreepKindsBuildNothingAndUseNoId) {
    manager->createEntity(); // id 0
    manager->createEntity(); // id 1
    // Leaves id 0 free before the failed creations. If an unknown type took an id before being
    // turned down, the checks at the end would see 0 used up or the table grown.
    manager->removeEntity(manager->getEntity(0));
    for (int type : {-1, 6, 100}) {
        manager->createTower(type, eng::Vec2(90, 90), 2, 2);
    }
    for (int kind : {-1, 6, 100}) {
        manager->createCreep(waveOfKind(kind), map.get(), 0, eng::Vec2(0, 0), PointInt(12, 1), nullptr,
                             nullptr);
    }
    EXPECT_EQ(board->getChildrenCount(), 0u);
    EXPECT_EQ(map.get()[12][1].count, 0);
    EXPECT_EQ(manager->getSlotCount(), 2u);
    // The freed id is still the next one, then the table grows by one.
    EXPECT_EQ(manager->createEntity()->getID(), 0);
    EXPECT_EQ(manager->createEntity()->getID(), 2);
}

TEST_F(FactoryTest, CreepsCreatedInARowGetConsecutiveIds) {
    for (int i = 0; i < 4; ++i) {
        manager->createCreep(waveOfKind(i), map.get(), 0, eng::Vec2(0, 0), PointInt(12, 1), nullptr, nullptr);
        ASSERT_NE(manager->getEntity(i), nullptr);
    }
    EXPECT_EQ(manager->getSlotCount(), 4u);
    // Kinds 0 to 3 all walk, so each adds one to the same entry cell.
    EXPECT_EQ(map.get()[12][1].count, 4);
    manager->removeAllEntity();
}

TEST_F(FactoryTest, RemovingAnEntityDetachesEveryNodeItPlaced) {
    eng::Node* bystander = eng::Node::create();
    // Not placed by any entity, so it must still be on the board, and first in it, after all the
    // removals.
    board->addChild(bystander);
    const size_t before = board->getChildrenCount();

    // One of every tower type and creep kind, removed one at a time in a mixed order.
    for (int type = 0; type < 6; ++type) {
        // Towers get ids 0 to 5 and the creeps below 6 to 12. x = 90 * (type + 1) fits column 2 +
        // 2 * type: type 1 stands at 180 = 45 * 4.
        manager->createTower(type, eng::Vec2(90.0f * static_cast<float>(type + 1), 180), 4, 2 + 2 * type);
    }
    for (const CreepCase& c : creepCases) {
        Wave wave = waveOfKind(c.kind < 0 ? 4 : c.kind);
        if (c.kind < 0) {
            manager->createCreepMiniSpawn(wave, map.get(), 0, eng::Vec2(0, 0), PointInt(12, 1), nullptr,
                                          nullptr);
        } else {
            manager->createCreep(wave, map.get(), 0, eng::Vec2(0, 0), PointInt(12, 1), nullptr, nullptr);
        }
    }
    // Towers place 3 nodes (6 for the Swarm Tower), creeps 2.
    EXPECT_EQ(board->getChildrenCount(), before + 5 * 3 + 6 + 7 * 2);

    // Keep every node alive past its removal so its parent can be checked afterwards.
    std::vector<eng::Node*> placed;
    for (eng::Node* child : board->getChildren()) {
        if (child != bystander) {
            placed.push_back(child);
            child->retain();
        }
    }
    // Names each id from 0 to 12 once, so the board must end up as it was before. The order ends
    // with 10, which the last check expects back.
    const std::vector<int> order = {7, 0, 12, 3, 5, 9, 1, 11, 2, 4, 6, 8, 10};
    for (int id : order) {
        SCOPED_TRACE("removing id " + std::to_string(id));
        Entity* entity = manager->getEntity(id);
        ASSERT_NE(entity, nullptr);
        manager->removeEntity(entity);
        EXPECT_EQ(manager->getEntity(id), nullptr);
    }
    EXPECT_EQ(board->getChildrenCount(), before);
    EXPECT_EQ(board->getChildren().front(), bystander);
    for (eng::Node* node : placed) {
        EXPECT_EQ(node->getParent(), nullptr);
        node->release();
    }
    // Every id came back: the next creation reuses the last one freed.
    EXPECT_EQ(manager->createEntity()->getID(), order.back());
}

TEST_F(FactoryTest, RemoveAllEntityDetachesEveryNodeAndForgetsIds) {
    const size_t before = board->getChildrenCount();
    manager->createTower(3, eng::Vec2(90, 90), 2, 2);
    manager->createTower(5, eng::Vec2(180, 90), 2, 4);
    manager->createCreep(waveOfKind(5), map.get(), 0, eng::Vec2(0, 0), PointInt(12, 1), nullptr, nullptr);
    // Leaves a hole in the table and a freed id 1 behind. After removeAllEntity the next id must
    // be 0, so the freed ids have to be forgotten together with the slots.
    manager->removeEntity(manager->getEntity(1));
    manager->removeAllEntity();
    EXPECT_EQ(board->getChildrenCount(), before);
    EXPECT_TRUE(manager->getAllEntity().empty());
    EXPECT_EQ(manager->createEntity()->getID(), 0);
}

TEST_F(FactoryTest, DestroyingTheRegistryDetachesItsNodes) {
    manager->createTower(0, eng::Vec2(90, 90), 2, 2);
    manager->createCreep(waveOfKind(0), map.get(), 0, eng::Vec2(0, 0), PointInt(12, 1), nullptr, nullptr);
    EXPECT_EQ(board->getChildrenCount(), 5u);
    // Destroys the registry early; TearDown resets the pointer again, which does nothing on an
    // empty unique_ptr.
    manager.reset();
    EXPECT_EQ(board->getChildrenCount(), 0u);
}

TEST_F(FactoryTest, MissingSheetFramesGiveBlankSpritesNotACrash) {
    // Emptied after SetUp filled it, so the factories find none of their frames by name. SetUp
    // registers them again for the next test.
    eng::SpriteFrameCache::getInstance().removeSpriteFrames();
    manager->createTower(3, eng::Vec2(90, 90), 2, 2);
    manager->createCreep(waveOfKind(5), map.get(), 0, eng::Vec2(0, 0), PointInt(12, 1), nullptr, nullptr);
    Entity* tower = manager->getEntity(0);
    ASSERT_NE(tower, nullptr);
    ASSERT_NE(tower->getComponent<SwarmComponent>(), nullptr);
    EXPECT_EQ(tower->getComponent<SwarmComponent>()->getBulletsSize(), 4u);
    EXPECT_EQ(tower->getComponent<RenderComponent>()->getSprite()->getTexture(), nullptr);
    ASSERT_NE(manager->getEntity(1), nullptr);
    // The blank sprites still take their places: 6 nodes for the tower with four missiles and 2
    // for the creep, the same as with frames.
    EXPECT_EQ(board->getChildrenCount(), 6u + 2u);
    manager->removeAllEntity();
    EXPECT_EQ(board->getChildrenCount(), 0u);
}

} // namespace
