/*
 * Checks what HealthSystem does with hurt and dead creeps: it draws life bars, pays rewards,
 * removes the dead, splits spawn creeps and clears the targets of towers. Tests set a creep's
 * health directly and call update, so no tower or projectile takes part. The fixture's counters
 * for kills and gold, the recorded sounds and the creep count of each map cell show the effects of
 * a death, which must happen once.
 */
#include <algorithm>
#include <set>
#include <utility>

#include "SystemsFixture.h"
#include "engine/DrawNode.h"
#include "systems/HealthSystem.h"

namespace {

class HealthSystemTest : public SystemsTest {
  protected:
    void SetUp() override {
        SystemsTest::SetUp();
        healthSystem = std::make_unique<HealthSystem>(manager.get());
    }
    static eng::DrawNode* bar(Entity* e) { return get<HealthComponent>(e)->getDraw(); }
    // Entities that are creeps with a MoveComponent, other than the given ones.
    std::vector<Entity*> walkers() const {
        std::vector<Entity*> out;
        for (Entity* e : manager->getAllEntity()) {
            // Slots of the entity table can be null, so each is tested before use.
            if (e && e->getComponent<MoveComponent>()) {
                out.push_back(e);
            }
        }
        return out;
    }
    std::unique_ptr<HealthSystem> healthSystem;
};

TEST_F(HealthSystemTest, DamagedCreepShowsABarWhoseGreenPartIsItsHealthShare) {
    Entity* creep = addCreepAt(makeWave(WAVE_NORMAL, 100), {12, 5});
    healthSystem->update(0.1f);
    EXPECT_FALSE(bar(creep)->isVisible()); // never hit: no bar

    get<HealthComponent>(creep)->setCurrent(70);
    healthSystem->update(0.1f);
    const auto& shapes = bar(creep)->getShapes();
    // Two shapes in drawing order: the red background over the full width, then the green part on
    // top of it.
    ASSERT_EQ(shapes.size(), 2u);
    EXPECT_EQ(shapes[0].a, eng::Vec2(-20, 20));
    EXPECT_EQ(shapes[0].b, eng::Vec2(20, 26));
    EXPECT_EQ(shapes[0].color, eng::Color4F(1, 0, 0, 1));
    EXPECT_EQ(shapes[1].a, eng::Vec2(-20, 20));
    // The full bar is 40 wide, from -20 to 20; 70 of 100 health gives 40 * 0.7 = 28.
    EXPECT_FLOAT_EQ(shapes[1].b.x - shapes[1].a.x, 28.0f);
    EXPECT_FLOAT_EQ(shapes[1].b.y, 26.0f);
    EXPECT_EQ(shapes[1].color, eng::Color4F(0, 1, 0, 1));
    EXPECT_TRUE(bar(creep)->isVisible());
    EXPECT_EQ(bar(creep)->getPosition(), eng::Vec2(-2000, -2000)); // parked until the next frame

    sprite(creep)->setPosition(eng::Vec2(300, 400));
    // The bar takes over the sprite's position in the next step, so after the first hit it needs
    // one more update to appear at the creep.
    healthSystem->update(0.1f);
    EXPECT_EQ(bar(creep)->getPosition(), eng::Vec2(300, 400));
}

TEST_F(HealthSystemTest, LifeBarSettingHidesBarsAndShowsOnlyLaterHits) {
    Entity* shown = addCreepAt(makeWave(WAVE_NORMAL, 100), {12, 5});
    get<HealthComponent>(shown)->setCurrent(90);
    healthSystem->update(0.1f);
    ASSERT_TRUE(bar(shown)->isVisible());

    config->setHealth(false);
    Entity* hitWhileOff = addCreepAt(makeWave(WAVE_NORMAL, 100), {12, 6});
    // Hit while bars are off: the hit is used up without a bar, and switching the setting on later
    // does not bring one back.
    get<HealthComponent>(hitWhileOff)->setCurrent(50);
    healthSystem->update(0.1f);
    EXPECT_FALSE(bar(shown)->isVisible());
    EXPECT_FALSE(bar(hitWhileOff)->isVisible());

    config->setHealth(true);
    Entity* hitAfter = addCreepAt(makeWave(WAVE_NORMAL, 100), {12, 7});
    get<HealthComponent>(hitAfter)->setCurrent(50);
    healthSystem->update(0.1f);
    // The second step would also reveal an old bar that returned one frame late.
    healthSystem->update(0.1f);
    EXPECT_FALSE(bar(shown)->isVisible());
    EXPECT_FALSE(bar(hitWhileOff)->isVisible());
    EXPECT_TRUE(bar(hitAfter)->isVisible());
}

TEST_F(HealthSystemTest, OverkillDiesOnceWithOneRewardAndOneSound) {
    Entity* creep = addCreepAt(makeWave(WAVE_NORMAL, 10, 108, 4), {12, 5});
    int id = creep->getID();
    // Health far below zero counts as one death, and the second update finds nothing left to pay
    // for.
    get<HealthComponent>(creep)->setCurrent(-30);
    healthSystem->update(0.1f);
    healthSystem->update(0.1f);
    EXPECT_FALSE(alive(id));
    EXPECT_EQ(kills, 1);
    EXPECT_EQ(goldPaid, 4);
    // The creep's cell is counted down once; a second removal would take it below zero.
    EXPECT_EQ(maps[0][12][5].count, 0);
    EXPECT_EQ(sounds(), (std::vector<std::string>{"sound/sound_11.mp3"}));
}

TEST_F(HealthSystemTest, EscapedCreepIsRemovedWithoutRewardOrSound) {
    Entity* creep = addCreepAt(makeWave(WAVE_NORMAL, 10, 108, 4), {12, 28});
    int id = creep->getID();
    get<HealthComponent>(creep)->setCurrent(0);
    // The event flag marks the creep as escaped. With zero health it is still removed and its cell
    // counted down, but as no kill.
    get<EventComponent>(creep)->setIsCall(true);
    healthSystem->update(0.1f);
    EXPECT_FALSE(alive(id));
    EXPECT_EQ(kills, 0);
    EXPECT_EQ(maps[0][12][28].count, 0);
    EXPECT_TRUE(sounds().empty());
}

TEST_F(HealthSystemTest, SpawnCreepSplitsIntoPiecesOnNeighboursWithARoute) {
    const PointInt cell(12, 10);
    // Towers below the creep: those neighbours are never used.
    const PointInt blocked[] = {{11, 9}, {11, 10}, {11, 11}};
    for (PointInt b : blocked) {
        maps[0][b.row][b.col].value = -1;
    }
    std::set<std::pair<int, int>> used;
    // Five of the eight neighbours stay open. Twelve rounds with two pieces each give 24 draws,
    // enough to see more than two different cells.
    for (int round = 0; round < 12; ++round) {
        Entity* creep = addCreepAt(makeWave(WAVE_SPAWN, 301, 108, 7, 2), cell);
        maps[0][10][1].dir = PointInt(5, 5); // the final re-route rewrites the entry routes
        get<HealthComponent>(creep)->setCurrent(0);
        healthSystem->update(0.1f);

        std::vector<Entity*> pieces = walkers();
        ASSERT_EQ(pieces.size(), 2u);
        EXPECT_EQ(maps[0][10][1].dir, PointInt(0, 1));
        for (Entity* piece : pieces) {
            // 301 health shared by two pieces is 150 each; the integer division drops the
            // remainder.
            EXPECT_EQ(health(piece), 150);
            EXPECT_EQ(get<HealthComponent>(piece)->getMax(), 150);
            Wave w = get<WaveComponent>(piece)->getWave();
            EXPECT_EQ(w.gold, 0);
            // A piece has a spawn count of 1 and so does not split again, which is why no walkers
            // are left after the pieces die.
            EXPECT_EQ(w.spawn, 1);
            EXPECT_EQ(w.kind, WAVE_SPAWN);
            // A piece appears where its parent died, although its route already starts in a
            // neighbouring cell.
            EXPECT_EQ(sprite(piece)->getPosition(), GameConfig::pointToPos(cell));
            PointInt start = get<MoveComponent>(piece)->getPos();
            EXPECT_LE(std::abs(start.row - cell.row), 1);
            EXPECT_LE(std::abs(start.col - cell.col), 1);
            EXPECT_FALSE(start == cell);
            EXPECT_GE(maps[0][start.row][start.col].value, 0);
            used.insert({start.row, start.col});
            // Kills the pieces so that the next round starts without walkers and walkers() finds
            // that round's pieces alone.
            get<HealthComponent>(piece)->setCurrent(-1);
        }
        healthSystem->update(0.1f); // the pieces die: no gold, but a kill each
        ASSERT_TRUE(walkers().empty());
    }
    EXPECT_GT(used.size(), 2u); // the neighbour is drawn at random
    // Twelve parents at 7 gold each, the pieces pay nothing. Kills count the parent and both
    // pieces, so 3 a round.
    EXPECT_EQ(goldPaid, 12 * 7);
    EXPECT_EQ(kills, 12 * 3);
    EXPECT_EQ(maps[0][cell.row][cell.col].count, 0);
}

TEST_F(HealthSystemTest, BoxedInSpawnCreepSplitsIntoItsOwnCell) {
    const PointInt cell(12, 10);
    for (int dr = -1; dr <= 1; ++dr) {
        for (int dc = -1; dc <= 1; ++dc) {
            if (dr != 0 || dc != 0) {
                // Blocks all eight neighbours but leaves the creep's own cell open, the one place
                // left for the pieces.
                maps[0][cell.row + dr][cell.col + dc].value = -1;
            }
        }
    }
    Entity* creep = addCreepAt(makeWave(WAVE_SPAWN, 90, 108, 2, 3), cell);
    get<HealthComponent>(creep)->setCurrent(0);
    healthSystem->update(0.1f);
    std::vector<Entity*> pieces = walkers();
    ASSERT_EQ(pieces.size(), 3u);
    for (Entity* piece : pieces) {
        EXPECT_EQ(get<MoveComponent>(piece)->getPos(), cell);
        EXPECT_EQ(health(piece), 30);
    }
    // The parent has been taken off the count and its three pieces added, so 3 and not 4.
    EXPECT_EQ(maps[0][cell.row][cell.col].count, 3);
}

TEST_F(HealthSystemTest, DyingCreepIsForgottenByEveryGunAndMissile) {
    Entity* dying = addCreepAt(makeWave(WAVE_NORMAL, 100), {12, 5});
    Entity* other = addCreepAt(makeWave(WAVE_NORMAL, 100), {12, 6});
    Entity* gunOnDying = addTower(0, {14, 5});
    Entity* gunOnOther = addTower(1, {14, 8});
    Entity* swarmTower = addTower(3, {16, 5});
    get<GunComponent>(gunOnDying)->setEidTarget(dying->getID());
    get<GunComponent>(gunOnOther)->setEidTarget(other->getID());
    auto* swarm = get<SwarmComponent>(swarmTower);
    // Two of the four missiles aim at the dying creep, one at the other and one at nothing.
    // Clearing must go through all slots and not stop at the first match.
    const int before[] = {dying->getID(), other->getID(), dying->getID(), -1};
    for (size_t i = 0; i < 4; ++i) {
        swarm->setEidTarget(i, before[i]);
    }
    get<HealthComponent>(dying)->setCurrent(0);
    healthSystem->update(0.1f);

    EXPECT_EQ(get<GunComponent>(gunOnDying)->getEidTarget(), -1);
    EXPECT_EQ(get<GunComponent>(gunOnOther)->getEidTarget(), other->getID());
    // Slots 0 and 2 are cleared, while slot 1 keeps its living target.
    const int after[] = {-1, other->getID(), -1, -1};
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(swarm->getEidTarget(i), after[i]) << "missile " << i;
    }
}

TEST_F(HealthSystemTest, ASpawnCreepSplitsBeforeItsRewardIsPaid) {
    // Whoever receives the reward (the game screen deciding whether the board is clear) must
    // already see the pieces.
    std::vector<size_t> walkersAtReward;
    // A snapshot of the table, from which created() picks out the new creep. The creep is made
    // directly through the manager because the test needs its own reward callback.
    std::vector<Entity*> before = manager->getAllEntity();
    manager->createCreep(
        makeWave(WAVE_SPAWN, 300, 108, 7, 3), maps[0], 0, GameConfig::pointToPos({12, 10}), {12, 10},
        [&](int gold) {
            // The size of the table is recorded inside the callback, at the very moment of
            // payment; a check after the update could not tell the order.
            if (gold > 0) {
                walkersAtReward.push_back(walkers().size());
            }
        },
        [] {});
    Entity* creep = created(before);
    ASSERT_NE(creep, nullptr);
    get<HealthComponent>(creep)->setCurrent(0);
    healthSystem->update(0.1f);
    // The dying creep is still in the table while it is paid for: itself and its three pieces.
    EXPECT_EQ(walkersAtReward, std::vector<size_t>{4});
    EXPECT_EQ(walkers().size(), 3u);
}

} // namespace
