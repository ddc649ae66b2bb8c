#pragma once
// Counts the heap allocations (operator new) made while a counter is alive, so a test can show
// that a per-frame step reuses what it needs instead of allocating it each time.

#include <cstddef>

namespace boardtest {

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

} // namespace boardtest
