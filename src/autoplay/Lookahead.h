#pragma once
// Trying several ways to go on and keeping the best. A seeded headless game is deterministic
// (fixed frame time, one seeded generator, no clock in the rules), so a forked copy of the process
// plays on exactly as this one would with the same choices: each copy tries one variant for a
// while, writes what it came to through a pipe and ends with _exit, and the caller goes on with the
// variant that came out best. Only where fork exists; elsewhere nothing is tried.

#include <functional>
#include <vector>

class Lookahead {
  public:
    // What a copy came to. Better is: a won game, then the level reached, the lives left, the
    // score, the lives there were as that level began, the gold in hand. (Ranking the lives as the
    // level began before the score took lost games further but let a won one go.) A copy that crashed, hung
    // or could not be started is not valid and is worse than any valid one.
    struct Outcome {
        bool valid = false;
        bool won = false;
        int level = 0;
        int lives = 0;
        int livesBefore = 0;
        int score = 0;
        int gold = 0;
        bool operator==(const Outcome&) const = default;
    };
    struct Limits {
        int atOnce = 4;                    // copies running at the same time, at most (and at most the cores)
        double timeoutSeconds = 60;        // a copy still running after this long is killed
        bool (*stopRequested)() = nullptr; // when it says so, the copies running are killed at once
    };

    static bool better(const Outcome& a, const Outcome& b);
    // Index of the best valid outcome (the first of equals), or -1 when none is valid.
    static int best(const std::vector<Outcome>& outcomes);
    // Whether copies can be made in this build.
    static bool available();
    // The cores this process may run on (at least 1).
    static int usableCores();

    // Runs tryOne(i) for i in [0, count) each in a copy of this process and returns their outcomes
    // in that order (all invalid where copies cannot be made). tryOne runs only in the copy; the
    // copy's own debug log is kept off this process's standard error. Every copy is waited for:
    // none is left running or unreaped, and no pipe stays open.
    static std::vector<Outcome> explore(int count, const std::function<Outcome(int)>& tryOne,
                                        const Limits& limits);
};
