/*
 * Drives UpgradeSystem alone, without the other systems, on towers built by the shared fixture.
 * Each test sets the upgrading flag by hand or leaves it off, advances time in 0.25 s steps, then
 * reads the result from the tower's level, its background sprite and the shapes in the upgrade
 * component's draw node. A quarter second is exact in binary, so the summed time meets a delay
 * with no rounding error.
 */
#include "SystemsFixture.h"
#include "engine/DrawNode.h"
#include "systems/UpgradeSystem.h"

namespace {

struct UpgradeCase {
    const char* name;
    int fromLevel;
    // The delay is (4 * level + 2) * 0.75 s: level 0 gives 1.5 s or 6 frames, level 4 gives 13.5 s
    // or 54 frames.
    int frames; // of 0.25 s until the upgrade completes
};

class UpgradeTimerTest : public SystemsTest, public ::testing::WithParamInterface<UpgradeCase> {};

TEST_P(UpgradeTimerTest, CompletesOnTheFrameItsDelayIsReached) {
    const UpgradeCase& c = GetParam();
    UpgradeSystem upgrades(manager.get());
    Entity* tower = addTower(0, {12, 10});
    auto* towerComponent = get<TowerComponent>(tower);
    auto* upgrade = get<UpgradeComponent>(tower);
    // The tower's level and the drawn level are separate state, so the setup brings both to the
    // starting level.
    for (int i = 0; i < c.fromLevel; ++i) {
        towerComponent->upgrade();
    }
    upgrade->drawLevel(c.fromLevel);
    upgrade->setIsUpgrade(true);
    sprite(tower)->setSpriteFrame("weapon_bg_disable.png");

    // Stops one frame short: from level 0, five frames make 1.25 s of the 1.5 s needed.
    for (int i = 0; i < c.frames - 1; ++i) {
        upgrades.update(0.25f);
    }
    EXPECT_TRUE(upgrade->getIsUpgrade());
    EXPECT_EQ(towerComponent->getLevel(), c.fromLevel);
    EXPECT_EQ(sprite(tower)->getSpriteFrameName(), "weapon_bg_disable.png");

    upgrades.update(0.25f);
    int level = c.fromLevel + 1;
    EXPECT_FALSE(upgrade->getIsUpgrade());
    EXPECT_EQ(towerComponent->getLevel(), level);
    EXPECT_FLOAT_EQ(upgrade->getTime(), 0.0f);
    // The delay already belongs to the next upgrade: after reaching level 1 it is 6 * 0.75 = 4.5
    // s.
    EXPECT_FLOAT_EQ(upgrade->getDelay(), static_cast<float>(4 * level + 2) * 0.75f);
    EXPECT_EQ(sprite(tower)->getSpriteFrameName(), "weapon_bg.png");
    const auto& shapes = upgrade->getDraw()->getShapes();
    // Must be an ASSERT, because the loop below indexes shapes up to level.
    ASSERT_EQ(shapes.size(), static_cast<size_t>(level)); // the pips, and no bar
    for (int i = 0; i < level; ++i) {
        EXPECT_EQ(shapes[static_cast<size_t>(i)].kind, eng::DrawNode::Shape::DOT);
        EXPECT_EQ(shapes[static_cast<size_t>(i)].a, eng::Vec2(23.0f + 11.0f * static_cast<float>(i), 10.0f));
    }

    upgrades.update(0.25f); // idle again: nothing moves
    EXPECT_EQ(towerComponent->getLevel(), level);
}

INSTANTIATE_TEST_SUITE_P(UpgradeSystem, UpgradeTimerTest,
                         ::testing::Values(UpgradeCase{"FromLevel0In1500ms", 0, 6},
                                           UpgradeCase{"FromLevel4In13500ms", 4, 54}),
                         [](const auto& info) { return std::string(info.param.name); });

// Three steps make 0.75 s, half of the 1.5 s delay at level 0. The full bar runs from x 10 to 80,
// so the filled part is 70 * 0.5 = 35 wide.
TEST_F(SystemsTest, UpgradeBarFillsWithTheElapsedShare) {
    UpgradeSystem upgrades(manager.get());
    Entity* tower = addTower(5, {12, 10});
    auto* upgrade = get<UpgradeComponent>(tower);
    upgrade->setIsUpgrade(true);
    for (int i = 0; i < 3; ++i) {
        upgrades.update(0.25f);
    }
    EXPECT_FLOAT_EQ(upgrade->getTime(), 0.75f);
    const auto& shapes = upgrade->getDraw()->getShapes();
    // The black background comes first and the green fill second; a level 0 tower adds no pips.
    ASSERT_EQ(shapes.size(), 2u);
    EXPECT_EQ(shapes[0].a, eng::Vec2(10, 5));
    EXPECT_EQ(shapes[0].b, eng::Vec2(80, 10));
    EXPECT_EQ(shapes[0].color, eng::Color4F(0, 0, 0, 1));
    EXPECT_EQ(shapes[1].a, eng::Vec2(10, 5));
    EXPECT_FLOAT_EQ(shapes[1].b.x - shapes[1].a.x, 35.0f);
    EXPECT_EQ(shapes[1].color, eng::Color4F(0, 0.6f, 0, 1));
}

TEST_F(SystemsTest, IdleTowersAreLeftAlone) {
    UpgradeSystem upgrades(manager.get());
    Entity* tower = addTower(2, {12, 10});
    // 20 steps are 5 s, well past the 1.5 s delay, so a system that ignored the flag would have
    // raised the level.
    for (int i = 0; i < 20; ++i) {
        upgrades.update(0.25f);
    }
    EXPECT_EQ(get<TowerComponent>(tower)->getLevel(), 0);
    EXPECT_FLOAT_EQ(get<UpgradeComponent>(tower)->getTime(), 0.0f);
    EXPECT_TRUE(get<UpgradeComponent>(tower)->getDraw()->getShapes().empty());
}

} // namespace
