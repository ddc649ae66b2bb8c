/*
 * Checks the deferred release that Ref and AutoreleasePool provide together, by counting the
 * destructions of a small Ref subclass. An object starts with one reference, autorelease() queues
 * one release of it, and clear() carries the queued releases out, so a count that reaches zero
 * shows up in an int the test owns. The pool is one shared instance, so the fixture drains it
 * before and after each test.
 */
#include <vector>

#include <gtest/gtest.h>

#include "engine/Ref.h"

using eng::AutoreleasePool;
using eng::Ref;

namespace {

// Counts its own destruction; optionally autoreleases another object while being destroyed.
class Probe : public Ref {
  public:
    static Probe* create(int* deaths) {
        auto* probe = new Probe(deaths);
        probe->autorelease();
        return probe;
    }
    explicit Probe(int* deaths_) : deaths(deaths_) {}
    ~Probe() override {
        ++*deaths;
        // When the last release comes from clear(), the new object enters the pool in the middle
        // of that drain.
        if (spawnOnDeath != nullptr) {
            Probe::create(spawnOnDeath);
        }
    }
    // Borrowed: the int must outlive the object, even one that is destroyed only by a later drain.
    int* deaths;
    int* spawnOnDeath = nullptr;
};

class AutoreleasePoolDrain : public ::testing::Test {
  protected:
    void SetUp() override { AutoreleasePool::getInstance().clear(); }
    void TearDown() override { AutoreleasePool::getInstance().clear(); }
};

TEST_F(AutoreleasePoolDrain, ReleasesAnObjectNobodyRetainedAndKeepsARetainedOne) {
    int orphanDeaths = 0, keptDeaths = 0;
    Probe* orphan = Probe::create(&orphanDeaths);
    Probe* kept = Probe::create(&keptDeaths);
    kept->retain();
    EXPECT_TRUE(AutoreleasePool::getInstance().contains(orphan));
    EXPECT_EQ(AutoreleasePool::getInstance().size(), 2u);
    EXPECT_EQ(kept->getReferenceCount(), 2u);

    AutoreleasePool::getInstance().clear();
    EXPECT_EQ(orphanDeaths, 1);
    EXPECT_EQ(keptDeaths, 0);
    EXPECT_EQ(kept->getReferenceCount(), 1u);
    EXPECT_EQ(AutoreleasePool::getInstance().size(), 0u);
    EXPECT_FALSE(AutoreleasePool::getInstance().contains(kept));

    AutoreleasePool::getInstance().clear(); // a second drain does not touch it again
    EXPECT_EQ(keptDeaths, 0);
    kept->release();
    EXPECT_EQ(keptDeaths, 1);
}

TEST_F(AutoreleasePoolDrain, EachAutoreleaseHandsOverOneReference) {
    int deaths = 0;
    Probe* probe = Probe::create(&deaths);
    probe->retain();
    probe->retain();
    probe->autorelease(); // count 3, two pending releases
    AutoreleasePool::getInstance().clear();
    EXPECT_EQ(deaths, 0);
    // The two queued releases take the count from 3 to 1.
    EXPECT_EQ(probe->getReferenceCount(), 1u);
    probe->release();
    EXPECT_EQ(deaths, 1);
}

TEST_F(AutoreleasePoolDrain, ObjectsAutoreleasedDuringADrainWaitForTheNextOne) {
    int firstDeaths = 0, spawnedDeaths = 0;
    Probe* first = Probe::create(&firstDeaths);
    first->spawnOnDeath = &spawnedDeaths;
    AutoreleasePool::getInstance().clear();
    EXPECT_EQ(firstDeaths, 1);
    EXPECT_EQ(spawnedDeaths, 0);
    EXPECT_EQ(AutoreleasePool::getInstance().size(), 1u);
    AutoreleasePool::getInstance().clear();
    EXPECT_EQ(spawnedDeaths, 1);
}

} // namespace
