// Game start, the wave queue and the release of creeps onto the entry cells.

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "support/AllocationCount.h"
#include "BoardFixture.h"

using namespace boardtest;

namespace {

// Steps a board through chosen frame times and checks a wave from queueing to release. Starting a
// game or calling nextLevel adds a queue entry, each update advances the entries' timers, and a
// timer that reaches its interval puts one creep per line on an entry cell. Tests find the new
// creeps by comparing copies of the registry's entity list taken before and after an update, and
// often remove them so that the next step starts clean. Maps and queue exist only after initGame.
// Some tests step by FRAME to find the exact frame; others pass a whole interval to get one tick
// per update.
constexpr float FRAME = 1.0f / 30.0f;

} // namespace

TEST_F(BoardTest, BeforeTheFirstGameThereIsNoMapNoQueueAndNothingToRelease) {
    EXPECT_EQ(board->getMode(), 0);
    EXPECT_EQ(board->getLevel(), 0);
    EXPECT_EQ(board->getMap(0), nullptr);
    EXPECT_EQ(board->getMap(1), nullptr);
    EXPECT_TRUE(board->getWaveQueue().empty());
    EXPECT_TRUE(board->hasNothingToRelease());
    EXPECT_EQ(board->getNumCreep(), 0);
    // Without maps nothing can be placed, and an update has nothing to release.
    EXPECT_FALSE(board->addWeapon(0, 10, 10));
    board->update(5.0f);
    EXPECT_EQ(liveEntities(), 0);
}

TEST_F(BoardTest, GameStartsPerModeWithItsLinesMapsAndFirstWave) {
    struct Case {
        int mode;
        int lines;
    };
    // Mode 1 comes back at the end, after two games with two lines, so a second map left over from
    // them would fail the getMap(1) check.
    for (Case c : {Case{1, 1}, Case{2, 2}, Case{3, 2}, Case{1, 1}}) {
        SCOPED_TRACE(c.mode);
        // A tower and a creep of a previous game must not survive the new one.
        if (board->getMap(0)) {
            // Before the first case there is no map yet, so these leftovers are placed only from
            // the second case on.
            ASSERT_NE(build(0, 4, 4), nullptr);
            ASSERT_NE(addGroundCreep(0, {8, 8}), nullptr);
        }
        // Empties the captured log first, so that the lines counted further down come from
        // initGame and not from the tower or creep just placed.
        eng::LogCapture::take();
        EXPECT_TRUE(board->initGame(c.mode));
        EXPECT_EQ(board->getMode(), c.mode);
        EXPECT_EQ(board->getNumLines(), c.lines);
        EXPECT_EQ(board->getLevel(), 1);
        EXPECT_EQ(liveEntities(), 0);
        ASSERT_NE(board->getMap(0), nullptr);
        EXPECT_EQ(board->getMap(1) != nullptr, c.lines == 2);
        EXPECT_EQ(board->getMap(2), nullptr);
        // Fresh maps: no tower left, and the first routes are written from the entry cells.
        EXPECT_EQ(board->getMap(0)[4][4].value, 0);
        // Cells are indexed by row, then column, and a direction is a step in the same order. (0,
        // 1) therefore leads one column to the right from the left entry, and (-1, 0) on the
        // second map leads from row 24 to row 23.
        EXPECT_EQ(board->getMap(0)[10][1].value, 1);
        EXPECT_EQ(board->getMap(0)[10][1].dir, PointInt(0, 1));
        if (c.lines == 2) {
            EXPECT_EQ(board->getMap(1)[24][11].value, 1);
            EXPECT_EQ(board->getMap(1)[24][11].dir, PointInt(-1, 0));
        }
        // One log line per line, counting no creep.
        EXPECT_EQ(takeLines("Number creep update path:"),
                  std::vector<std::string>(static_cast<size_t>(c.lines), "Number creep update path: 0"));

        ASSERT_EQ(board->getWaveQueue().size(), 1u);
        const WaveQueue& first = board->getWaveQueue()[0];
        const Wave wave0 = config->getWave(0);
        // The wave index counts from 0 while the level counts from 1, so level 1 has wave 0 in its
        // queue entry.
        EXPECT_EQ(first.wave, 0);
        EXPECT_EQ(first.remaining, wave0.count);
        EXPECT_EQ(first.interval, wave0.interval);
        EXPECT_EQ(first.timer, 0.0f);
        EXPECT_FALSE(board->hasNothingToRelease());
        EXPECT_EQ(config->getWaveSize(), 50);
    }
}

TEST_F(BoardTest, NextLevelPastTheLastWaveIsRefusedAndChangesNothing) {
    ASSERT_TRUE(board->initGame(2));
    // Starts at 1 because initGame has already queued wave 0. After the first successful nextLevel
    // it is 2 and the newest entry must hold wave 1. No update runs in this test, so no entry
    // drains and the queue size equals the number of waves queued.
    int queued = 1;
    while (board->nextLevel()) {
        ++queued;
        // Fetched again on each round, because adding an entry to a vector may move its elements
        // and leave an older reference dangling.
        const WaveQueue& last = board->getWaveQueue().back();
        EXPECT_EQ(last.wave, queued - 1);
        EXPECT_EQ(last.remaining, config->getWave(queued - 1).count);
    }
    EXPECT_EQ(queued, config->getWaveSize());
    EXPECT_EQ(board->getLevel(), config->getWaveSize());
    EXPECT_EQ(board->getWaveQueue().size(), static_cast<size_t>(queued));
    // A second refusal in a row must leave the level and the queue as they were too.
    EXPECT_FALSE(board->nextLevel());
    EXPECT_EQ(board->getLevel(), config->getWaveSize());
    EXPECT_EQ(board->getWaveQueue().size(), static_cast<size_t>(queued));
}

TEST_F(BoardTest, FirstReleaseComesOneIntervalAfterQueueingNotOnTheFirstFrame) {
    ASSERT_TRUE(board->initGame(1));
    const float interval = board->getWaveQueue()[0].interval;
    // The frame on which the accumulated frame time first reaches the interval.
    int expectedFrame = 0;
    // Adds FRAME repeatedly in float instead of dividing, so that rounding builds up as it does in
    // a timer fed the same steps. With an interval of 0.8 s the result lies around frame 24.
    for (float t = 0; t < interval; t += FRAME) {
        ++expectedFrame;
    }
    // If a single frame reached the interval, the loop below would run no round and the
    // early-release check would be empty.
    ASSERT_GT(expectedFrame, 1);
    for (int frame = 1; frame < expectedFrame; ++frame) {
        board->update(FRAME);
        ASSERT_EQ(board->getNumCreep(), 0) << "released early, on frame " << frame;
    }
    board->update(FRAME);
    EXPECT_EQ(board->getNumCreep(), 1);
    EXPECT_EQ(board->getWaveQueue()[0].remaining, config->getWave(0).count - 1);
    // The timer restarts from exactly zero; any overshoot past the interval is not carried into
    // the next tick.
    EXPECT_EQ(board->getWaveQueue()[0].timer, 0.0f);
}

TEST_F(BoardTest, EachTickReleasesOneCreepPerLineTwoCellsOutsideItsOpening) {
    struct Case {
        int mode;
        int lines;
    };
    for (Case c : {Case{1, 1}, Case{3, 2}}) {
        SCOPED_TRACE(c.mode);
        ASSERT_TRUE(board->initGame(c.mode));
        // Collected over all ticks of one mode and fresh for the next, so the final size tells how
        // many different entry cells were drawn.
        std::set<int> leftRows, topCols;
        // Several ticks, so the random entry choice shows it stays inside the entry lists.
        for (int tick = 0; tick < 6; ++tick) {
            const std::vector<Entity*> before = registry().getAllEntity();
            // One long frame reaches the interval at once: exactly one tick.
            board->update(board->getWaveQueue()[0].interval);
            std::vector<Entity*> created;
            std::vector<Entity*> after = registry().getAllEntity();
            for (size_t i = 0; i < after.size(); ++i) {
                // The list can hold null slots, and a new entity may fill one or extend the list.
                // A slot counts as new when it is filled now and either lies past the old end or
                // held something else. With [A, null] before and [A, B, C] after, B and C are new.
                if (after[i] && (i >= before.size() || before[i] != after[i])) {
                    created.push_back(after[i]);
                }
            }
            ASSERT_EQ(created.size(), static_cast<size_t>(c.lines));
            std::set<int> linesSeen;
            for (Entity* creep : created) {
                auto* move = creep->getComponent<MoveComponent>();
                ASSERT_NE(move, nullptr);
                const int line = move->getType();
                linesSeen.insert(line);
                EXPECT_EQ(move->getMap(), board->getMap(line));
                const eng::Vec2 pos = creep->getComponent<RenderComponent>()->getSprite()->getPosition();
                const PointInt start = move->getPos();
                if (line == 0) {
                    EXPECT_EQ(start.col, 1);
                    EXPECT_GE(start.row, 10);
                    EXPECT_LE(start.row, 15);
                    // A cell is 45 units wide and its centre lies at index * 45 - 22.5. Column 1
                    // gives 22.5, and two cells further left is 22.5 - 90 = -67.5. Row 10 gives y
                    // = 427.5. The other line starts above the board instead: row 24 gives 1057.5,
                    // plus 90 is 1147.5.
                    EXPECT_FLOAT_EQ(pos.x, 1 * 45 - 22.5f - 90); // -67.5
                    EXPECT_FLOAT_EQ(pos.y, start.row * 45 - 22.5f);
                    leftRows.insert(start.row);
                } else {
                    EXPECT_EQ(start.row, 24);
                    EXPECT_GE(start.col, 11);
                    EXPECT_LE(start.col, 18);
                    EXPECT_FLOAT_EQ(pos.x, start.col * 45 - 22.5f);
                    EXPECT_FLOAT_EQ(pos.y, 24 * 45 - 22.5f + 90); // 1147.5
                    topCols.insert(start.col);
                }
                // Counted into its entry cell of its own line's map only.
                EXPECT_GE(board->getMap(line)[start.row][start.col].count, 1);
            }
            // The number of creeps alone would also match if both had landed on the same line; the
            // set of lines rules that out.
            EXPECT_EQ(linesSeen.size(), static_cast<size_t>(c.lines)) << "one creep per line";
            // Keep the walkers off the entry cells so the next tick's counts are its own.
            for (Entity* e : created) {
                registry().removeEntity(e);
            }
        }
        // Six even draws from rows 10 to 15 would all agree only about once in 7776 runs, so one
        // single row points to a fixed choice.
        EXPECT_GT(leftRows.size(), 1u) << "the entry cell is not drawn at random";
        if (c.lines == 2) {
            EXPECT_GT(topCols.size(), 1u) << "the entry cell is not drawn at random";
        }
    }
}

TEST_F(BoardTest, TheEntryCellIsDrawnEvenlyOverTheWholeEntryList) {
    ASSERT_TRUE(board->initGame(3));
    constexpr int kPerCell = 100;
    // The longer list sets the number of ticks, so a cell of either list can expect at least
    // kPerCell draws. With lists of 6 and 8 cells that makes 800 ticks.
    const size_t longest = std::max(config->getStartPath(0).size(), config->getStartPath(1).size());
    std::map<std::pair<int, int>, int> drawn[2];
    for (size_t tick = 0; tick < kPerCell * longest; ++tick) {
        // A drained first entry would still sit at index 0 for one more update and release
        // nothing, so the game is restarted before the queue is read.
        if (board->hasNothingToRelease()) {
            ASSERT_TRUE(board->initGame(3)); // a fresh first wave: the draws go on
        }
        const std::vector<Entity*> before = registry().getAllEntity();
        board->update(board->getWaveQueue()[0].interval); // one tick: one creep per line
        std::vector<Entity*> after = registry().getAllEntity();
        for (size_t i = 0; i < after.size(); ++i) {
            if (after[i] && (i >= before.size() || before[i] != after[i])) {
                auto* move = after[i]->getComponent<MoveComponent>();
                ASSERT_NE(move, nullptr);
                ++drawn[move->getType()][{move->getPos().row, move->getPos().col}];
                // The loop walks a copy of the registry's list, so removing an entity here does
                // not disturb it.
                registry().removeEntity(after[i]);
            }
        }
    }
    for (int line = 0; line < 2; ++line) {
        SCOPED_TRACE(line);
        const std::vector<PointInt> entries = config->getStartPath(line);
        // Has to come before the lookups below, because operator[] would insert a missing cell
        // with count 0 and hide the gap in the size. A cell outside the list that took the place
        // of a listed one is caught below, where the listed one has no draws.
        ASSERT_EQ(drawn[line].size(), entries.size()) << "some entry cell is never used";
        // Bounds allow half the even share either way. With 800 ticks and 6 cells the share is 133
        // and a count must lie between 66 and 199, both excluded; with 8 cells it is 100, between
        // 50 and 150.
        const int expected = static_cast<int>(kPerCell * longest / entries.size());
        for (const PointInt& cell : entries) {
            const int count = drawn[line][{cell.row, cell.col}];
            EXPECT_GT(count, expected / 2) << cell.row << ", " << cell.col;
            EXPECT_LT(count, expected * 3 / 2) << cell.row << ", " << cell.col;
        }
    }
}

TEST_F(BoardTest, QueuedWavesReleaseSideBySideAndADrainedEntryLeavesOnTheNextUpdate) {
    ASSERT_TRUE(board->initGame(1));
    board->update(FRAME);
    ASSERT_TRUE(board->nextLevel()); // queued one frame after the first
    ASSERT_EQ(board->getWaveQueue().size(), 2u);
    const int count0 = config->getWave(0).count;
    const int count1 = config->getWave(1).count;
    const int health0 = config->getWave(0).health;
    const int health1 = config->getWave(1).health;
    // Health is the mark that tells the creeps of the two waves apart below, so equal values would
    // make the counts meaningless.
    ASSERT_NE(health0, health1);

    int released0 = 0, released1 = 0;
    std::vector<Entity*> seen = registry().getAllEntity();
    // Both waves have the same interval here, so they tick on neighbouring frames and neither
    // waits for the other to finish.
    bool drainedEntryLeft = false;
    int firstOfSecondAfter = -1; // creeps of the first wave released before the second's first
    // The limit of 600 frames, 20 s of game time, ends the run if the queue never empties.
    for (int frame = 0; frame < 30 * 20 && !board->getWaveQueue().empty(); ++frame) {
        const size_t entriesBefore = board->getWaveQueue().size();
        // Read before the update: an entry whose last creep is released in one update stays with
        // remaining 0 and is dropped by the next, which must shorten the queue by exactly one.
        const bool firstDrained = board->getWaveQueue()[0].remaining == 0;
        board->update(FRAME);
        if (firstDrained) {
            EXPECT_EQ(board->getWaveQueue().size(), entriesBefore - 1);
            drainedEntryLeft = true;
        }
        std::vector<Entity*> now = registry().getAllEntity();
        for (size_t i = 0; i < now.size(); ++i) {
            if (now[i] && (i >= seen.size() || seen[i] != now[i])) {
                auto* wave = now[i]->getComponent<WaveComponent>();
                ASSERT_NE(wave, nullptr);
                const int h = wave->getWave().health;
                // Each comparison adds 0 or 1. Mode 1 has one line and so one creep per tick,
                // which is why the totals must equal the wave counts.
                released0 += h == health0;
                released1 += h == health1;
                if (h == health1 && released1 == 1) {
                    firstOfSecondAfter = released0;
                }
            }
        }
        // Remove the walkers so none escapes or dies during the run.
        for (Entity* e : now) {
            if (e) {
                registry().removeEntity(e);
            }
        }
        // Taken again after the removals. A stale pointer kept here could equal a new entity at
        // the same address and slot, and that creep would be missed.
        seen = registry().getAllEntity();
    }
    EXPECT_EQ(released0, count0);
    EXPECT_EQ(released1, count1);
    // The first wave is one frame ahead, so it has released exactly one creep when the second wave
    // releases its first. Waves run one after the other would give the full count of the first
    // wave.
    EXPECT_EQ(firstOfSecondAfter, 1) << "the second wave does not tick beside the first";
    EXPECT_TRUE(drainedEntryLeft);
    EXPECT_TRUE(board->getWaveQueue().empty());
    EXPECT_TRUE(board->hasNothingToRelease());
}

TEST_F(BoardTest, NothingToReleaseOnceTheLastTickIsDoneEvenBeforeTheEntryLeaves) {
    ASSERT_TRUE(board->initGame(1));
    const int count = board->getWaveQueue()[0].remaining;
    for (int tick = 0; tick < count; ++tick) {
        EXPECT_FALSE(board->hasNothingToRelease()) << "tick " << tick;
        // A whole interval per update gives one tick each, so after count rounds the entry is
        // drained but not yet dropped. The answer thus depends on the remaining creeps, not on an
        // empty queue.
        board->update(board->getWaveQueue()[0].interval);
    }
    ASSERT_EQ(board->getWaveQueue().size(), 1u);
    EXPECT_EQ(board->getWaveQueue()[0].remaining, 0);
    EXPECT_TRUE(board->hasNothingToRelease());
    // A wave queued now has creeps to release again.
    ASSERT_TRUE(board->nextLevel());
    EXPECT_FALSE(board->hasNothingToRelease());
}

TEST_F(BoardTest, WhilePausedNothingMovesNoTimerRunsAndNothingIsReleased) {
    ASSERT_TRUE(board->initGame(2));
    // Half a second is less than the interval, so the timer stands at a value other than zero and
    // a reset during the pause would show as well as an advance.
    board->update(0.5f);
    Entity* walker = addGroundCreep(0, {12, 5});
    ASSERT_NE(walker, nullptr);
    const eng::Vec2 pos = walker->getComponent<RenderComponent>()->getSprite()->getPosition();
    // A copy, not a reference, since it has to keep the values from before the pause.
    const std::vector<WaveQueue> queue = board->getWaveQueue();
    const int creeps = board->getNumCreep();

    config->setPause(true);
    // 90 frames are 3 s, longer than the interval, so a timer that kept running would have
    // released a creep.
    for (int frame = 0; frame < 90; ++frame) {
        board->update(FRAME);
    }
    EXPECT_EQ(board->getNumCreep(), creeps);
    ASSERT_EQ(board->getWaveQueue().size(), queue.size());
    EXPECT_EQ(board->getWaveQueue()[0].timer, queue[0].timer);
    EXPECT_EQ(board->getWaveQueue()[0].remaining, queue[0].remaining);
    EXPECT_EQ(walker->getComponent<RenderComponent>()->getSprite()->getPosition(), pos);

    config->setPause(false);
    board->update(FRAME); // arrives at its own cell's centre and heads for the next
    board->update(FRAME);
    EXPECT_NE(walker->getComponent<RenderComponent>()->getSprite()->getPosition(), pos);
}

TEST_F(BoardTest, CreepsReleasedInAFrameFirstMoveInTheNextFrame) {
    ASSERT_TRUE(board->initGame(1));
    board->update(board->getWaveQueue()[0].interval);
    ASSERT_EQ(board->getNumCreep(), 1);
    Entity* creep = nullptr;
    // The creep is the sole entity, so the last filled slot is the one wanted; null slots are
    // passed over.
    for (Entity* e : registry().getAllEntity()) {
        creep = e ? e : creep;
    }
    eng::Sprite* sprite = creep->getComponent<RenderComponent>()->getSprite();
    // Still exactly at the release point after the update that created it. Had movement run after
    // the release in that update, x would already be larger.
    EXPECT_FLOAT_EQ(sprite->getPositionX(), -67.5f);
    board->update(FRAME);
    EXPECT_GT(sprite->getPositionX(), -67.5f);
}

TEST_F(BoardTest, CountsEveryEntityWithAWaveComponentAsACreep) {
    ASSERT_TRUE(board->initGame(2));
    ASSERT_NE(build(3, 4, 4), nullptr);
    // The tower is an entity too, but it has no wave component and must not raise the count.
    EXPECT_EQ(board->getNumCreep(), 0);
    ASSERT_NE(addGroundCreep(0, {12, 8}), nullptr);
    ASSERT_NE(addGroundCreep(1, {20, 14}), nullptr);
    const eng::Vec2 above(300, 1147.5f);
    ASSERT_NE(addCreep(1, {24, 12}, flyingWave(), &above), nullptr);
    EXPECT_EQ(board->getNumCreep(), 3);
}

TEST_F(BoardTest, CountingCreepsAllocatesNothing) {
    // The game layer counts the creeps on every kill and escape, several times in a busy frame.
    ASSERT_TRUE(board->initGame(2));
    ASSERT_NE(build(3, 4, 4), nullptr);
    ASSERT_NE(addGroundCreep(0, {12, 8}), nullptr);
    ASSERT_NE(addGroundCreep(1, {20, 14}), nullptr);
    // Created only after the setup, so that the allocations for the game, tower and creeps stay
    // out of the count.
    AllocationCount count;
    EXPECT_EQ(board->getNumCreep(), 2);
    EXPECT_EQ(count.count(), 0u);
}

TEST_F(BoardTest, EachLineInPlayHasItsMapAndTheQueueKeepsEveryReleasedLevel) {
    for (int mode : {1, 3}) {
        SCOPED_TRACE(mode);
        ASSERT_TRUE(board->initGame(mode));
        ASSERT_NE(build(0, 6, 8), nullptr);
        ASSERT_NE(addGroundCreep(0, {12, 20}), nullptr);
        ASSERT_EQ(board->getNumLines(), mode == 1 ? 1 : 2);
        for (int line = 0; line < board->getNumLines(); ++line) {
            ASSERT_NE(board->getMap(line), nullptr) << line;
            EXPECT_EQ(board->getMap(line)[6][8].value, -1) << "a tower stands in every line's map";
        }
        EXPECT_EQ(board->getMap(0)[12][20].count, 1);
    }
    ASSERT_TRUE(board->nextLevel());
    // A quarter second stays below the interval, so both entries keep their full counts while
    // their timers advance together. 0.25 has an exact float value, which lets the timers be
    // compared for equality. The game in play is the mode 3 one from the last round.
    board->update(0.25f);
    const Wave w0 = config->getWave(0), w1 = config->getWave(1);
    const std::vector<WaveQueue>& queue = board->getWaveQueue();
    ASSERT_EQ(queue.size(), 2u);
    EXPECT_EQ(queue[0].remaining, w0.count);
    EXPECT_EQ(queue[0].wave, 0);
    EXPECT_EQ(queue[1].remaining, w1.count);
    EXPECT_EQ(queue[1].wave, 1);
    for (const WaveQueue& entry : queue) {
        EXPECT_EQ(entry.timer, 0.25f);
        EXPECT_EQ(entry.interval, 0.8f);
    }
}
