#pragma once
// Some tests build a world that lives as long as their process (the application, or the shared
// configuration with its screen type), so each must run in a process of its own, as ctest runs
// every test. Run together in one process, the ones after the first cannot build their world:
// they fail rather than skip, so a test binary run whole never looks green with tests left unrun.

#include <gtest/gtest.h>

// Leaves the test with a failure that says how to run it.
#define VELTRANE_FAIL_OUTSIDE_OWN_PROCESS(reason)                                                            \
    FAIL() << reason << ": this test needs a process of its own; run it through ctest, or alone with "       \
           << "--gtest_filter="                                                                              \
           << ::testing::UnitTest::GetInstance()->current_test_info()->test_suite_name() << "."              \
           << ::testing::UnitTest::GetInstance()->current_test_info()->name()
