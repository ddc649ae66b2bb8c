/*
 * Checks how flyers cross the board, leave it and report their escape. Most tests step FlySystem
 * alone, so an escaped flyer with health stays in the table at zero health and can be inspected;
 * one test runs the whole SystemManager to show when it is removed. Several tests skip the flight
 * by setting FLY_LEAVING and a target at or next to the flyer, so the next update is already the
 * escape.
 */
#include "SystemsFixture.h"
#include "ecs/SystemManager.h"
#include "systems/FlySystem.h"

namespace {

// One straight flight. Rows grow upwards, so the flight from top to bottom has direction (-1, 0)
// and runs from row 24 to row 1.
struct FlightCase {
    const char* name;
    PointInt entry;
    eng::Vec2 spawnOffset; // from the entry cell's centre: two cells outside the opening
    PointInt dir;
    PointInt lastCell;
    eng::Vec2 beyond; // the leaving target relative to the last cell's centre
};

class FlyFlightTest : public SystemsTest, public ::testing::WithParamInterface<FlightCase> {};

TEST_P(FlyFlightTest, FliesStraightCellByCellAndEscapesSilentlyOneCellBeyond) {
    const FlightCase& c = GetParam();
    FlySystem fly(manager.get());
    // A wall of towers across the flight line changes nothing for a flyer.
    for (int i = 2; i < 24; ++i) {
        // The wall fills column 14 from row 2 to row 23: the flight to the right crosses it once,
        // the flight down stays above it for 22 cells.
        maps[0][i][14].value = -1;
    }
    Entity* flyer = addFlyer(GameConfig::pointToPos(c.entry) + c.spawnOffset, c.entry);
    auto* flyComponent = get<FlyComponent>(flyer);
    ASSERT_EQ(flyComponent->getDir(), c.dir);

    std::vector<PointInt> cells{flyComponent->getPos()};
    // The cap of 2000 frames, about 67 s of flight, turns a flyer that never escapes into a
    // failure instead of an endless loop.
    for (int frame = 0; frame < 2000 && escapes == 0; ++frame) {
        fly.update(1.0f / 30.0f);
        // A cell is recorded only when it changes, so each recorded step must equal the direction
        // exactly: a skipped cell or a sideways step shows up below.
        if (!(flyComponent->getPos() == cells.back())) {
            cells.push_back(flyComponent->getPos());
        }
    }
    ASSERT_EQ(escapes, 1);
    for (size_t i = 1; i < cells.size(); ++i) {
        EXPECT_EQ(cells[i] - cells[i - 1], c.dir) << "step " << i;
    }
    EXPECT_EQ(cells.back(), c.lastCell);
    EXPECT_EQ(flyComponent->getState(), FLY_LEAVING);
    EXPECT_EQ(flyComponent->getPosTarget(), GameConfig::pointToPos(c.lastCell) + c.beyond);
    EXPECT_EQ(health(flyer), 0);
    EXPECT_TRUE(get<EventComponent>(flyer)->getIsCall());
    EXPECT_TRUE(sounds().empty());
}

INSTANTIATE_TEST_SUITE_P(
    FlySystem, FlyFlightTest,
    ::testing::Values(FlightCase{"LeftToRight", {12, 1}, {-90, 0}, {0, 1}, {12, 28}, {45, 0}},
                      FlightCase{"TopToBottom", {24, 14}, {0, 90}, {-1, 0}, {1, 14}, {0, -45}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(SystemsTest, FlyerWithoutHealthIsRemovedAtOnceOnEscape) {
    FlySystem fly(manager.get());
    size_t children = board->getChildrenCount();
    Entity* e = manager->createEntity();
    int id = e->getID();
    eng::Sprite* body = eng::Sprite::create();
    board->addChild(body);
    PointInt last(12, 28);
    auto* flyComponent = new FlyComponent(GameConfig::pointToPos({12, 26}), last, 108);
    flyComponent->setState(FLY_LEAVING);
    // The body already stands on its target, so a single update completes the escape.
    body->setPosition(flyComponent->getPosTarget());
    // Built by hand without health and event components: there is no health to set to zero for a
    // later removal, and no escape is counted.
    e->init({new RenderComponent(body), flyComponent});

    fly.update(0.1f);
    EXPECT_FALSE(alive(id));
    // Back to the count taken before the body was added, so the sprite has left the board together
    // with its entity.
    EXPECT_EQ(board->getChildrenCount(), children);
    EXPECT_EQ(escapes, 0);
}

TEST_F(SystemsTest, EscapedFlyerIsRemovedInTheNextFramesHealthStep) {
    SystemManager systems(manager.get());
    PointInt last(12, 28);
    // One unit short of the target set below, so the first step reaches it.
    Entity* flyer = addFlyer(GameConfig::pointToPos(last) + eng::Vec2(44, 0), last, 40);
    int id = flyer->getID();
    auto* flyComponent = get<FlyComponent>(flyer);
    flyComponent->setState(FLY_LEAVING);
    flyComponent->setPosTarget(GameConfig::pointToPos(last) + eng::Vec2(45, 0));

    systems.update(0.1f); // escapes in the fifth step, after this frame's health step
    ASSERT_TRUE(alive(id));
    EXPECT_EQ(escapes, 1);
    EXPECT_EQ(health(flyer), 0);
    systems.update(0.1f);
    EXPECT_FALSE(alive(id));
    // Zero health alone would look like a kill; an escaped flyer must bring neither a kill nor
    // gold.
    EXPECT_EQ(kills, 0);
    EXPECT_EQ(goldPaid, 0);
    EXPECT_TRUE(sounds().empty());
}

} // namespace

namespace {

TEST_F(SystemsTest, FlyerEscapesOnceAndADeadFlyerNotAtAll) {
    FlySystem fly(manager.get());
    PointInt last(12, 28);
    eng::Vec2 beyond = GameConfig::pointToPos(last) + eng::Vec2(45, 0);
    Entity* escaping = addFlyer(beyond, last, 40);
    Entity* dead = addFlyer(beyond, last, 40);
    get<HealthComponent>(dead)->setCurrent(-8); // killed by a missile last frame, not yet removed
    for (Entity* e : {escaping, dead}) {
        get<FlyComponent>(e)->setState(FLY_LEAVING);
        get<FlyComponent>(e)->setPosTarget(beyond);
    }
    for (int frame = 0; frame < 3; ++frame) {
        fly.update(0.1f); // without the health step the flyers stay on the board
    }
    // Three updates at the target but one escape: the first flyer reports once, the dead one
    // never.
    EXPECT_EQ(escapes, 1);
    EXPECT_TRUE(get<EventComponent>(escaping)->getIsCall());
    EXPECT_FALSE(get<EventComponent>(dead)->getIsCall());
    // The dead flyer's health is not overwritten with the zero that an escape sets.
    EXPECT_EQ(health(dead), -8);
}

} // namespace
