/*
 * Checks how creeps advance along a path: step length, arrival at a cell, slow, stun, leaving
 * through an exit and what an escape reports. A test puts a creep's sprite at a chosen distance
 * from its target, drives the system by hand with a fixed dt, then compares the sprite, the
 * MoveComponent and the per-cell counts with numbers worked out from 108 px/s. Escapes, kills,
 * gold and sounds are read from the shared fixture. Where HealthSystem takes part it runs after
 * the move step, because moving marks an escape and leaves the removal of a creep with health to
 * the health step.
 */
#include <cmath>

#include "SystemsFixture.h"
#include "systems/FlySystem.h"
#include "systems/HealthSystem.h"
#include "systems/MoveSystem.h"

namespace {

class MoveSystemTest : public SystemsTest {
  protected:
    // The base SetUp has to run first, since the system is built on the manager it leaves ready.
    void SetUp() override {
        SystemsTest::SetUp();
        move = std::make_unique<MoveSystem>(manager.get());
    }
    // Returned by reference so that a test can rewrite a cell's dir as well as read its count;
    // kind picks the path's map and the row is the first index.
    MapCell& cell(PointInt p, int kind = 0) { return maps[kind][p.row][p.col]; }
    std::unique_ptr<MoveSystem> move;
};

// Row 12 of path kind 0 runs straight to the right, one cell every 45 px.
struct StepCase {
    const char* name;
    float dt;
    float distance; // from the sprite to its target's centre, approaching from the left
    int slow;       // percent
    // Covered in the one update, and not cut off at the centre: 54 px from 50 px away ends 4 px
    // beyond it.
    float moved;
    bool arrived;
};

class MoveStepTest : public MoveSystemTest, public ::testing::WithParamInterface<StepCase> {};

// Arrival has to show in three places at once: the component's cell becomes (12, 6), the old
// cell's count drops to 0 and the new cell's rises to 1. Without arrival the creep still belongs
// to (12, 5), however close it has come.
TEST_P(MoveStepTest, StepsBySpeedTimesDtAndArrivesWithinOneStep) {
    const StepCase& c = GetParam();
    Entity* creep = addCreepAt(makeWave(WAVE_NORMAL, 100), {12, 5});
    eng::Vec2 centre = GameConfig::pointToPos({12, 5});
    sprite(creep)->setPosition(centre - eng::Vec2(c.distance, 0));
    get<SlowComponent>(creep)->setSlow(c.slow);

    move->update(c.dt);

    EXPECT_NEAR(sprite(creep)->getPositionX(), centre.x - c.distance + c.moved, 1e-3f);
    EXPECT_FLOAT_EQ(sprite(creep)->getPositionY(), centre.y);
    PointInt expected = c.arrived ? PointInt(12, 6) : PointInt(12, 5);
    EXPECT_EQ(get<MoveComponent>(creep)->getPos(), expected);
    EXPECT_EQ(cell({12, 5}).count, c.arrived ? 0 : 1);
    EXPECT_EQ(cell({12, 6}).count, c.arrived ? 1 : 0);
}

// At 108 px/s half a second is a step of 54 px, so 50 and 54 px away arrive (the limit is
// inclusive) while 60 px stops 6 px short. With dt 0.1 the unslowed step is 10.8 px: 10 px away
// counts as arrived although the slowed creep covers just 10.8 * 0.6 = 6.48 px, and 11 px away
// does not.
INSTANTIATE_TEST_SUITE_P(MoveSystem, MoveStepTest,
                         ::testing::Values(StepCase{"SixtyFps", 1.0f / 60.0f, 45, 0, 1.8f, false},
                                           StepCase{"HalfSecondOvershoots", 0.5f, 50, 0, 54, true},
                                           StepCase{"HalfSecondExactlyOneStep", 0.5f, 54, 0, 54, true},
                                           StepCase{"HalfSecondShort", 0.5f, 60, 0, 54, false},
                                           // Arrival is judged on the unslowed step.
                                           StepCase{"SlowedWithinOneUnslowedStep", 0.1f, 10, 40, 6.48f, true},
                                           StepCase{"SlowedShort", 0.1f, 11, 40, 6.48f, false}),
                         [](const auto& info) { return std::string(info.param.name); });

// Per-frame factors of a creep slowed at frame 0 and hit again after two frames of 0.25 s.
struct SlowCase {
    const char* name;
    int first;
    int second; // 0: no second hit
    // One entry per frame, as a fraction of the full 27 px step; the length of the list also sets
    // how many frames run.
    std::vector<float> factors;
};

class MoveSlowTest : public MoveSystemTest, public ::testing::WithParamInterface<SlowCase> {};

// A timer at exactly 1.0 s has not passed the second yet, so a slow covers five frames of 0.25 s
// and full speed returns in the sixth.
TEST_P(MoveSlowTest, SlowLastsUntilItsTimerPassesOneSecond) {
    const SlowCase& c = GetParam();
    Entity* creep = addCreepAt(makeWave(WAVE_NORMAL, 100), {12, 3});
    sprite(creep)->setPosition(GameConfig::pointToPos({12, 3}) - eng::Vec2(10, 0));
    get<SlowComponent>(creep)->setSlow(c.first);
    const float dt = 0.25f;
    for (size_t frame = 0; frame < c.factors.size(); ++frame) {
        // Set before the update, so a hit that counts already shows in the factor of frame 2.
        if (frame == 2 && c.second > 0) {
            get<SlowComponent>(creep)->setSlow(c.second);
        }
        float before = sprite(creep)->getPositionX();
        move->update(dt);
        EXPECT_NEAR(sprite(creep)->getPositionX() - before, 108.0f * dt * c.factors[frame], 1e-3f)
            << "frame " << frame;
    }
    // An expired slow is reset to 0, not merely ignored.
    EXPECT_EQ(get<SlowComponent>(creep)->getSlow(), 0);
}

// An equal or weaker second hit changes neither strength nor timer, so the list stays that of a
// single hit. In the last case two frames at 0.8 are followed by the stronger slow with a fresh
// timer, which gives five full frames at 0.6 before the creep recovers.
INSTANTIATE_TEST_SUITE_P(
    MoveSystem, MoveSlowTest,
    ::testing::Values(SlowCase{"FortyPercent", 40, 0, {0.6f, 0.6f, 0.6f, 0.6f, 0.6f, 1, 1}},
                      SlowCase{"EqualHitDoesNotExtend", 40, 40, {0.6f, 0.6f, 0.6f, 0.6f, 0.6f, 1, 1}},
                      SlowCase{"WeakerHitIsIgnored", 40, 20, {0.6f, 0.6f, 0.6f, 0.6f, 0.6f, 1, 1}},
                      SlowCase{
                          "StrongerHitRestarts", 20, 40, {0.8f, 0.8f, 0.6f, 0.6f, 0.6f, 0.6f, 0.6f, 1, 1}}),
    [](const auto& info) { return std::string(info.param.name); });

// Arrival depends on the distance to the target alone, so a stunned creep this close still changes
// its cell and its counts while the sprite stays where it is.
TEST_F(MoveSystemTest, StunnedCreepWithinOneStepStillAdvancesItsCell) {
    Entity* creep = addCreepAt(makeWave(WAVE_NORMAL, 100), {12, 5});
    eng::Vec2 centre = GameConfig::pointToPos({12, 5});
    // Approaching from below, 1 px short of the centre: within one step of 1.8 px.
    eng::Vec2 start = centre - eng::Vec2(0, 1);
    sprite(creep)->setPosition(start);
    // A heading unlike the expected one, so that the check below proves the update turned the
    // sprite even under stun.
    sprite(creep)->setRotation(45);
    get<StunComponent>(creep)->setIsStun(true);

    move->update(1.0f / 60.0f);

    EXPECT_EQ(sprite(creep)->getPosition(), start);
    EXPECT_FLOAT_EQ(sprite(creep)->getRotation(), -90.0f); // facing up, towards its target
    EXPECT_EQ(get<MoveComponent>(creep)->getPos(), PointInt(12, 6));
    EXPECT_EQ(cell({12, 5}).count, 0);
    EXPECT_EQ(cell({12, 6}).count, 1);
}

TEST_F(MoveSystemTest, StunHoldsUntilMoreThanOneSecondAndARestunRestartsIt) {
    Entity* creep = addCreepAt(makeWave(WAVE_NORMAL, 100), {12, 3});
    sprite(creep)->setPosition(GameConfig::pointToPos({12, 3}) - eng::Vec2(10, 0));
    auto* stun = get<StunComponent>(creep);
    stun->setIsStun(true);
    const float dt = 0.25f;
    // 0.25, 0.5, 0.75, 1.0 and 1.25 s of stun: five frames stand still, the sixth moves.
    std::vector<bool> moves;
    for (int frame = 0; frame < 6; ++frame) {
        if (frame == 3) {
            stun->setIsStun(true); // a second strike after 0.75 s
        }
        float before = sprite(creep)->getPositionX();
        move->update(dt);
        // Compared exactly, because a stunned creep's position is not to change at all.
        moves.push_back(sprite(creep)->getPositionX() != before);
    }
    EXPECT_EQ(moves, (std::vector<bool>{false, false, false, false, false, false}));
    // Frames 3 to 5 were the first three since the second strike; these two make five, or 1.25 s,
    // and the flag is still set because it is cleared in the frame that follows.
    for (int frame = 0; frame < 2; ++frame) {
        move->update(dt);
    }
    EXPECT_TRUE(stun->getIsStun()); // 3 + 5 frames after the restart: still 1.25 s of stun
    float before = sprite(creep)->getPositionX();
    move->update(dt);
    EXPECT_FALSE(stun->getIsStun());
    EXPECT_NEAR(sprite(creep)->getPositionX() - before, 27.0f, 1e-3f); // moves again in that very frame
}

struct ExitCase {
    const char* name;
    int kind;
    // Row and column of the last cell on the path of this kind.
    PointInt exit;
    eng::Vec2 beyond; // the leaving target relative to the exit cell's centre
};

class MoveExitTest : public MoveSystemTest, public ::testing::WithParamInterface<ExitCase> {};

// Leaving has two stages. Arrival at the exit cell switches the state and aims 45 px further out,
// while the creep stays counted in the exit cell; arrival at that outer point is the escape.
TEST_P(MoveExitTest, LeavesOneCellBeyondTheExitAndEscapesThere) {
    const ExitCase& c = GetParam();
    Entity* creep = addCreepAt(makeWave(WAVE_NORMAL, 100), c.exit, c.kind);
    int id = creep->getID();
    eng::Vec2 centre = GameConfig::pointToPos(c.exit);

    move->update(0.1f); // standing on the exit centre: arrived at once
    auto* moveComponent = get<MoveComponent>(creep);
    EXPECT_EQ(moveComponent->getState(), MOVE_LEAVING);
    EXPECT_EQ(moveComponent->getPosTarget(), centre + c.beyond);
    EXPECT_EQ(moveComponent->getPos(), c.exit);
    EXPECT_EQ(cell(c.exit, c.kind).count, 1);

    // From 45 px at 10.8 px a step, four steps leave 1.8 px and the fifth arrives, so eight frames
    // give some slack. Stopping at the first escape keeps the sprite where it arrived for the
    // distance check.
    for (int frame = 0; frame < 8 && escapes == 0; ++frame) {
        move->update(0.1f);
    }
    ASSERT_TRUE(alive(id)); // the health step removes it
    EXPECT_EQ(escapes, 1);
    EXPECT_EQ(health(creep), 0);
    // Marks the creep's event as already reported, so that its removal is not taken for a kill.
    EXPECT_TRUE(get<EventComponent>(creep)->getIsCall());
    EXPECT_EQ(sounds(), (std::vector<std::string>{"sound/sound_3.mp3"}));
    // The last step may overshoot, here by 10.8 - 1.8 = 9 px, hence a bound of one step instead of
    // equality.
    EXPECT_LT(sprite(creep)->getPosition().distance(centre + c.beyond), 108.0f * 0.1f);
}

INSTANTIATE_TEST_SUITE_P(MoveSystem, MoveExitTest,
                         ::testing::Values(ExitCase{"RightExitColumn28", 0, {12, 28}, {45, 0}},
                                           ExitCase{"BottomExitRow1", 1, {1, 14}, {0, -45}}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(MoveSystemTest, EscapeIsSilentWithSoundOff) {
    config->setSound(false);
    Entity* creep = addCreepAt(makeWave(WAVE_NORMAL, 100), {12, 28});
    // One frame to arrive at the exit centre and five for the 45 px beyond it.
    for (int frame = 0; frame < 6; ++frame) {
        move->update(0.1f);
    }
    EXPECT_EQ(escapes, 1);
    EXPECT_EQ(health(creep), 0);
    EXPECT_TRUE(sounds().empty());
}

// An escape sets health to 0, just as a killing strike would, so the health step has to tell the
// two apart: no pieces, no kill and no gold of 7, only the one life lost.
TEST_F(MoveSystemTest, EscapingSpawnCreepDiesWithoutSplittingOrReward) {
    HealthSystem healthSystem(manager.get());
    Entity* creep = addCreepAt(makeWave(WAVE_SPAWN, 301, 108, 7, 2), {12, 28});
    // Kept aside because the health step removes the entity, after which the pointer must not be
    // used to ask about it.
    int id = creep->getID();
    for (int frame = 0; frame < 6 && alive(id); ++frame) {
        move->update(0.1f);
        healthSystem.update(0.1f);
    }
    EXPECT_FALSE(alive(id));
    EXPECT_EQ(manager->getAllEntity(), std::vector<Entity*>(manager->getSlotCount(), nullptr)); // no pieces
    EXPECT_EQ(escapes, 1);
    EXPECT_EQ(kills, 0);
    EXPECT_EQ(goldPaid, 0);
    // The leaving creep was still counted in the exit cell; its removal takes it out.
    EXPECT_EQ(cell({12, 28}).count, 0);
    EXPECT_EQ(sounds(), (std::vector<std::string>{"sound/sound_3.mp3"}));
}

// Health already below zero wins over reaching the outer point: the move step reports no escape,
// and the health step that follows pays the 5 gold.
TEST_F(MoveSystemTest, CreepKilledBeforeItsEscapePaysInsteadOfCostingALife) {
    HealthSystem healthSystem(manager.get());
    Entity* creep = addCreepAt(makeWave(WAVE_NORMAL, 100, 108, 5), {12, 28});
    int id = creep->getID();
    move->update(0.1f);                          // leaving
    get<HealthComponent>(creep)->setCurrent(-5); // a strike after the health step of a frame
    sprite(creep)->setPosition(get<MoveComponent>(creep)->getPosTarget());
    move->update(0.1f); // reaches the point beyond the exit
    healthSystem.update(0.1f);
    EXPECT_FALSE(alive(id));
    EXPECT_EQ(escapes, 0);
    EXPECT_EQ(goldPaid, 5);
}

// A creep keeps the target it has and reads a cell's dir on arrival there, so a changed route does
// not bend a step already under way. From 20 px away the first step leaves 9.2 px, which the
// second step of 10.8 px covers.
TEST_F(MoveSystemTest, NewRouteTakesEffectAtTheNextCell) {
    Entity* creep = addCreepAt(makeWave(WAVE_NORMAL, 100), {12, 5});
    eng::Vec2 centre = GameConfig::pointToPos({12, 5});
    sprite(creep)->setPosition(centre - eng::Vec2(20, 0));
    // A tower elsewhere rewrites the directions: from (12, 5) the route now goes up a row.
    cell({12, 4}).dir = PointInt(1, 0);
    cell({12, 5}).dir = PointInt(1, 0);

    move->update(0.1f); // 10.8 px: still walking to its current target
    EXPECT_EQ(get<MoveComponent>(creep)->getPosTarget(), centre);
    move->update(0.1f); // arrives and reads the new direction
    EXPECT_EQ(get<MoveComponent>(creep)->getPos(), PointInt(13, 5));
    EXPECT_EQ(get<MoveComponent>(creep)->getPosTarget(), GameConfig::pointToPos({13, 5}));
    EXPECT_EQ(cell({13, 5}).count, 1);
    EXPECT_EQ(cell({12, 5}).count, 0);
}

} // namespace

namespace {

// A slowed step is taken as u * step * factor, left to right. The other grouping, u * (step *
// factor), rounds differently now and then, and replays must match to the last bit.
struct SlowedStepCase {
    const char* name;
    bool flying;
    eng::Vec2 from;
    eng::Vec2 target;
};

class SlowedStepTest : public SystemsTest, public ::testing::WithParamInterface<SlowedStepCase> {};

// Compares positions with exact equality, for walking and flying alike, since a tolerance would
// hide a change in the order of the multiplications.
TEST_P(SlowedStepTest, SlowedStepScalesTheUnitStepByTheFactorLast) {
    const SlowedStepCase& c = GetParam();
    const float dt = 1.0f / 30.0f;
    Entity* creep = c.flying ? addFlyer(c.from, {12, 5}) : addCreepAt(makeWave(WAVE_NORMAL, 100), {12, 5});
    if (c.flying) {
        creep->init({new SlowComponent()}); // the flying step applies a slow when one is present
        get<FlyComponent>(creep)->setPosTarget(c.target);
    } else {
        // Replaces the target on the row by a slanted one about 62 px away, far beyond the 3.6 px
        // step, so no arrival interferes.
        get<MoveComponent>(creep)->setPosTarget(c.target);
    }
    sprite(creep)->setPosition(c.from);
    get<SlowComponent>(creep)->setSlow(40);

    const eng::Vec2 u = (c.target - c.from).getNormalized();
    const float step = 108.0f * dt;
    const float factor = 1.0f - 40.0f / 100.0f;
    const eng::Vec2 expected = c.from + u * step * factor;
    // Guards the inputs: if both groupings rounded to the same position, the final check would
    // pass whichever one the systems used.
    ASSERT_NE(expected, c.from + u * (step * factor)) << "the case must tell the two groupings apart";

    if (c.flying) {
        FlySystem(manager.get()).update(dt);
    } else {
        MoveSystem(manager.get()).update(dt);
    }
    EXPECT_EQ(sprite(creep)->getPosition(), expected);
}

INSTANTIATE_TEST_SUITE_P(MoveSystem, SlowedStepTest,
                         ::testing::Values(SlowedStepCase{"Walking", false, {100, 100}, {145, 142.18f}},
                                           SlowedStepCase{"Flying", true, {100, 100}, {145, 142.18f}}),
                         [](const auto& info) { return std::string(info.param.name); });

// Without a HealthComponent there is nothing for the health step to act on, so the move step
// itself removes the entity at the outer point.
TEST_F(MoveSystemTest, LeavingCreepWithoutHealthIsRemovedAtOnceWithoutAnEscape) {
    // Taken before the sprite is added, so that an equal count at the end shows the sprite left
    // the board with its entity.
    size_t children = board->getChildrenCount();
    Entity* e = manager->createEntity();
    int id = e->getID();
    eng::Sprite* body = eng::Sprite::create();
    board->addChild(body);
    auto* moveComponent = new MoveComponent(maps[0], 0, {12, 28}, 108);
    moveComponent->setPosTarget(GameConfig::pointToPos({12, 28}) + eng::Vec2(45, 0));
    moveComponent->setState(MOVE_LEAVING);
    body->setPosition(moveComponent->getPosTarget());
    e->init({new RenderComponent(body), moveComponent});

    move->update(0.1f);
    EXPECT_FALSE(alive(id));
    EXPECT_EQ(board->getChildrenCount(), children);
    EXPECT_EQ(escapes, 0);
    EXPECT_TRUE(sounds().empty());
}

} // namespace
