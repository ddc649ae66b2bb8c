/*
 * Pins how single components behave when they are built and set, without a registry. Most rules
 * sit in one table: each row's function builds a new component, drives it and returns its state as
 * floats, and one loop compares that with the expected list. Type numbers, counting into map
 * cells, level dots, hidden sprites and callbacks have tests of their own, which look at the
 * objects directly. None of the tests use the fixture class, so those that make nodes clear the
 * autorelease pool themselves.
 */
#include <functional>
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
#include "engine/Sprite.h"

namespace {

// One setter rule per row: the run does what the rule is about and returns the values it
// observed (ints and bools as floats); they must equal `expected` exactly.
struct SetterRule {
    const char* rule;
    std::function<std::vector<float>()> run;
    std::vector<float> expected;
};

// Time is moved on after each call, so the returned time tells whether the last call restarted it.
// {30, 20} gives 0.25 + 0.25 = 0.5 because 20 left the clock alone; {20, 30} gives 0.25 because 30
// set it back to 0 first. 0.25 is exact in binary, which suits the exact comparison.
std::vector<float> slowAfter(std::initializer_list<int> values, float timeBetween) {
    SlowComponent slow;
    for (int v : values) {
        slow.setSlow(v);
        slow.setTime(slow.getTime() + timeBetween);
    }
    return {static_cast<float>(slow.getSlow()), slow.getTime()};
}

// The time is set between the two calls, so a returned 0 after 0.7 can only come from the second
// call.
std::vector<float> stunAfter(bool first, float lasted, bool second) {
    StunComponent stun;
    stun.setIsStun(first);
    stun.setTime(lasted);
    stun.setIsStun(second);
    return {static_cast<float>(stun.getIsStun()), stun.getTime()};
}

std::vector<float> healthAfter(int start, std::initializer_list<int> values) {
    HealthComponent health(nullptr, start);
    for (int v : values) {
        health.setCurrent(v);
    }
    return {static_cast<float>(health.getCurrent()), static_cast<float>(health.getMax()),
            static_cast<float>(health.getIsChange())};
}

// Cell (12, 1) has its centre at x = 45 * 1 - 22.5 = 22.5 and y = 45 * 12 - 22.5 = 517.5: the
// column gives x, the row gives y. The target has to be that centre whatever the offset, while the
// direction depends on which part of the offset is larger.
std::vector<float> flyDir(eng::Vec2 offsetFromCentre) {
    PointInt cell(12, 1);
    eng::Vec2 centre(45.0f * 1 - 22.5f, 45.0f * 12 - 22.5f);
    FlyComponent fly(centre + offsetFromCentre, cell, 40.0f);
    return {static_cast<float>(fly.getDir().row), static_cast<float>(fly.getDir().col), fly.getPosTarget().x,
            fly.getPosTarget().y, static_cast<float>(fly.getState())};
}

TEST(ComponentSetters, FollowTheirRules) {
    const std::vector<SetterRule> rules = {
        // slow: {slow, time}; 0.25 s passes after every call
        {"first slow takes hold", [] { return slowAfter({30}, 0.25f); }, {30, 0.25f}},
        {"weaker slow keeps the running one and its time",
         [] {
             return slowAfter({30, 20}, 0.25f);
         },
         {30, 0.5f}},
        {"equal slow does not restart",
         [] {
             return slowAfter({30, 30}, 0.25f);
         },
         {30, 0.5f}},
        {"stronger slow replaces and restarts",
         [] {
             return slowAfter({20, 30}, 0.25f);
         },
         {30, 0.25f}},
        {"slow 0 clears and keeps the time",
         [] {
             return slowAfter({30, 0}, 0.25f);
         },
         {0, 0.5f}},
        {"a negative slow changes nothing",
         [] {
             return slowAfter({30, -10}, 0.25f);
         },
         {30, 0.5f}},
        // stun: {isStun, time}
        {"stunning a stunned creep restarts its time", [] { return stunAfter(true, 0.7f, true); }, {1, 0}},
        {"stunning a free creep starts at 0", [] { return stunAfter(false, 0.7f, true); }, {1, 0}},
        {"clearing a stun keeps its time", [] { return stunAfter(true, 0.7f, false); }, {0, 0.7f}},
        // health: {current, max, isChange}
        {"new health is unchanged", [] { return healthAfter(100, {}); }, {100, 100, 0}},
        {"the same value is no change", [] { return healthAfter(100, {100}); }, {100, 100, 0}},
        {"a new value is a change, max stays", [] { return healthAfter(100, {70}); }, {70, 100, 1}},
        {"a change stays flagged when the value returns",
         [] {
             return healthAfter(100, {70, 100});
         },
         {100, 100, 1}},
        {"the flag can be cleared",
         [] {
             HealthComponent health(nullptr, 50);
             health.setCurrent(10);
             health.setIsChange(false);
             health.setCurrent(10);
             return std::vector<float>{static_cast<float>(health.getIsChange())};
         },
         {0}},
        // upgrade delays: calculateDelay returns and stores (4 level + 2) * 0.75
        {"upgrade delays by level",
         [] {
             UpgradeComponent upgrade(nullptr);
             // The first entry is the delay the constructor leaves, (4 * 0 + 2) * 0.75 = 1.5, so
             // it equals the entry for level 0; level 5 gives 22 * 0.75 = 16.5.
             std::vector<float> out = {upgrade.getDelay()};
             for (int level = 0; level <= 5; ++level) {
                 float returned = upgrade.calculateDelay(level);
                 // No delay in the expected list is negative, so -1 makes the row fail when the
                 // returned and the stored delay differ.
                 out.push_back(returned == upgrade.getDelay() ? returned : -1.0f);
             }
             return out;
         },
         {1.5f, 1.5f, 4.5f, 7.5f, 10.5f, 13.5f, 16.5f}},
        // fly direction: {dir row, dir col, target x, target y, state}
        {"spawned 90 px left flies across",
         [] {
             return flyDir({-90, 0});
         },
         {0, 1, 22.5f, 517.5f, 0}},
        {"spawned 90 px above flies down",
         [] {
             return flyDir({0, 90});
         },
         {-1, 0, 22.5f, 517.5f, 0}},
        {"a diagonal spawn point is not more to the side",
         [] {
             // Both parts are 90 long. Flying across needs the sideways part to be strictly
             // larger, so a tie goes down.
             return flyDir({90, -90});
         },
         {-1, 0, 22.5f, 517.5f, 0}},
        {"spawned 91 px right and 90 px below flies across",
         [] {
             // One pixel decides: 91 against 90 makes the sideways part larger. Only its size
             // counts here, as the column step is +1 just as it is for a spawn on the left.
             return flyDir({91, -90});
         },
         {0, 1, 22.5f, 517.5f, 0}},
        // tower: {level, isMaxLevel} after n upgrades
        {"towers are max level from level 5",
         [] {
             TowerComponent tower(2, 7, 9);
             std::vector<float> out;
             for (int i = 0; i <= 6; ++i) {
                 // Packs two values into one number: 40 is level 4 and not at max, 51 is level 5
                 // at max. The last round gives 61, so upgrade() itself doesn't stop at the max
                 // level, and a caller that wants a limit has to ask isMaxLevel() first.
                 out.push_back(static_cast<float>(tower.getLevel() * 10 + tower.isMaxLevel()));
                 tower.upgrade();
             }
             out.push_back(static_cast<float>(tower.getWeapon()));
             out.push_back(static_cast<float>(tower.getRow()));
             out.push_back(static_cast<float>(tower.getCol()));
             return out;
         },
         {0, 10, 20, 30, 40, 51, 61, 2, 7, 9}},
        // wave copy: {spawn before removeSpawn, after it, of the record the creep was built from}
        {"removeSpawn stops only the creep's own copy from splitting",
         [] {
             Wave record;
             record.spawn = 3;
             WaveComponent wave(record);
             std::vector<float> out = {static_cast<float>(wave.getWave().spawn)};
             // The copy's count drops from 3 to 1, not to 0, and reading the record afterwards
             // shows that the component holds its own Wave rather than a reference.
             wave.removeSpawn();
             out.push_back(static_cast<float>(wave.getWave().spawn));
             out.push_back(static_cast<float>(record.spawn));
             return out;
         },
         {3, 1, 3}},
    };
    for (const SetterRule& rule : rules) {
        SCOPED_TRACE(rule.rule);
        EXPECT_EQ(rule.run(), rule.expected);
    }
}

TEST(ComponentSetters, EveryComponentCarriesItsTypeNumber) {
    TestMap map;
    const std::vector<std::pair<int, int>> types = {
        {RenderComponent::TYPE, 1}, {MoveComponent::TYPE, 2},    {TowerComponent::TYPE, 3},
        {GunComponent::TYPE, 4},    {HealthComponent::TYPE, 5},  {BashComponent::TYPE, 6},
        {FlyComponent::TYPE, 7},    {UpgradeComponent::TYPE, 8}, {WaveComponent::TYPE, 9},
        {SlowComponent::TYPE, 10},  {StunComponent::TYPE, 11},   {SwarmComponent::TYPE, 12},
        {EventComponent::TYPE, 13},
    };
    for (auto [constant, number] : types) {
        EXPECT_EQ(constant, number);
    }
    // The move component's own getType is the path kind; the base still answers the type number.
    MoveComponent move(map.get(), 1, PointInt(24, 11), 30.0f);
    EXPECT_EQ(move.getType(), 1);
    // Going through the base gives 2 and not 1, so the component's getType hides the base one
    // instead of overriding it. Code that holds a Component pointer therefore still gets the type
    // number.
    EXPECT_EQ(static_cast<const Component&>(move).getType(), MoveComponent::TYPE);
}

// The count goes up in the constructor, with no update needed, and a second creep in the same cell
// adds to it. The neighbours at (12, 2) and (11, 1) must stay at 0, which would catch a count that
// lands one row or column off. The map is declared first so that it outlives both components.
TEST(ComponentSetters, MoveComponentCountsItselfIntoItsFirstCell) {
    TestMap map;
    MapCell** cells = map.get();
    MoveComponent first(cells, 0, PointInt(12, 1), 30.0f);
    EXPECT_EQ(cells[12][1].count, 1);
    MoveComponent second(cells, 0, PointInt(12, 1), 30.0f);
    EXPECT_EQ(cells[12][1].count, 2);
    EXPECT_EQ(cells[12][2].count, 0);
    EXPECT_EQ(cells[11][1].count, 0);
    EXPECT_EQ(first.getPosTarget(), eng::Vec2(22.5f, 517.5f));
    EXPECT_EQ(first.getState(), MOVE_WALKING);
    EXPECT_EQ(first.getPos(), PointInt(12, 1));
    EXPECT_EQ(first.getMap(), cells);
    EXPECT_EQ(first.getSpeed(), 30.0f);
}

TEST(ComponentSetters, DrawLevelRedrawsOneDotPerLevel) {
    eng::DrawNode* draw = eng::DrawNode::create();
    draw->retain();
    UpgradeComponent upgrade(draw);
    draw->drawSolidRect({0, 0}, {35, 4}, eng::Color4F(0, 1, 0, 1)); // a progress bar left from an upgrade
    // Exactly three shapes must remain afterwards, so the redraw has to wipe the bar above before
    // it adds dots. It also stores the delay for the level: (4 * 3 + 2) * 0.75 = 10.5.
    upgrade.drawLevel(3);
    EXPECT_FLOAT_EQ(upgrade.getDelay(), 10.5f);
    const auto& shapes = draw->getShapes();
    ASSERT_EQ(shapes.size(), 3u);
    for (size_t i = 0; i < shapes.size(); ++i) {
        SCOPED_TRACE("dot " + std::to_string(i));
        EXPECT_EQ(shapes[i].kind, eng::DrawNode::Shape::DOT);
        // Dots run left to right 11 px apart: x = 23, 34 and 45 for level 3.
        EXPECT_EQ(shapes[i].a, eng::Vec2(23.0f + 11.0f * static_cast<float>(i), 10.0f));
        EXPECT_EQ(shapes[i].radius, 4.0f);
        EXPECT_EQ(shapes[i].color, eng::Color4F(0, 0, 0, 1));
    }
    upgrade.drawLevel(0);
    EXPECT_TRUE(draw->getShapes().empty());
    EXPECT_FLOAT_EQ(upgrade.getDelay(), 1.5f);
    draw->release();
    eng::AutoreleasePool::getInstance().clear();
}

// Building a component is enough to hide its projectile, wave or life bar, while the turret it is
// given stays visible. The same turret goes to three components, so its visibility is checked
// again after the second.
TEST(ComponentSetters, ConstructorsHideProjectilesAndLifeBars) {
    eng::Sprite* turret = eng::Sprite::create();
    eng::Sprite* bullet = eng::Sprite::create();
    eng::DrawNode* bar = eng::DrawNode::create();
    std::vector<eng::Sprite*> missiles = {eng::Sprite::create(), eng::Sprite::create(),
                                          eng::Sprite::create()};

    GunComponent gun(turret, bullet, 0.45f, 3, BULLET_ROTATE_NONE);
    EXPECT_FALSE(bullet->isVisible());
    EXPECT_TRUE(turret->isVisible());

    HealthComponent health(bar, 10);
    EXPECT_FALSE(bar->isVisible());

    eng::Sprite* wave = eng::Sprite::create();
    BashComponent bash(turret, wave, 0.2f, 1.8f);
    EXPECT_FALSE(wave->isVisible());
    EXPECT_TRUE(turret->isVisible());

    SwarmComponent swarm(turret, missiles, 0.5f, 2.9f);
    EXPECT_EQ(swarm.getTick(), 2); // truncated, not rounded
    ASSERT_EQ(swarm.getBulletsSize(), 3u);
    for (size_t i = 0; i < missiles.size(); ++i) {
        EXPECT_FALSE(missiles[i]->isVisible());
        EXPECT_EQ(swarm.getState(i), SWARM_RELOADING);
        EXPECT_EQ(swarm.getTimeWait(i), 0.0f);
        EXPECT_EQ(swarm.getEidTarget(i), -1);
    }
    // Per-missile slots are independent; the bullet list is handed out as a copy.
    swarm.setEidTarget(1, 42);
    swarm.setState(2, SWARM_READY);
    swarm.setTimeWait(0, 0.3f);
    EXPECT_EQ(swarm.getEidTarget(0), -1);
    EXPECT_EQ(swarm.getEidTarget(1), 42);
    EXPECT_EQ(swarm.getState(1), SWARM_RELOADING);
    EXPECT_EQ(swarm.getState(2), SWARM_READY);
    EXPECT_EQ(swarm.getTimeWait(0), 0.3f);
    EXPECT_EQ(swarm.getTimeWait(1), 0.0f);
    std::vector<eng::Sprite*> copy = swarm.getBullets();
    copy[0] = nullptr;
    EXPECT_EQ(swarm.getBullets()[0], missiles[0]);
    EXPECT_NE(copy[0], missiles[0]);
    eng::AutoreleasePool::getInstance().clear();
}

TEST(ComponentSetters, EventComponentKeepsCopiesOfItsCallbacks) {
    int gold = 0;
    int lives = 20;
    std::function<void(int)> kill = [&gold](int g) { gold += g; };
    std::function<void()> escape = [&lives] { --lives; };
    EventComponent event(kill, escape);
    kill = nullptr; // the component holds its own copies
    escape = nullptr;
    event.callKill(7);
    event.getKillCallback()(3);
    event.callEscape();
    EXPECT_EQ(gold, 10);
    EXPECT_EQ(lives, 19);
    // The callbacks have run three times and the flag is still false: calling them doesn't raise
    // it, so whoever needs it has to set it.
    EXPECT_FALSE(event.getIsCall());
    event.setIsCall(true);
    EXPECT_TRUE(event.getIsCall());

    EventComponent empty(nullptr, nullptr); // empty callables are skipped, not called
    empty.callKill(5);
    empty.callEscape();
}

} // namespace
