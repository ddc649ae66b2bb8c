#pragma once
// Some tests build a world that lives as long as their process (the application, or the shared
// configuration with its screen type), so each must run in a process of its own, as ctest runs
// every test. A binary started by hand runs many in one process: a test that finds its process
// taken runs itself again alone, in a fresh process of the same binary, and reports that run here:
// skipped with the word that it passed there, or failed with its output. Never a silent skip, so a
// test binary run whole never looks green with a test left unrun or failing.

#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <string>

#include <gtest/gtest.h>

namespace testsupport {

// Set in the child's environment: a child never starts another.
inline constexpr const char* OWN_PROCESS_CHILD = "VELTRANE_OWN_PROCESS_CHILD";

struct AloneRun {
    bool started = false; // false in a child already, or when the binary could not be started
    bool passed = false;
    std::string output;
};

inline std::string currentTestName() {
    const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
    return std::string(info->test_suite_name()) + "." + info->name();
}

// Runs the current test alone in a new process of this binary.
inline AloneRun runCurrentTestAlone() {
    AloneRun run;
    if (std::getenv(OWN_PROCESS_CHILD) != nullptr) {
        return run;
    }
    std::array<char, 4096> self{};
    const ssize_t length = readlink("/proc/self/exe", self.data(), self.size() - 1);
    if (length <= 0) {
        return run;
    }
    // Test names hold letters, digits, '_', '/' and '.': nothing the shell would read.
    const std::string command = std::string(OWN_PROCESS_CHILD) + "=1 '" + std::string(self.data(), length) +
                                "' --gtest_filter='" + currentTestName() + "' 2>&1";
    FILE* child = popen(command.c_str(), "r");
    if (child == nullptr) {
        return run;
    }
    std::array<char, 4096> chunk{};
    for (size_t n; (n = fread(chunk.data(), 1, chunk.size(), child)) > 0;) {
        run.output.append(chunk.data(), n);
    }
    const int status = pclose(child);
    run.started = true;
    run.passed = status != -1 && WIFEXITED(status) && WEXITSTATUS(status) == 0 &&
                 run.output.find("[  PASSED  ] 1 test") != std::string::npos;
    return run;
}

} // namespace testsupport

// Leaves a test whose process is taken (reason says by what): run again alone, it is reported as
// skipped here when it passed there, failed with that run's output when it failed, and failed with
// how to run it when it could not be run again.
#define VELTRANE_RUN_IN_OWN_PROCESS(reason)                                                                  \
    do {                                                                                                     \
        const ::testsupport::AloneRun alone = ::testsupport::runCurrentTestAlone();                          \
        if (!alone.started) {                                                                                \
            FAIL() << reason << ": this test needs a process of its own; run it through ctest, or alone "    \
                   << "with --gtest_filter=" << ::testsupport::currentTestName();                            \
        }                                                                                                    \
        if (!alone.passed) {                                                                                 \
            FAIL() << reason << "; run alone in a process of its own, it failed:\n" << alone.output;         \
        }                                                                                                    \
        GTEST_SKIP() << reason << "; run alone in a process of its own, it passed";                          \
    } while (0)
