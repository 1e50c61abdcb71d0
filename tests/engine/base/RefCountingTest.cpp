/*
 * Follows the life of reference-counted objects through the release pool, strong handles and weak
 * handles. A created object starts with one count that the pool gives back on drain, so each test
 * balances its handles against that drain and reads the result from a death counter. The pool is
 * shared, and the fixture drains it after each test.
 */
#include "engine/base/Ref.h"
#include "engine/base/RefPtr.h"
#include "engine/base/ReleasePool.h"
#include "engine/base/WeakRef.h"

#include <gtest/gtest.h>

namespace engine {
namespace {

// Adds one to the caller's counter when destroyed, so the counter must outlive the object.
class Probe : public Ref {
public:
    static Probe* create(int* deaths) {
        auto* probe = new Probe(deaths);
        // The flag stands for the outcome of initialisation: true hands the object to the pool,
        // false destroys it and returns null.
        return finishCreate(probe, true);
    }
    static Probe* createFailing(int* deaths) {
        auto* probe = new Probe(deaths);
        return finishCreate(probe, false);
    }
    ~Probe() override { ++*deaths_; }

private:
    explicit Probe(int* deaths) : deaths_(deaths) {}
    int* deaths_;
};

class RefCountingTest : public ::testing::Test {
protected:
    void TearDown() override { ReleasePool::getInstance().drain(); }
};

TEST_F(RefCountingTest, CreatedObjectLivesUntilThePoolDrains) {
    int deaths = 0;
    Probe* probe = Probe::create(&deaths);
    EXPECT_EQ(probe->getReferenceCount(), 1u);
    EXPECT_EQ(deaths, 0);
    ReleasePool::getInstance().drain();
    EXPECT_EQ(deaths, 1);
}

TEST_F(RefCountingTest, RetainedObjectSurvivesTheDrainAndDiesWithItsLastHandle) {
    int deaths = 0;
    {
        RefPtr<Probe> held(Probe::create(&deaths));
        RefPtr<Probe> copy = held;
        // One count for the pool and one for each of the two handles; the drain below takes the
        // first away.
        EXPECT_EQ(held->getReferenceCount(), 3u);
        ReleasePool::getInstance().drain();
        EXPECT_EQ(deaths, 0);
        EXPECT_EQ(held->getReferenceCount(), 2u);
        // A move hands over the count without changing it, so the source ends up empty and the
        // total stays 2.
        RefPtr<Probe> moved = std::move(copy);
        EXPECT_FALSE(copy);
        EXPECT_EQ(moved->getReferenceCount(), 2u);
    }
    EXPECT_EQ(deaths, 1);
}

TEST_F(RefCountingTest, SelfAssignmentAndResetKeepCountsRight) {
    int deaths = 0;
    RefPtr<Probe> held(Probe::create(&deaths));
    ReleasePool::getInstance().drain();
    RefPtr<Probe>& alias = held;
    // With a single count left, letting go of the old object before taking the new one would
    // destroy it here.
    held = alias;
    held = held.get();
    EXPECT_EQ(held->getReferenceCount(), 1u);
    held.reset();
    EXPECT_EQ(deaths, 1);
}

TEST_F(RefCountingTest, FailedCreationDestroysAtOnceAndYieldsNull) {
    int deaths = 0;
    EXPECT_EQ(Probe::createFailing(&deaths), nullptr);
    EXPECT_EQ(deaths, 1);
    // A failed object must not enter the pool, or the next drain would release it a second time.
    EXPECT_EQ(ReleasePool::getInstance().size(), 0u);
}

TEST_F(RefCountingTest, ObjectsAutoreleasedWhileDrainingWaitForTheNextDrain) {
    int deaths = 0;
    RefPtr<Probe> keeper(Probe::create(&deaths));
    ReleasePool::getInstance().drain();
    int laterDeaths = 0;
    // A destructor that creates objects must not make the drain loop on them.
    class Spawner : public Ref {
    public:
        explicit Spawner(int* d) : d_(d) {}
        // Runs during the drain and so puts a new Probe into the pool while it is being emptied.
        ~Spawner() override { Probe::create(d_); }
        int* d_;
    };
    (new Spawner(&laterDeaths))->autorelease();
    ReleasePool::getInstance().drain();
    EXPECT_EQ(laterDeaths, 0);
    EXPECT_EQ(ReleasePool::getInstance().size(), 1u);
    ReleasePool::getInstance().drain();
    EXPECT_EQ(laterDeaths, 1);
}

TEST_F(RefCountingTest, WeakRefReadsNullOnceTheObjectIsGone) {
    int deaths = 0;
    WeakRef<Probe> weak;
    EXPECT_EQ(weak.get(), nullptr);
    {
        RefPtr<Probe> held(Probe::create(&deaths));
        weak = WeakRef<Probe>(held.get());
        // Drops the pool's count, leaving the strong handle as sole owner, so the end of this
        // block destroys the object.
        ReleasePool::getInstance().drain();
        EXPECT_EQ(weak.get(), held.get());
        EXPECT_EQ(held->getReferenceCount(), 1u); // a weak handle holds no count
    }
    EXPECT_EQ(deaths, 1);
    EXPECT_TRUE(weak.expired());
    EXPECT_EQ(weak.get(), nullptr);
}

} // namespace
} // namespace engine
