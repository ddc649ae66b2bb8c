// The owning pointer of engine objects: how many references each operation holds, and when the
// object goes.

#include <compare>
#include <functional>
#include <utility>

#include <gtest/gtest.h>

#include "engine/Ref.h"
#include "engine/RefPtr.h"

using eng::AutoreleasePool;
using eng::Ref;
using eng::RefPtr;

namespace {

// Counts its own destruction; may own another object, so that releasing it releases that one.
class Probe : public Ref {
  public:
    // deaths is borrowed, not owned: the counter must outlive each probe that points to it.
    explicit Probe(int* deaths) : deaths(deaths) {}
    // The body runs before the members are destroyed, so a probe counts its own death before inner
    // releases the object it holds.
    ~Probe() override { ++*deaths; }
    RefPtr<Probe> inner;

  private:
    int* deaths;
};

// Adds nothing to Probe; it gives the conversion test a derived type to start from.
class Special : public Probe {
  public:
    using Probe::Probe;
};

// Empties the pool before and after each test, so checks on its size start from zero. TearDown
// runs while deaths still exists, so a probe freed there can still count itself.
class RefPtrTest : public ::testing::Test {
  protected:
    void SetUp() override { AutoreleasePool::getInstance().clear(); }
    void TearDown() override { AutoreleasePool::getInstance().clear(); }
    // A fresh object whose one reference the caller holds.
    Probe* make() { return new Probe(&deaths); }
    int deaths = 0;
};

TEST_F(RefPtrTest, SharingRetainsAdoptingDoesNotAndEitherReleasesOnDestruction) {
    Probe* shared = make();
    {
        RefPtr<Probe> pointer(shared);
        EXPECT_EQ(shared->getReferenceCount(), 2u);
        EXPECT_EQ(pointer.get(), shared);
        EXPECT_EQ(&*pointer, shared);
        EXPECT_TRUE(pointer);
    }
    EXPECT_EQ(shared->getReferenceCount(), 1u);
    EXPECT_EQ(deaths, 0);
    {
        // adopt takes over the reference that make gave, so the count stays 1 and leaving the
        // block frees the probe.
        RefPtr<Probe> adopted = RefPtr<Probe>::adopt(shared);
        EXPECT_EQ(shared->getReferenceCount(), 1u);
    }
    EXPECT_EQ(deaths, 1) << "the adopted reference was the last one";

    const RefPtr<Probe> empty;
    const RefPtr<Probe> fromNull(static_cast<Probe*>(nullptr));
    const RefPtr<Probe> adoptedNull = RefPtr<Probe>::adopt(nullptr);
    // The loop goes over pointers to the three, so that no RefPtr is copied on the way.
    for (const RefPtr<Probe>* none : {&empty, &fromNull, &adoptedNull}) {
        EXPECT_FALSE(*none);
        EXPECT_EQ(none->get(), nullptr);
    }
}

TEST_F(RefPtrTest, CopiesRetainMovesHandTheReferenceOver) {
    // The count is 1 once adopted, 2 with copy and 3 with assigned. The moves further down leave
    // it at 3, since each empties its source.
    RefPtr<Probe> first = RefPtr<Probe>::adopt(make());
    Probe* object = first.get();

    RefPtr<Probe> copy(first);
    EXPECT_EQ(object->getReferenceCount(), 2u);
    RefPtr<Probe> assigned;
    assigned = first;
    EXPECT_EQ(object->getReferenceCount(), 3u);
    EXPECT_EQ(copy, first);
    EXPECT_EQ(assigned, first);

    RefPtr<Probe> moved(std::move(copy));
    EXPECT_EQ(object->getReferenceCount(), 3u);
    EXPECT_FALSE(copy); // a moved-from pointer is empty
    RefPtr<Probe> moveAssigned;
    moveAssigned = std::move(assigned);
    EXPECT_EQ(object->getReferenceCount(), 3u);
    EXPECT_FALSE(assigned);
    EXPECT_EQ(moveAssigned.get(), object);

    // Two of the three holders let go here, which leaves moveAssigned with the last reference.
    first.reset();
    moved.reset();
    EXPECT_EQ(deaths, 0);
    moveAssigned = nullptr;
    EXPECT_EQ(deaths, 1);
}

TEST_F(RefPtrTest, AssigningOverAHeldObjectReleasesIt) {
    Probe* older = make();
    Probe* newer = make();
    RefPtr<Probe> pointer = RefPtr<Probe>::adopt(older);
    RefPtr<Probe> other = RefPtr<Probe>::adopt(newer);

    pointer = other; // copy: older goes, newer is shared
    EXPECT_EQ(deaths, 1);
    EXPECT_EQ(newer->getReferenceCount(), 2u);

    RefPtr<Probe> third = RefPtr<Probe>::adopt(make());
    // newer falls from 2 to 1 and lives on through other, so deaths stays at 1.
    pointer = std::move(third); // move: newer loses this holder's reference
    EXPECT_EQ(newer->getReferenceCount(), 1u);
    EXPECT_EQ(deaths, 1);

    pointer.reset(newer); // reset shares the new object and drops the one from third
    EXPECT_EQ(deaths, 2);
    EXPECT_EQ(newer->getReferenceCount(), 2u);
    pointer.reset();
    EXPECT_FALSE(pointer);
    EXPECT_EQ(newer->getReferenceCount(), 1u);
}

TEST_F(RefPtrTest, AssigningAnObjectToItselfKeepsItAliveWithOneReference) {
    RefPtr<Probe> pointer = RefPtr<Probe>::adopt(make());
    Probe* object = pointer.get();
    RefPtr<Probe>& alias = pointer; // self-assignment without the compiler's warning

    pointer = alias;
    EXPECT_EQ(object->getReferenceCount(), 1u);
    // A move that cleared its source after taking the object would leave pointer empty here.
    pointer = std::move(alias);
    EXPECT_EQ(object->getReferenceCount(), 1u);
    // pointer is the only holder, so reset must not release before it retains: the count would
    // reach zero and the object would be gone.
    pointer.reset(object);
    EXPECT_EQ(object->getReferenceCount(), 1u);
    EXPECT_EQ(deaths, 0);
    EXPECT_EQ(pointer.get(), object);
    pointer.reset();
    EXPECT_EQ(deaths, 1);
}

// The held object is the only owner of the new one: releasing first would free what is assigned.
TEST_F(RefPtrTest, AssigningAnObjectOnlyTheOldOneKeptAliveKeepsIt) {
    Probe* outer = make();
    outer->inner = RefPtr<Probe>::adopt(make());
    Probe* inner = outer->inner.get();
    RefPtr<Probe> pointer = RefPtr<Probe>::adopt(outer);

    // The source lies inside the object being released. The new reference brings inner to 2, then
    // the death of outer takes its own away and leaves 1.
    pointer = outer->inner;
    EXPECT_EQ(deaths, 1) << "the outer object goes";
    ASSERT_EQ(pointer.get(), inner);
    EXPECT_EQ(inner->getReferenceCount(), 1u);

    Probe* next = make();
    next->inner = RefPtr<Probe>::adopt(make());
    Probe* nextInner = next->inner.get();
    // Drops the first inner, which is the second death, and shares next, whose count is 2 until
    // the release below.
    pointer.reset(next);
    next->release(); // now held by the pointer alone
    EXPECT_EQ(deaths, 2);
    // The same case through a raw pointer: next dies and takes its inner pointer along, so
    // nextInner must be retained first.
    pointer.reset(pointer->inner.get());
    EXPECT_EQ(deaths, 3);
    EXPECT_EQ(pointer.get(), nextInner);
    EXPECT_EQ(nextInner->getReferenceCount(), 1u);
}

TEST_F(RefPtrTest, DetachGivesTheReferenceAwayAutoreleaseGivesItToThePool) {
    RefPtr<Probe> pointer = RefPtr<Probe>::adopt(make());
    Probe* object = pointer.get();
    // detach neither retains nor releases; the caller now owes the release, until adopt takes that
    // duty over below.
    Probe* detached = pointer.detach();
    EXPECT_EQ(detached, object);
    EXPECT_FALSE(pointer);
    EXPECT_EQ(object->getReferenceCount(), 1u);
    EXPECT_EQ(deaths, 0);

    pointer = RefPtr<Probe>::adopt(detached);
    pointer.autorelease();
    EXPECT_FALSE(pointer);
    EXPECT_TRUE(AutoreleasePool::getInstance().contains(object));
    EXPECT_EQ(deaths, 0) << "alive until the pool drains";
    AutoreleasePool::getInstance().clear();
    EXPECT_EQ(deaths, 1);

    pointer.autorelease(); // an empty pointer hands nothing over
    EXPECT_EQ(AutoreleasePool::getInstance().size(), 0u);
}

TEST_F(RefPtrTest, ConvertsToAPointerToABaseRetainingOnlyOnCopy) {
    RefPtr<Special> special = RefPtr<Special>::adopt(new Special(&deaths));
    Special* object = special.get();
    RefPtr<Probe> base(special);
    EXPECT_EQ(object->getReferenceCount(), 2u);
    // The copy above made the count 2; this move passes on the reference special held, so the
    // count stays 2 and special is empty.
    RefPtr<Ref> root(std::move(special));
    EXPECT_EQ(object->getReferenceCount(), 2u);
    EXPECT_FALSE(special);
    EXPECT_TRUE(root == base);
    base.reset();
    root.reset();
    EXPECT_EQ(deaths, 1);
}

TEST_F(RefPtrTest, ComparesByTheObjectPointedAt) {
    RefPtr<Probe> a = RefPtr<Probe>::adopt(make());
    RefPtr<Probe> b = RefPtr<Probe>::adopt(make());
    RefPtr<Probe> alsoA(a);
    const RefPtr<Probe> none;
    // A pointer to const compares as well, from either side.
    const Probe* rawA = a.get();

    EXPECT_TRUE(a == alsoA);
    EXPECT_FALSE(a != alsoA);
    EXPECT_TRUE(a != b);
    EXPECT_TRUE(a == rawA);
    EXPECT_TRUE(rawA == a);
    EXPECT_TRUE(b != rawA);
    EXPECT_TRUE(none == nullptr);
    EXPECT_TRUE(a != nullptr);
    // Which object has the lower address is not known beforehand, so both sides are computed.
    // std::less is used because plain < on pointers to unrelated objects has no specified result.
    EXPECT_EQ((a <=> b) == std::strong_ordering::less, std::less<>{}(a.get(), b.get()));
    EXPECT_TRUE((a <=> alsoA) == std::strong_ordering::equal);
}

} // namespace
