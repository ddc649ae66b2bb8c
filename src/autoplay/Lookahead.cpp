/*
 * Forks one child process per variant and collects what each child reports through its own pipe.
 * The parent keeps a bounded set of children running, polls their pipes, kills those that overrun
 * or are no longer wanted, and reaps each one before dropping it. A result counts only if the
 * child exits with status 0 and its whole record has arrived; otherwise that variant's slot keeps
 * its default, invalid outcome. The ranking functions work on the finished list and need no fork.
 */
#include "autoplay/Lookahead.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <cstring>
#include <tuple>

#include "engine/Log.h"

#if (defined(__linux__) || defined(__APPLE__)) && !defined(__EMSCRIPTEN__)
#define VELTRANE_HAS_FORK 1
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <sched.h>
#include <sys/types.h>
#ifdef __linux__
#include <sys/prctl.h>
#endif
#include <sys/wait.h>
#include <unistd.h>
#else
#define VELTRANE_HAS_FORK 0
#endif

namespace {

// The words a copy writes: a tag, then the outcome's fields.
constexpr int TAG = 0x4c4b4148;
using Record = std::array<int, 8>;

// The order of fields here must match outcomeOf, since the two ends of the pipe share nothing but
// this layout.
Record recordOf(const Lookahead::Outcome& o) {
    return {TAG, o.valid ? 1 : 0, o.won ? 1 : 0, o.level, o.lives, o.livesBefore, o.score, o.gold};
}

Lookahead::Outcome outcomeOf(const Record& r) {
    Lookahead::Outcome o;
    // Without the tag the words are not trusted, and the default outcome returned has valid false.
    if (r[0] != TAG) {
        return o;
    }
    o.valid = r[1] != 0;
    o.won = r[2] != 0;
    o.level = r[3];
    o.lives = r[4];
    o.livesBefore = r[5];
    o.score = r[6];
    o.gold = r[7];
    return o;
}

} // namespace

bool Lookahead::better(const Outcome& a, const Outcome& b) {
    if (a.valid != b.valid) {
        return a.valid;
    }
    // Compares field by field and stops at the first difference: level 12 with 1 life beats level
    // 11 with 9 lives when neither is won. Equal outcomes give false, which is what lets best keep
    // the earlier one.
    return std::tie(a.won, a.level, a.lives, a.score, a.livesBefore, a.gold) >
           std::tie(b.won, b.level, b.lives, b.score, b.livesBefore, b.gold);
}

int Lookahead::best(const std::vector<Outcome>& outcomes) {
    int chosen = -1;
    for (size_t i = 0; i < outcomes.size(); ++i) {
        if (outcomes[i].valid && (chosen < 0 || better(outcomes[i], outcomes[static_cast<size_t>(chosen)]))) {
            chosen = static_cast<int>(i);
        }
    }
    return chosen;
}

bool Lookahead::available() {
    return VELTRANE_HAS_FORK != 0;
}

#if VELTRANE_HAS_FORK

int Lookahead::usableCores() {
#if defined(__linux__)
    cpu_set_t set;
    CPU_ZERO(&set);
    // The affinity mask can be smaller than the number of cores online, so it is asked first; the
    // online count serves when the call fails or on other systems.
    if (sched_getaffinity(0, sizeof(set), &set) == 0) {
        return std::max(1, CPU_COUNT(&set));
    }
#endif
    const long online = sysconf(_SC_NPROCESSORS_ONLN);
    return online > 0 ? static_cast<int>(online) : 1;
}

namespace {

struct Copy {
    int index;
    pid_t pid;
    // The read end of the pipe, held by the parent until the copy is reaped.
    int fd;
    Record record{};
    size_t got = 0; // bytes of record read so far
    std::chrono::steady_clock::time_point started;
};

// A copy whose player is gone (killed outright, with no chance to stop its copies) ends too,
// rather than play on as an orphan that nobody times out.
void endWithParent(pid_t parent) {
#ifdef __linux__
    // The signal covers only a parent that dies after this call, so the parent check has to come
    // after it.
    prctl(PR_SET_PDEATHSIG, SIGKILL);
#endif
    if (getppid() != parent) {
        _exit(4); // the player died between the fork and the line above
    }
}

[[noreturn]] void runCopy(int index, int fd, const std::vector<Copy>& others,
                          const std::function<Lookahead::Outcome(int)>& tryOne) {
    // Only this copy's own pipe stays open in it, so each reader sees its end when its writer ends.
    for (const Copy& other : others) {
        // The parent closes each write end right after its fork, so the read ends listed here are
        // all that is inherited from earlier copies.
        close(other.fd);
    }
    eng::LogCapture::setQuiet(true);
    Lookahead::Outcome outcome;
    try {
        outcome = tryOne(index);
    } catch (...) {
        // An exception must not leave this function, or the child would unwind into the parent's
        // code. Status 3 makes reap return false, so the variant stays invalid.
        _exit(3);
    }
    const Record record = recordOf(outcome);
    const char* bytes = reinterpret_cast<const char*>(record.data());
    size_t left = sizeof(record);
    while (left > 0) {
        // A write may take only part of the record, so the loop moves on by what was accepted and
        // retries when a signal interrupts it.
        const ssize_t n = write(fd, bytes, left);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            _exit(4);
        }
        bytes += n;
        left -= static_cast<size_t>(n);
    }
    // No exit handlers, no flushing of buffers this process shares with the original, no leak check.
    _exit(0);
}

// Reaps a copy that has closed its end (or been killed); whether it ended well.
bool reap(pid_t pid) {
    int status = 0;
    while (waitpid(pid, &status, 0) < 0) {
        if (errno != EINTR) {
            return false;
        }
    }
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

} // namespace

std::vector<Lookahead::Outcome> Lookahead::explore(int count, const std::function<Outcome(int)>& tryOne,
                                                   const Limits& limits) {
    std::vector<Outcome> outcomes(static_cast<size_t>(std::max(0, count)));
    // At least 1 even if the limit is 0 or negative; otherwise no copy would ever start and the
    // outer loop would not end.
    const int atOnce = std::max(1, std::min(limits.atOnce, usableCores()));
    const auto timeout = std::chrono::duration<double>(limits.timeoutSeconds);
    std::vector<Copy> running;
    int next = 0;
    std::fflush(nullptr); // nothing buffered here is written twice by a copy
    const pid_t parent = getpid();
    while (next < count || !running.empty()) {
        while (next < count && static_cast<int>(running.size()) < atOnce) {
            const int index = next++;
            int fds[2];
            if (pipe(fds) != 0) {
                eng::log("lookahead: no pipe for variant %d: %s", index, std::strerror(errno));
                // The index is already used up, so this variant is skipped rather than retried and
                // its outcome stays invalid.
                continue;
            }
            fcntl(fds[0], F_SETFD, FD_CLOEXEC);
            const pid_t pid = fork();
            if (pid == 0) {
                endWithParent(parent);
                close(fds[0]);
                runCopy(index, fds[1], running, tryOne);
            }
            // Must happen before the next fork and before any reading: a write end left open in
            // the parent would keep the pipe from ever reporting its end. Coming before the pid
            // check, it also serves a failed fork.
            close(fds[1]);
            if (pid < 0) {
                eng::log("lookahead: no copy for variant %d: %s", index, std::strerror(errno));
                close(fds[0]);
                continue;
            }
            running.push_back({index, pid, fds[0], {}, 0, std::chrono::steady_clock::now()});
        }
        // Nothing running at this point means every remaining start failed and next has reached
        // count, so the outer loop ends.
        if (running.empty()) {
            continue;
        }
        // Rebuilt each round in the order of running, which does not change until the round is
        // over, so polls[i] belongs to running[i].
        std::vector<pollfd> polls;
        for (const Copy& c : running) {
            polls.push_back({c.fd, POLLIN, 0});
        }
        // Waits at most 100 ms, so timeouts and stop requests are noticed even while every copy is
        // silent.
        const int ready = poll(polls.data(), polls.size(), 100);
        if (ready < 0 && errno != EINTR) {
            eng::log("lookahead: poll failed: %s", std::strerror(errno));
        }
        const auto now = std::chrono::steady_clock::now();
        const bool stopping = limits.stopRequested != nullptr && limits.stopRequested();
        if (stopping) {
            next = count; // no more copies either
        }
        std::vector<Copy> still;
        for (size_t i = 0; i < running.size(); ++i) {
            Copy& c = running[i];
            bool ended = false;
            if (ready > 0 && (polls[i].revents & (POLLIN | POLLHUP | POLLERR)) != 0) {
                char* into = reinterpret_cast<char*>(c.record.data()) + c.got;
                // A finished copy usually takes two rounds: the first read fills the record, a
                // later one returns 0 at the end of the pipe and marks it ended. A short read just
                // advances got, and the next read continues from there.
                const ssize_t n = read(c.fd, into, sizeof(c.record) - c.got);
                if (n > 0) {
                    c.got += static_cast<size_t>(n);
                } else if (n == 0 || errno != EINTR) {
                    ended = true;
                }
            }
            // A copy seen to end in this same round is spared, so its outcome still counts even
            // when it is late or a stop was requested.
            if (!ended && (stopping || now - c.started > timeout)) {
                if (!stopping) {
                    eng::log("lookahead: variant %d still running after %.0f s, stopped", c.index,
                             limits.timeoutSeconds);
                }
                kill(c.pid, SIGKILL);
                // The copy may have exited cleanly just before the kill; clearing the count
                // discards its record in that case too.
                c.got = 0;
                ended = true;
            }
            if (!ended) {
                still.push_back(c);
                continue;
            }
            close(c.fd);
            // The wait blocks, but the copy has by now closed its end or been sent SIGKILL.
            const bool clean = reap(c.pid);
            if (clean && c.got == sizeof(c.record)) {
                // Stored by variant index, so the order in which copies finish does not matter.
                outcomes[static_cast<size_t>(c.index)] = outcomeOf(c.record);
            } else if (!stopping && (c.got != 0 || !clean)) {
                eng::log("lookahead: variant %d ended without an outcome", c.index);
            }
        }
        running = std::move(still);
    }
    return outcomes;
}

#else

int Lookahead::usableCores() {
    return 1;
}

std::vector<Lookahead::Outcome> Lookahead::explore(int count, const std::function<Outcome(int)>&,
                                                   const Limits&) {
    // tryOne is not called here; every outcome is invalid, so best returns -1 for this list.
    return std::vector<Outcome>(static_cast<size_t>(std::max(0, count)));
}

#endif
