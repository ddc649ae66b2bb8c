/*
 * Replaces the global operator new and delete with malloc and free, and adds each allocation to a
 * shared total while an AllocationCount is alive. A counter stores the total at its construction
 * and reports the difference, so counters can nest and the total is never reset.
 */
#include "AllocationCount.h"

#include <atomic>
#include <cstdlib>
#include <new>

namespace {

std::atomic<size_t> allocations{0};
std::atomic<int> counting{0};

void* allocate(std::size_t size) {
    if (counting.load(std::memory_order_relaxed) > 0) {
        allocations.fetch_add(1, std::memory_order_relaxed);
    }
    // malloc(0) may return null, which would be mistaken for exhausted memory, so one byte is
    // requested instead.
    if (void* p = std::malloc(size == 0 ? 1 : size)) {
        return p;
    }
    throw std::bad_alloc();
}

} // namespace

// The whole test binary allocates through these; they count only while a counter is alive.
void* operator new(std::size_t size) {
    return allocate(size);
}
void* operator new[](std::size_t size) {
    return allocate(size);
}
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete[](void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::size_t) noexcept {
    std::free(p);
}

namespace boardtest {

AllocationCount::AllocationCount() : start(allocations.load()) {
    counting.fetch_add(1);
}

AllocationCount::~AllocationCount() {
    counting.fetch_sub(1);
}

size_t AllocationCount::count() const {
    return allocations.load() - start;
}

} // namespace boardtest
