// Trying variants in forked copies: every copy's outcome comes back in its variant's place, a copy
// that crashes, hangs, or ends without a word counts as no outcome, no more copies run at once
// than asked, and none is left behind (no zombie, no open pipe).

#include <atomic>
#include <cerrno>
#include <csignal>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <thread>
#include <vector>

#include <gtest/gtest.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

#include "autoplay/Lookahead.h"

namespace {

using Outcome = Lookahead::Outcome;

// Leaves livesBefore and gold at their defaults, so a test that ranks by either sets it on the
// result.
Outcome reached(int level, int lives, int score = 0, bool won = false) {
    Outcome o;
    o.valid = true;
    o.won = won;
    o.level = level;
    o.lives = lives;
    o.score = score;
    return o;
}

// The walk itself holds a descriptor on the directory, which is counted too. A single count is
// therefore one too high, but two counts taken the same way compare correctly.
size_t openFiles() {
    size_t n = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) {
        ++n;
    }
    return n;
}

// With WNOHANG, waitpid gives 0 while a child still runs and a process id if it finds a zombie, so
// only -1 with ECHILD proves that neither is left. A zombie it finds is reaped by the call, so a
// second call could pass where the first failed.
bool noChildLeft() {
    return waitpid(-1, nullptr, WNOHANG) == -1 && errno == ECHILD;
}

} // namespace

TEST(Lookahead, OutcomesRankByWinLevelLivesScoreLivesAsTheLevelBeganThenGold) {
    Outcome gold = reached(30, 5, 100);
    gold.gold = 9;
    Outcome heldLonger = reached(50, 0, 100);
    heldLonger.livesBefore = 6;
    Outcome heldLess = reached(50, 0, 100);
    heldLess.livesBefore = 2;
    heldLess.gold = 500;
    struct Case {
        Outcome better, worse;
    } cases[] = {
        {reached(50, 1, 0, true), reached(50, 20, 9000)}, // a win beats any loss
        {reached(45, 0), reached(44, 20, 9000)},          // then the level reached
        {reached(30, 6), reached(30, 5, 9000)},           // then the lives
        {reached(30, 5, 101), reached(30, 5, 100)},       // then the score
        {heldLonger, heldLess},                           // then the lives as the level began
        {reached(50, 0, 101), heldLonger},                // (not before the score)
        {gold, reached(30, 5, 100)},                      // then the gold in hand
        {reached(1, 0), Outcome()},                       // anything beats no outcome
    };
    // Each pair is asked both ways round, so a ranking that ignores the deciding field fails one
    // of the two checks. The worse side often leads in a lower-ranked field: heldLess has 500 gold
    // against 0, yet loses on livesBefore, 2 against 6.
    for (const Case& c : cases) {
        EXPECT_TRUE(Lookahead::better(c.better, c.worse)) << c.better.level << " vs " << c.worse.level;
        EXPECT_FALSE(Lookahead::better(c.worse, c.better)) << c.better.level << " vs " << c.worse.level;
    }
    // The ranking is strict: neither of two equal outcomes is better than the other.
    EXPECT_FALSE(Lookahead::better(reached(3, 3), reached(3, 3)));
    // Places 2 and 3 tie at level 9 with no lives, and the lower index is expected.
    EXPECT_EQ(Lookahead::best({Outcome(), reached(4, 1), reached(9, 0), reached(9, 0)}), 2)
        << "the first of equals";
    EXPECT_EQ(Lookahead::best({Outcome(), Outcome()}), -1);
    EXPECT_EQ(Lookahead::best({}), -1);
}

TEST(Lookahead, EachCopyReportsInItsPlaceAndFailedCopiesReportNothing) {
    ASSERT_TRUE(Lookahead::available());
    const size_t filesBefore = openFiles();
    Lookahead::Limits limits;
    limits.atOnce = 3;
    limits.timeoutSeconds = 2;
    const auto start = std::chrono::steady_clock::now();
    const std::vector<Outcome> got = Lookahead::explore(
        6,
        [](int i) -> Outcome {
            switch (i) {
            case 1:
                std::abort(); // a crash
            case 3:
                std::this_thread::sleep_for(std::chrono::seconds(30)); // a hang
                break;
            case 4:
                // The exit status is 0 here, so a normal exit alone must not pass for an outcome.
                _exit(0); // gone without a word
            case 5:
                return Outcome(); // ran, but came to nothing
            default:
                break;
            }
            // Level and lives both carry the index, so an outcome put in the wrong place shows:
            // variant 2 must come back as level 12 with 2 lives.
            return reached(10 + i, i);
        },
        limits);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    ASSERT_EQ(got.size(), 6u);
    EXPECT_EQ(got[0], reached(10, 0));
    EXPECT_EQ(got[2], reached(12, 2));
    for (int failed : {1, 3, 4, 5}) {
        EXPECT_FALSE(got[static_cast<size_t>(failed)].valid) << "variant " << failed;
    }
    EXPECT_EQ(Lookahead::best(got), 2);
    // The bound lies between the 2 second timeout and the 30 second sleep, so waiting the sleep
    // out would fail.
    EXPECT_LT(seconds, 20) << "the hanging copy was stopped at its timeout";
    EXPECT_TRUE(noChildLeft());
    EXPECT_EQ(openFiles(), filesBefore) << "every pipe is closed";
    EXPECT_TRUE(Lookahead::explore(
                    0, [](int) { return reached(1, 1); }, limits)
                    .empty());
}

TEST(Lookahead, RunsCopiesSideBySideButNoMoreThanAskedAndNoMoreThanTheCores) {
    ASSERT_TRUE(Lookahead::available());
    // Counters the copies share with this process.
    void* shared = mmap(nullptr, 2 * sizeof(std::atomic<int>), PROT_READ | PROT_WRITE,
                        MAP_SHARED | MAP_ANONYMOUS, -1, 0);
    ASSERT_NE(shared, MAP_FAILED);
    // Both counters live in the shared mapping because a forked copy's writes to ordinary memory
    // stay in that copy. The mapping keeps its address across the fork, so the captured pointers
    // work in the copies too.
    auto* running = new (shared) std::atomic<int>(0);
    auto* most = new (running + 1) std::atomic<int>(0);
    Lookahead::Limits limits;
    limits.atOnce = 2;
    const std::vector<Outcome> got = Lookahead::explore(
        7,
        [&](int i) {
            const int now = ++*running;
            int seen = most->load();
            // Raises the peak to this copy's count. A failed exchange reloads seen, so the loop
            // ends once another copy has stored as much: with now at 2 and seen at 1, a rival's 2
            // makes seen 2 and nothing is written.
            while (now > seen && !most->compare_exchange_weak(seen, now)) {
            }
            // The pause makes copies started together overlap; without it each could finish before
            // the next began, and the peak might stay at 1.
            std::this_thread::sleep_for(std::chrono::milliseconds(150));
            --*running;
            return reached(i, 0);
        },
        limits);
    for (size_t i = 0; i < got.size(); ++i) {
        EXPECT_EQ(got[i], reached(static_cast<int>(i), 0));
    }
    // On a single usable core the cap is 1, so the copies must run one by one and the check for
    // overlap is skipped.
    const int cap = std::min(2, Lookahead::usableCores());
    EXPECT_LE(most->load(), cap);
    if (cap > 1) {
        EXPECT_EQ(most->load(), cap) << "copies ran one after another";
    }
    munmap(shared, 2 * sizeof(std::atomic<int>));
    EXPECT_TRUE(noChildLeft());
}

namespace {

std::chrono::steady_clock::time_point stopAt;
bool pastStopTime() {
    return std::chrono::steady_clock::now() >= stopAt;
}

} // namespace

// A stop signal must not wait for copies that play for minutes: they are killed and reaped.
TEST(Lookahead, AStopRequestEndsTheCopiesAtOnce) {
    ASSERT_TRUE(Lookahead::available());
    Lookahead::Limits limits;
    limits.atOnce = 2;
    limits.timeoutSeconds = 120;
    limits.stopRequested = pastStopTime;
    const auto start = std::chrono::steady_clock::now();
    // Must be set before explore polls pastStopTime. The 300 milliseconds let the first copies get
    // going, so the stop meets running ones.
    stopAt = start + std::chrono::milliseconds(300);
    const std::vector<Outcome> got = Lookahead::explore(
        4,
        [](int i) {
            std::this_thread::sleep_for(std::chrono::seconds(60));
            return reached(i, 1);
        },
        limits);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    ASSERT_EQ(got.size(), 4u);
    EXPECT_EQ(Lookahead::best(got), -1);
    // Well below the 60 second sleep and the 120 second timeout, so only the stop request can end
    // the run in time.
    EXPECT_LT(seconds, 30);
    EXPECT_TRUE(noChildLeft());
}

// A player killed outright cannot stop its copies: they end with it instead of playing on.
TEST(Lookahead, CopiesEndWhenTheirPlayerIsKilled) {
    ASSERT_TRUE(Lookahead::available());
    int fds[2];
    // Made before the fork so that the player, and the copies it forks in turn, inherit the write
    // end and can send their process ids back to the test.
    ASSERT_EQ(pipe(fds), 0);
    const pid_t player = fork();
    ASSERT_GE(player, 0);
    if (player == 0) {
        close(fds[0]);
        Lookahead::Limits limits;
        limits.atOnce = 2;
        limits.timeoutSeconds = 120;
        (void)Lookahead::explore(
            2,
            [fd = fds[1]](int i) {
                // A write this small to a pipe is atomic, so the ids of two copies writing
                // together do not mix.
                const pid_t self = getpid();
                (void)!write(fd, &self, sizeof self);
                std::this_thread::sleep_for(std::chrono::seconds(60));
                return reached(i, 1);
            },
            limits);
        // The forked player must end here; returning would carry it on into the rest of the test
        // program as a second run.
        _exit(0);
    }
    // With the test's own write end closed, read reports the end of the pipe if player and copies
    // die early, instead of blocking forever.
    close(fds[1]);
    std::vector<pid_t> copies;
    // Stops at two ids rather than at the end of the pipe, which the sleeping copies hold open for
    // a minute.
    for (pid_t copy = 0; copies.size() < 2 && read(fds[0], &copy, sizeof copy) == sizeof copy;) {
        copies.push_back(copy);
    }
    close(fds[0]);
    ASSERT_EQ(copies.size(), 2u);
    kill(player, SIGKILL);
    // Only the player is this process's child. The copies pass to another parent when it dies, so
    // waitpid cannot be used on them.
    ASSERT_EQ(waitpid(player, nullptr, 0), player);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    for (pid_t copy : copies) {
        // Signal 0 delivers nothing and only tests whether the process exists. An ended copy still
        // exists until its new parent reaps it, hence the polling, under one 10 second deadline
        // for both copies.
        while (kill(copy, 0) == 0 && std::chrono::steady_clock::now() < deadline) {
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        EXPECT_NE(kill(copy, 0), 0) << "copy " << copy << " still plays after its player was killed";
    }
}
