#pragma once
// Counts the heap allocations (global operator new, every form) made while a counter is alive, so a
// test can show that a per-frame step reuses what it needs instead of allocating it each time. A test
// binary that includes this links tests/allocation/AllocationCount.cpp, which replaces the global
// operator new and delete for the whole binary; they count only while a counter is alive.

#include <cstddef>
#include <utility>

class AllocationCount {
  public:
    AllocationCount();
    ~AllocationCount();
    AllocationCount(const AllocationCount&) = delete;
    AllocationCount& operator=(const AllocationCount&) = delete;
    // Allocations since construction.
    size_t count() const;

  private:
    size_t start;
};

// The allocations made by f.
template <typename F> size_t allocationsOf(F&& f) {
    AllocationCount counter;
    std::forward<F>(f)();
    return counter.count();
}
