/*
 * Counts the allocations made through the throwing forms of operator new while at least one
 * AllocationCount object is alive. The replaced global operators feed one running total, and each
 * object reports the growth since its own construction, so objects can overlap or nest.
 */
#include "support/AllocationCount.h"

#include <atomic>
#include <cstdlib>
#include <new>

namespace {

// Constant-initialised atomics, ready before any constructor runs, because operator new can be
// called during static initialisation and from several threads.
std::atomic<size_t> allocations{0};
std::atomic<int> counters{0};

void count() {
    if (counters.load(std::memory_order_relaxed) > 0) {
        allocations.fetch_add(1, std::memory_order_relaxed);
    }
}

void* allocate(std::size_t size) {
    count();
    // malloc(0) may return null, which would be mistaken for failure, so an empty request takes
    // one byte.
    if (void* p = std::malloc(size == 0 ? 1 : size)) {
        return p;
    }
    throw std::bad_alloc();
}

void* allocateAligned(std::size_t size, std::align_val_t align) {
    count();
    const std::size_t alignment = static_cast<std::size_t>(align);
    // aligned_alloc is given a multiple of the alignment: 20 bytes at 16 become (20 + 15) / 16 *
    // 16 = 32, and 0 bytes become one full alignment.
    const std::size_t rounded = (size + alignment - 1) / alignment * alignment;
    if (void* p = std::aligned_alloc(alignment, rounded == 0 ? alignment : rounded)) {
        return p;
    }
    throw std::bad_alloc();
}

} // namespace

AllocationCount::AllocationCount() : start(allocations.load()) {
    counters.fetch_add(1);
}

AllocationCount::~AllocationCount() {
    counters.fetch_sub(1);
}

size_t AllocationCount::count() const {
    return allocations.load() - start;
}

// Every form is replaced, so that whatever a library allocates with, the matching delete frees it
// (a library's nothrow or aligned new freed by a replaced plain delete would not match).
void* operator new(std::size_t size) {
    return allocate(size);
}
void* operator new[](std::size_t size) {
    return allocate(size);
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    return std::malloc(size == 0 ? 1 : size);
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
    return std::malloc(size == 0 ? 1 : size);
}
void* operator new(std::size_t size, std::align_val_t align) {
    return allocateAligned(size, align);
}
void* operator new[](std::size_t size, std::align_val_t align) {
    return allocateAligned(size, align);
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
void operator delete(void* p, const std::nothrow_t&) noexcept {
    std::free(p);
}
void operator delete[](void* p, const std::nothrow_t&) noexcept {
    std::free(p);
}
// free accepts memory from both malloc and aligned_alloc, so the delete operators need no record
// of which form allocated it.
void operator delete(void* p, std::align_val_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::align_val_t) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t, std::align_val_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept {
    std::free(p);
}
