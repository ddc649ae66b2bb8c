// The game layer's own per-frame step allocates nothing in a steady frame: the countdown between
// two whole seconds, the "Sold!" timer, the double-tap window and the end-of-game check. The
// counter replaces operator new for this test binary and counts only while a test asks it to.

#include <atomic>
#include <cstdlib>
#include <new>

#include <gtest/gtest.h>

#include "GameScreen.h"

namespace {

std::atomic<size_t> allocations{0};
std::atomic<bool> counting{false};

void* allocate(std::size_t size) {
    if (counting.load(std::memory_order_relaxed)) {
        allocations.fetch_add(1, std::memory_order_relaxed);
    }
    if (void* p = std::malloc(size == 0 ? 1 : size)) {
        return p;
    }
    throw std::bad_alloc();
}

void* allocateAligned(std::size_t size, std::align_val_t align) {
    if (counting.load(std::memory_order_relaxed)) {
        allocations.fetch_add(1, std::memory_order_relaxed);
    }
    const std::size_t alignment = static_cast<std::size_t>(align);
    const std::size_t rounded = (size + alignment - 1) / alignment * alignment;
    if (void* p = std::aligned_alloc(alignment, rounded == 0 ? alignment : rounded)) {
        return p;
    }
    throw std::bad_alloc();
}

// Allocations made by f.
template <typename F> size_t allocationsOf(F&& f) {
    size_t before = allocations.load();
    counting = true;
    f();
    counting = false;
    return allocations.load() - before;
}

} // namespace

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

using gametest::GameScreen;
using gametest::screen;

TEST(GameFrameAllocation, SteadyFramesOfTheGameLayerAllocateNothing) {
    VELTRANE_START_HOST(app, screen(480, 320));
    GameScreen game(app);
    ASSERT_TRUE(game.open());
    game.chooseMode(1);
    game.play();
    GameLayer* layer = game.layer();
    // A tower sold just now (the "Sold!" timer runs) and a tap that armed the double tap.
    ASSERT_TRUE(game.build(0, 8, 8));
    game.tap(GameScreen::corner(8, 8));
    layer->menuSellCallback(nullptr);
    game.tap(GameScreen::corner(14, 14));
    ASSERT_GT(layer->getSoldTime(), 0);
    game.frames(1);
    const float dt = 1.0f / 30.0f;
    for (int i = 0; i < 10; ++i) {
        SCOPED_TRACE(i);
        // Between two whole seconds: no label changes this frame.
        ASSERT_EQ(static_cast<int>(layer->getCountdown()), static_cast<int>(layer->getCountdown() - dt));
        EXPECT_EQ(allocationsOf([&] { layer->update(dt); }), 0u);
    }
}
