#pragma once
// An owning pointer to a reference-counted engine object: it holds one reference for as long as it
// points at the object. Copies retain, reset and destruction release, moves hand the reference over
// without touching the count. Taking over a reference somebody already holds (a fresh `new`) is
// spelled out with adopt(); every other way in retains.

#include <compare>
#include <concepts>
#include <cstddef>
#include <functional>
#include <utility>

#include "engine/Ref.h"

namespace eng {

template <typename T> class RefPtr {
  public:
    RefPtr() noexcept = default;
    RefPtr(std::nullptr_t) noexcept {
    } // implicit, so that `return nullptr;` reads as it does for raw pointers
    // Shares the object: one more reference. A null object gives an empty pointer.
    explicit RefPtr(T* object) noexcept : object(object) { retainObject(); }
    // Takes over a reference the caller already holds (count unchanged); released like any other.
    [[nodiscard]] static RefPtr adopt(T* retained) noexcept {
        RefPtr taken;
        taken.object = retained;
        return taken;
    }

    RefPtr(const RefPtr& other) noexcept : object(other.object) { retainObject(); }
    RefPtr(RefPtr&& other) noexcept : object(std::exchange(other.object, nullptr)) {}
    template <typename U>
    requires std::convertible_to<U*, T*> RefPtr(const RefPtr<U>& other)
    noexcept : object(other.get()) { retainObject(); }
    template <typename U>
    requires std::convertible_to<U*, T*> RefPtr(RefPtr<U>&& other)
    noexcept : object(other.detach()) {}

    // Retains the new object before releasing the old one, so assigning a pointer to itself (or to
    // an object only the old one kept alive) never frees what it is about to hold.
    RefPtr& operator=(const RefPtr& other) noexcept {
        reset(other.object);
        return *this;
    }
    RefPtr& operator=(RefPtr&& other) noexcept {
        RefPtr taken(std::move(other));
        swap(taken);
        return *this;
    }
    RefPtr& operator=(std::nullptr_t) noexcept {
        reset();
        return *this;
    }
    ~RefPtr() { releaseObject(); }

    // Points at another object (retained) and releases the old one; reset() empties the pointer.
    void reset(T* other = nullptr) noexcept {
        if (other != nullptr) {
            other->retain();
        }
        releaseObject();
        object = other;
    }
    // Gives up the reference without releasing it: the caller now owns it. Empties the pointer.
    [[nodiscard]] T* detach() noexcept { return std::exchange(object, nullptr); }
    // Hands the reference to the autorelease pool: the object lives at least until the frame ends,
    // whoever else lets go of it meanwhile. Empties the pointer.
    void autorelease() noexcept {
        if (object != nullptr) {
            detach()->autorelease();
        }
    }
    void swap(RefPtr& other) noexcept { std::swap(object, other.object); }

    T* get() const noexcept { return object; }
    T& operator*() const noexcept { return *object; }
    T* operator->() const noexcept { return object; }
    explicit operator bool() const noexcept { return object != nullptr; }

    template <typename U> bool operator==(const RefPtr<U>& other) const noexcept {
        return object == other.get();
    }
    template <typename U> bool operator==(const U* other) const noexcept { return object == other; }
    bool operator==(std::nullptr_t) const noexcept { return object == nullptr; }
    template <typename U> std::strong_ordering operator<=>(const RefPtr<U>& other) const noexcept {
        // Spelled with std::less: the browser build's standard library has no compare_three_way.
        std::less<> before;
        if (before(object, other.get())) {
            return std::strong_ordering::less;
        }
        return before(other.get(), object) ? std::strong_ordering::greater : std::strong_ordering::equal;
    }

  private:
    void retainObject() noexcept {
        if (object != nullptr) {
            object->retain();
        }
    }
    void releaseObject() noexcept {
        if (object != nullptr) {
            std::exchange(object, nullptr)->release();
        }
    }

    T* object = nullptr;
};

} // namespace eng
