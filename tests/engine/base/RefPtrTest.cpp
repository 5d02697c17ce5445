/*
 * Pins down which references RefPtr takes and gives back, by running its constructors,
 * assignments, reset and comparisons on Counted objects and reading their counts from outside. An
 * object starts with one reference. The fixture keeps that one for objects from make(), so they
 * outlive the pointers under test until TearDown; an object handed straight to Ptr::adopt belongs
 * to the pointer and dies with it. Destructors append to the shared `freed` log, so tests can
 * check the order of deaths as well as the fact. The static_asserts cover what must not convert
 * implicitly.
 */
#include "engine/base/RefPtr.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/base/Ref.h"

using engine::RefPtr;

namespace {

/// Writes its name into a shared log when it is freed, and can hold another object, so a test sees
/// which object went when.
class Counted : public engine::Ref {
public:
    Counted(std::string name, std::vector<std::string>* freed) : name_(std::move(name)), freed_(freed) {}
    ~Counted() override {
        // Copies the raw pointer out and takes no reference. Only `watched` is tested, so
        // `seenInWatched` must be set along with it.
        if (watched) *seenInWatched = watched->get();
        // The destructor's body runs before the members are destroyed, so this name is logged
        // before `held` lets go: a parent comes before its child in the log.
        freed_->push_back(name_);
    }

    RefPtr<Counted> held;
    /// When set, the destructor writes what `watched` holds at that moment to `seenInWatched`.
    const RefPtr<Counted>* watched = nullptr;
    Counted** seenInWatched = nullptr;

private:
    std::string name_;
    // Not owned; the vector must outlive the object, since the destructor writes to it.
    std::vector<std::string>* freed_;
};

using Ptr = RefPtr<Counted>;

class RefPtrTest : public ::testing::Test {
protected:
    /// A new object; the test holds its one reference until TearDown.
    Counted* make(const std::string& name) {
        auto* object = new Counted(name, &freed);
        owned.push_back(object);
        return object;
    }
    // Runs before the fixture's members are destroyed, so the destructors it sets off still have
    // `freed` to write to.
    void TearDown() override {
        for (Counted* object : owned) object->release();
    }

    std::vector<std::string> freed;
    std::vector<Counted*> owned;
};

}  // namespace

// is_convertible looks at implicit conversion only, so `Ptr p(a)` still compiles while passing a
// raw pointer where a Ptr is expected does not.
static_assert(!std::is_convertible_v<Counted*, Ptr>, "taking a reference must be written out");
// Conditions such as `p || q` still work, because the language applies an explicit bool conversion
// there.
static_assert(!std::is_convertible_v<Ptr, bool>, "the null test is explicit");
static_assert(!std::is_convertible_v<Ptr, Counted*>, "handing out the object must be written out (get)");
// When it grows, std::vector copies elements whose move might throw, if they can be copied. Here
// that would mean a needless retain and release for each element.
static_assert(std::is_nothrow_move_constructible_v<Ptr>, "vectors of them must move, not copy, when they grow");

TEST_F(RefPtrTest, EachOperationTakesAndGivesBackExactlyItsReferences) {
    struct Row {
        const char* operation;
        // Runs the operation on `a` and `b` (each with the test's one reference) and returns their
        // reference counts while the pointers it made still live.
        std::function<std::pair<unsigned, unsigned>(Counted* a, Counted* b)> run;
        // Expected counts include the test's own reference, so 1 means that no pointer holds the
        // object and 2 means that one does.
        unsigned aWhileHeld;
        unsigned bWhileHeld;
    };
    // Called in the return statement of each operation: the result is built before the local
    // pointers are destroyed, so it shows the counts while they still hold.
    const auto counts = [](Counted* a, Counted* b) {
        return std::make_pair(a->getReferenceCount(), b->getReferenceCount());
    };
    const Row rows[] = {
        {"empty and null",
         [&](Counted* a, Counted* b) {
             Ptr p;
             Ptr q = nullptr;
             // The cast gives the null the type Counted*, so this goes through construction from a
             // raw pointer and not from nullptr as the line above does.
             Ptr r(static_cast<Counted*>(nullptr));
             EXPECT_FALSE(p || q || r);
             return counts(a, b);
         },
         1, 1},
        {"constructed from a raw pointer",
         [&](Counted* a, Counted* b) {
             Ptr p(a);
             return counts(a, b);
         },
         2, 1},
        {"copied",
         [&](Counted* a, Counted* b) {
             Ptr p(a);
             // One reference for the test, one for `p` and one for `q` make 3.
             Ptr q(p);
             return counts(a, b);
         },
         3, 1},
        {"moved",
         [&](Counted* a, Counted* b) {
             Ptr p(a);
             Ptr q(std::move(p));
             EXPECT_EQ(p.get(), nullptr) << "the source is left empty";
             EXPECT_EQ(q.get(), a);
             return counts(a, b);
         },
         2, 1},
        {"adopting a reference already held",
         [&](Counted* a, Counted* b) {
             // Raises the count from 1 to 2, and adopt takes over that second reference without
             // adding a third. Without the retain, `p` would give back the test's own reference
             // and free `a` before TearDown releases it.
             a->retain();
             Ptr p = Ptr::adopt(a);
             return counts(a, b);
         },
         2, 1},
        {"raw assigned into an empty one",
         [&](Counted* a, Counted* b) {
             Ptr p;
             p = a;
             return counts(a, b);
         },
         2, 1},
        {"raw assigned over another",
         [&](Counted* a, Counted* b) {
             Ptr p(a);
             p = b;
             return counts(a, b);
         },
         1, 2},
        {"copy-assigned over another",
         [&](Counted* a, Counted* b) {
             Ptr p(a);
             Ptr q(b);
             // `b` stood at 2 through `q` and falls back to 1, while `a` rises from 2 to 3.
             q = p;
             return counts(a, b);
         },
         3, 1},
        {"move-assigned over another",
         [&](Counted* a, Counted* b) {
             Ptr p(a);
             Ptr q(b);
             // The reference on `a` changes hands, so its count stays at 2; the one `q` had on `b`
             // is given back.
             q = std::move(p);
             EXPECT_EQ(p.get(), nullptr) << "the source is left empty";
             return counts(a, b);
         },
         2, 1},
        {"reset",
         [&](Counted* a, Counted* b) {
             Ptr p(a);
             p.reset();
             EXPECT_EQ(p.get(), nullptr);
             return counts(a, b);
         },
         1, 1},
        {"assigned null",
         [&](Counted* a, Counted* b) {
             Ptr p(a);
             p = nullptr;
             EXPECT_EQ(p.get(), nullptr);
             return counts(a, b);
         },
         1, 1},
        {"assigned its own object",
         [&](Counted* a, Counted* b) {
             Ptr p(a);
             p = a;
             return counts(a, b);
         },
         2, 1},
        {"copy-assigned to itself",
         [&](Counted* a, Counted* b) {
             Ptr p(a);
             // The alias puts the same pointer on both sides without a literal `p = p`, which some
             // compilers warn about.
             Ptr& same = p;
             p = same;
             return counts(a, b);
         },
         2, 1},
        {"move-assigned to itself",
         [&](Counted* a, Counted* b) {
             Ptr p(a);
             Ptr& same = p;
             // A move that emptied its source without regard to aliasing would leave `p` null
             // here; it must keep `a` and the count of 2.
             p = std::move(same);
             EXPECT_EQ(p.get(), a);
             return counts(a, b);
         },
         2, 1},
        {"held ten times in a growing vector",
         [&](Counted* a, Counted* b) {
             std::vector<Ptr> held;
             // No capacity is reserved, so the elements are relocated as the vector grows. Ten
             // pointers and the test's reference must still make 11; a relocation that lost or
             // doubled a reference would change that.
             for (int i = 0; i < 10; ++i) held.emplace_back(a);
             return counts(a, b);
         },
         11, 1},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.operation);
        // Each row gets a fresh pair. The pairs of earlier rows stay alive in `owned`, so `freed`
        // must remain empty through the whole loop.
        Counted* a = make("a");
        Counted* b = make("b");
        // `held` is a snapshot from inside the operation. Once run returns, its pointers are gone,
        // so the counts read from `a` and `b` below are those left afterwards.
        const std::pair<unsigned, unsigned> held = row.run(a, b);
        EXPECT_EQ(held.first, row.aWhileHeld);
        EXPECT_EQ(held.second, row.bWhileHeld);
        EXPECT_EQ(a->getReferenceCount(), 1u) << "every reference taken is given back";
        EXPECT_EQ(b->getReferenceCount(), 1u) << "every reference taken is given back";
        EXPECT_TRUE(freed.empty()) << "no reference is given back twice";
    }
}

// Unlike the self-assignment rows above, no reference of the test's own keeps the object alive: an
// assignment that released before it retained would free it.
TEST_F(RefPtrTest, AssigningTheObjectItHoldsKeepsItWhenThatIsTheLastReference) {
    struct Row {
        const char* assignment;
        std::function<void(Ptr& p)> assign;
    };
    const Row rows[] = {
        {"raw", [](Ptr& p) { p = p.get(); }},
        {"copy",
         [](Ptr& p) {
             Ptr& same = p;
             p = same;
         }},
        {"move",
         [](Ptr& p) {
             Ptr& same = p;
             p = std::move(same);
         }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.assignment);
        // The reset at the end of the previous row logged a name, which must not count against
        // this one.
        freed.clear();
        Ptr p = Ptr::adopt(new Counted("only", &freed));
        row.assign(p);
        ASSERT_TRUE(p);
        EXPECT_EQ(p->getReferenceCount(), 1u);
        EXPECT_TRUE(freed.empty());
        p.reset();
        EXPECT_EQ(freed, std::vector<std::string>{"only"}) << "the pointer held the last reference";
    }
}

TEST_F(RefPtrTest, ReassignmentTakesTheNewObjectBeforeTheOldOneGoes) {
    // `child` lives only through `parent`: releasing the parent first would free it.
    Ptr p = Ptr::adopt(new Counted("parent", &freed));
    p->held = Ptr::adopt(new Counted("child", &freed));
    // `child` has one reference, held by `parent`. The assignment raises it to 2, then releases
    // `parent`, whose `held` gives one back, leaving the 1 expected below.
    p = p->held.get();
    EXPECT_EQ(freed, std::vector<std::string>{"parent"});
    ASSERT_TRUE(p);
    EXPECT_EQ(p->getReferenceCount(), 1u);
    p.reset();
    EXPECT_EQ(freed, (std::vector<std::string>{"parent", "child"}));
}

TEST_F(RefPtrTest, AnOldObjectGoingAwaySeesThePointerAlreadyHoldingWhatReplacesIt) {
    struct Row {
        const char* operation;
        std::function<void(Ptr& p, Counted* successor)> replace;
        // True when the dying object must find its successor in the pointer, false when it must
        // find null.
        bool seesSuccessor;
    };
    const Row rows[] = {
        {"raw assignment", [](Ptr& p, Counted* successor) { p = successor; }, true},
        {"copy assignment",
         [](Ptr& p, Counted* successor) {
             const Ptr other(successor);
             p = other;
         },
         true},
        {"move assignment",
         [](Ptr& p, Counted* successor) {
             Ptr other(successor);
             p = std::move(other);
         },
         true},
        {"reset", [](Ptr& p, Counted*) { p.reset(); }, false},
        {"null assignment", [](Ptr& p, Counted*) { p = nullptr; }, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.operation);
        freed.clear();
        Counted* successor = make("successor");
        Counted* seen = nullptr;
        Ptr p = Ptr::adopt(new Counted("old", &freed));
        // The object watches the very pointer that holds it, so its destructor reports what that
        // pointer contains partway through the operation.
        p->watched = &p;
        p->seenInWatched = &seen;
        // Starts as the old object, which is neither expected answer, so a destructor that wrote
        // nothing, or still saw the old object, fails the check.
        seen = p.get();
        row.replace(p, successor);
        EXPECT_EQ(freed, std::vector<std::string>{"old"});
        EXPECT_EQ(seen, row.seesSuccessor ? successor : nullptr);
    }
}

TEST_F(RefPtrTest, MembersAreReleasedInReverseDeclarationOrder) {
    // The language destroys members last to first; the test shows that each pointer releases its
    // object at that moment, so owners can rely on declaration order.
    struct Owner {
        Ptr first;
        Ptr second;
        Ptr third;
    };
    {
        Owner owner;
        owner.first = Ptr::adopt(new Counted("first", &freed));
        owner.second = Ptr::adopt(new Counted("second", &freed));
        owner.third = Ptr::adopt(new Counted("third", &freed));
        EXPECT_TRUE(freed.empty());
    }
    EXPECT_EQ(freed, (std::vector<std::string>{"third", "second", "first"}));
}

TEST_F(RefPtrTest, ComparesWithRawPointersAndNullAndReachesItsObject) {
    Counted* a = make("a");
    Counted* b = make("b");
    const Ptr p(a);
    const Ptr empty;
    EXPECT_TRUE(p == a);
    EXPECT_TRUE(a == p);
    EXPECT_TRUE(p != b);
    EXPECT_TRUE(b != p);
    EXPECT_FALSE(p == b);
    // The temporary takes a third reference and gives it back at the end of the statement, which
    // is why the count read further down is 2.
    EXPECT_TRUE(p == Ptr(a));
    EXPECT_TRUE(p != empty);
    EXPECT_TRUE(empty == nullptr);
    EXPECT_TRUE(nullptr == empty);
    EXPECT_TRUE(p != nullptr);
    EXPECT_FALSE(p == nullptr);
    EXPECT_TRUE(static_cast<bool>(p));
    EXPECT_FALSE(static_cast<bool>(empty));
    EXPECT_EQ(p.get(), a);
    EXPECT_EQ(empty.get(), nullptr);
    EXPECT_EQ(p->getReferenceCount(), 2u);
    EXPECT_EQ(&*p, a);
}
