/*
 * Checks when reference-counted objects die: at the last release, at the end of a frame, when a
 * scoped pool closes, or through releaseAndClear. Tracked adds to a counter owned by the test when
 * it is destroyed, so the expectations read that counter around the event in question. In the
 * frame cases `driver.step()` runs a frame, whose drain gives back the references the autorelease
 * pool holds.
 */
#include "engine/base/Ref.h"

#include "EngineTest.h"
#include "engine/base/AutoreleasePool.h"

using namespace engine;

namespace {

/// Counts its own destruction, so a test can see exactly when the last reference went.
class Tracked : public Ref {
public:
    explicit Tracked(int* destroyed = nullptr) : destroyed_(destroyed) {}
    ~Tracked() override {
        // With no counter given, the destruction simply goes unrecorded.
        if (destroyed_) ++*destroyed_;
    }
    bool init(int* destroyed) {
        destroyed_ = destroyed;
        return true;
    }

private:
    int* destroyed_;
};

// An object whose init reports failure, for which createAutoreleased must return null.
class Failing : public Ref {
public:
    bool init() { return false; }
};

/// Autoreleases a new object from its destructor, as a node that builds a temporary while dying might.
class AutoreleasesWhileDying : public Ref {
public:
    explicit AutoreleasesWhileDying(int* destroyed) : destroyed_(destroyed) {}
    // Leaves the counter alone itself, so the count moves only when the Tracked it made dies.
    ~AutoreleasesWhileDying() override { (new Tracked(destroyed_))->autorelease(); }

private:
    int* destroyed_;
};

}  // namespace

using RefTest = EngineTest;

TEST_F(RefTest, RetainAndReleaseCountReferencesAndTheLastReleaseDeletes) {
    int destroyed = 0;
    auto* object = new Tracked(&destroyed);
    EXPECT_EQ(object->getReferenceCount(), 1u);
    object->retain();
    object->retain();
    EXPECT_EQ(object->getReferenceCount(), 3u);
    object->release();
    object->release();
    EXPECT_EQ(destroyed, 0);
    object->release();
    EXPECT_EQ(destroyed, 1);
}

TEST_F(RefTest, AutoreleasedObjectLivesUntilTheEndOfTheFrame) {
    int destroyed = 0;
    Tracked* kept = createAutoreleased<Tracked>(&destroyed);
    Tracked* dropped = createAutoreleased<Tracked>(&destroyed);
    ASSERT_NE(kept, nullptr);
    ASSERT_NE(dropped, nullptr);
    // Makes two references; the drain takes one, leaving the test's.
    kept->retain();
    EXPECT_TRUE(AutoreleasePool::current().contains(dropped));

    EXPECT_EQ(destroyed, 0) << "nothing may go before the frame ends";
    driver.step();
    EXPECT_EQ(destroyed, 1) << "the unretained object goes with the frame's drain";
    EXPECT_EQ(kept->getReferenceCount(), 1u);
    driver.step();
    EXPECT_EQ(destroyed, 1) << "a drained object is not released a second time";
    kept->release();
    EXPECT_EQ(destroyed, 2);
}

TEST_F(RefTest, FailedInitGivesNoObject) { EXPECT_EQ(createAutoreleased<Failing>(), nullptr); }

TEST_F(RefTest, ObjectAutoreleasedDuringADrainWaitsForTheNextDrain) {
    int destroyed = 0;
    (new AutoreleasesWhileDying(&destroyed))->autorelease();
    driver.step();
    EXPECT_EQ(destroyed, 0);
    EXPECT_EQ(AutoreleasePool::current().size(), 1u);
    driver.step();
    EXPECT_EQ(destroyed, 1);
}

TEST_F(RefTest, ScopedPoolCatchesAndFreesItsObjects) {
    int destroyed = 0;
    // Compared with the size afterwards, so the test does not depend on the outer pool being
    // empty.
    const size_t outerBefore = AutoreleasePool::current().size();
    {
        AutoreleasePool::Scope scope;
        createAutoreleased<Tracked>(&destroyed);
        createAutoreleased<Tracked>(&destroyed);
        EXPECT_EQ(scope.pool().size(), 2u);
    }
    EXPECT_EQ(destroyed, 2);
    EXPECT_EQ(AutoreleasePool::current().size(), outerBefore);
}

TEST_F(RefTest, ReleaseAndClearGivesBackTheReferenceAndEmptiesTheSlot) {
    int destroyed = 0;
    auto* object = new Tracked(&destroyed);
    // Two references, so the first releaseAndClear leaves the object alive and its count readable.
    object->retain();
    Tracked* slot = object;
    releaseAndClear(slot);
    EXPECT_EQ(slot, nullptr);
    EXPECT_EQ(object->getReferenceCount(), 1u);
    EXPECT_EQ(destroyed, 0);
    slot = object;
    // Frees the object, leaving `object` dangling; from here only the slot and the counter may be
    // read.
    releaseAndClear(slot);
    EXPECT_EQ(destroyed, 1) << "the last reference went";
    releaseAndClear(slot);  // an empty slot stays empty
    EXPECT_EQ(destroyed, 1);
}
