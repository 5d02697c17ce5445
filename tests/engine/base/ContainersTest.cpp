/*
 * Checks what the containers do with references, order and typed lookups. The objects under test
 * count their own destruction or inspect the array as they die, so a reference dropped too early
 * or kept too long shows at a definite line. An object made with new starts with one reference
 * that the test owns and must release, while a container from create() is left to the autorelease
 * pool. Where a test needs the container itself to die, it opens a pool scope and checks the
 * counter after the scope closes.
 */
#include <string>
#include <vector>

#include "EngineTest.h"
#include "engine/base/Array.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/base/Dictionary.h"
#include "engine/base/Number.h"
#include "engine/base/String.h"

using namespace engine;

namespace {

/// Counts its destruction, so a test sees exactly when a container gave its last reference back.
class Tracked : public Ref {
public:
    // The counter is borrowed, so it has to outlive every Tracked that points to it, including
    // those still held by a pooled container.
    explicit Tracked(int* destroyed) : destroyed_(destroyed) {}
    ~Tracked() override { ++*destroyed_; }

private:
    int* destroyed_;
};

/// Looks at the array that held it while it dies: the array must already be consistent.
class ChecksArrayWhileDying : public Ref {
public:
    // Keeps a plain pointer to the array and does not retain it; a reference back would form a
    // cycle and neither would die.
    ChecksArrayWhileDying(const Array* array, size_t* seenCount) : array_(array), seenCount_(seenCount) {}
    // Runs inside the array's own removal call, so both the count and the iteration see the state
    // the array has at the moment of release.
    ~ChecksArrayWhileDying() override {
        *seenCount_ = array_->count();
        for (Ref* element : *array_) EXPECT_NE(element, this);
    }

private:
    const Array* array_;
    size_t* seenCount_;
};

}  // namespace

using ArrayTest = EngineTest;

TEST_F(ArrayTest, KeepsOrderAndRetainsItsElements) {
    int destroyed = 0;
    auto* a = new Tracked(&destroyed);
    auto* b = new Tracked(&destroyed);
    auto* c = new Tracked(&destroyed);
    Array* array = Array::create();
    array->addObject(a);
    array->addObject(c);
    // Inserting at 1 pushes c from index 1 to index 2, which gives a, b, c although b was added
    // last.
    array->insertObject(b, 1);
    // One reference is the test's own from new, the other the array's.
    EXPECT_EQ(a->getReferenceCount(), 2u);

    std::vector<Ref*> seen(array->begin(), array->end());
    EXPECT_EQ(seen, (std::vector<Ref*>{a, b, c}));
    EXPECT_EQ(array->count(), 3u);
    EXPECT_EQ(array->objectAtIndex(1), b);
    EXPECT_EQ(array->lastObject(), c);
    EXPECT_EQ(array->indexOfObject(c), 2u);
    EXPECT_TRUE(array->containsObject(a));

    // From here the array is the only owner, so each removal below must destroy its element at
    // once.
    a->release();
    b->release();
    c->release();
    EXPECT_EQ(destroyed, 0);

    array->removeObjectAtIndex(0);  // a
    EXPECT_EQ(destroyed, 1);
    EXPECT_FALSE(array->containsObject(a));
    EXPECT_EQ(array->indexOfObject(a), Array::kNotFound);
    EXPECT_EQ(array->objectAtIndex(0), b);

    array->removeObject(c);
    EXPECT_EQ(destroyed, 2);
    EXPECT_EQ(array->lastObject(), b);
    array->removeAllObjects();
    EXPECT_EQ(destroyed, 3);
    EXPECT_EQ(array->count(), 0u);
    // An empty array answers lastObject() with null, whereas objectAtIndex() asserts on a bad
    // index.
    EXPECT_EQ(array->lastObject(), nullptr);
}

TEST_F(ArrayTest, RemoveObjectTakesTheFirstOccurrenceAndIgnoresStrangers) {
    int destroyed = 0;
    AutoreleasePool::Scope scope;  // the array goes before `destroyed` does
    auto* twice = new Tracked(&destroyed);
    auto* stranger = new Tracked(&destroyed);
    Array* array = Array::create({twice, String::create("middle"), twice});
    // The array retains once per occurrence: one reference from new plus two from the array make
    // 3.
    EXPECT_EQ(twice->getReferenceCount(), 3u);
    array->removeObject(stranger);
    EXPECT_EQ(array->count(), 3u);
    // Of twice, middle, twice only the first entry goes. That leaves middle, twice, so the
    // remaining occurrence is at index 1 and one reference has been given back.
    array->removeObject(twice);
    EXPECT_EQ(array->count(), 2u);
    EXPECT_EQ(array->indexOfObject(twice), 1u);
    EXPECT_EQ(twice->getReferenceCount(), 2u);
    twice->release();
    stranger->release();
}

TEST_F(ArrayTest, ReplaceReleasesTheOldElement) {
    int destroyed = 0;
    auto* old = new Tracked(&destroyed);
    Array* array = Array::create({old});
    // Leaves the array as sole owner, so the replacement has to destroy the old element
    // immediately.
    old->release();
    array->replaceObjectAtIndex(0, String::create("new"));
    EXPECT_EQ(destroyed, 1);
    EXPECT_EQ(array->count(), 1u);
}

TEST_F(ArrayTest, DestroyingTheArrayReleasesEverything) {
    int destroyed = 0;
    {
        // The array belongs to this pool; closing the scope destroys it, and with it the last
        // reference to each element.
        AutoreleasePool::Scope scope;
        Array* array = Array::create();
        for (int i = 0; i < 3; ++i) {
            auto* element = new Tracked(&destroyed);
            array->addObject(element);
            element->release();
        }
        EXPECT_EQ(destroyed, 0);
    }
    EXPECT_EQ(destroyed, 3);
}

TEST_F(ArrayTest, AnElementIsOutOfTheArrayBeforeItIsReleased) {
    Array* array = Array::create();
    // A starting value that the destructor cannot produce here, so a destructor that did not run
    // would show as 99.
    size_t seenCount = 99;
    auto* element = new ChecksArrayWhileDying(array, &seenCount);
    array->addObject(String::create("stays"));
    array->addObject(element);
    // The array now holds the last reference, so the removal runs the destructor. With "stays"
    // left behind it must read 1; a reading of 2 would mean the dying element was still in the
    // array.
    element->release();
    array->removeObjectAtIndex(1);
    EXPECT_EQ(seenCount, 1u);
}

#if !defined(NDEBUG) && GTEST_HAS_DEATH_TEST
TEST_F(ArrayTest, OutOfRangeIndexAsserts) {
    // The threadsafe style starts the test binary afresh for each death test and does not just
    // fork, which matters if other threads are running.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // With one element, index 1 is the first invalid one, which catches a bounds check that is off
    // by one.
    Array* array = Array::create({String::create("only")});
    EXPECT_DEATH(array->objectAtIndex(1), "index out of range");
    EXPECT_DEATH(array->removeObjectAtIndex(5), "index out of range");
}
#endif

using DictionaryTest = EngineTest;

TEST_F(DictionaryTest, SetObjectRetainsAndReplacingReleasesTheOldValue) {
    int destroyed = 0;
    auto* first = new Tracked(&destroyed);
    auto* second = new Tracked(&destroyed);
    Dictionary* dictionary = Dictionary::create();
    dictionary->setObject(first, "k");
    EXPECT_EQ(first->getReferenceCount(), 2u);
    // The dictionary now holds the only reference, so replacing the value under "k" must destroy
    // `first`.
    first->release();
    EXPECT_EQ(dictionary->objectForKey("k"), first);

    dictionary->setObject(second, "k");
    EXPECT_EQ(destroyed, 1);
    EXPECT_EQ(dictionary->objectForKey("k"), second);
    EXPECT_EQ(dictionary->count(), 1u);

    // Setting the value it already holds must not free it on the way.
    dictionary->setObject(second, "k");
    EXPECT_EQ(destroyed, 1);
    // One reference is the test's and one the dictionary's, so setting the same value again has
    // changed nothing.
    EXPECT_EQ(second->getReferenceCount(), 2u);

    second->release();
    dictionary->removeObjectForKey("k");
    EXPECT_EQ(destroyed, 2);
    EXPECT_EQ(dictionary->objectForKey("k"), nullptr);
    dictionary->removeObjectForKey("k");  // missing: nothing happens
    EXPECT_EQ(dictionary->count(), 0u);
}

TEST_F(DictionaryTest, DestroyingTheDictionaryReleasesItsValues) {
    int destroyed = 0;
    {
        AutoreleasePool::Scope scope;
        Dictionary* dictionary = Dictionary::create();
        auto* value = new Tracked(&destroyed);
        dictionary->setObject(value, "a");
        // The same value under two keys is retained twice. Removing "a" gives back one reference
        // and "b" still keeps the value alive until the dictionary goes, and then it is destroyed
        // once, not twice.
        dictionary->setObject(value, "b");
        value->release();
        dictionary->removeObjectForKey("a");
        EXPECT_EQ(destroyed, 0);
    }
    EXPECT_EQ(destroyed, 1);
}

TEST_F(DictionaryTest, KeysAreInSortedOrder) {
    Dictionary* dictionary = Dictionary::create();
    for (const char* key : {"zeta", "Alpha", "alpha", "beta", "", "a b"})
        dictionary->setObject(String::create(key), key);
    // Keys compare by character code: the empty key comes first, capital A precedes small a, and
    // the space in "a b" sorts before the l of "alpha".
    const std::vector<std::string> expected = {"", "Alpha", "a b", "alpha", "beta", "zeta"};
    EXPECT_EQ(dictionary->keys(), expected);
    // keys(), allKeys() and iteration are three views of the same order; allKeys() wraps each key
    // in a String object.
    Array* keys = dictionary->allKeys();
    ASSERT_EQ(keys->count(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(static_cast<String*>(keys->objectAtIndex(i))->getString(), expected[i]);
    }
    std::vector<std::string> iterated;
    for (const auto& entry : *dictionary) iterated.push_back(entry.first);
    EXPECT_EQ(iterated, expected);
}

TEST_F(DictionaryTest, ValueForKeyIsNeverNull) {
    Dictionary* dictionary = Dictionary::create();
    String* stored = String::create("12.5");
    dictionary->setObject(stored, "text");
    dictionary->setObject(Integer::create(-4), "integer");
    dictionary->setObject(Double::create(0.1), "double");
    dictionary->setObject(Float::create(2.75f), "float");
    dictionary->setObject(Bool::create(true), "bool");
    dictionary->setObject(Dictionary::create(), "dict");
    dictionary->setObject(Array::create(), "array");

    struct Row {
        const char* key;
        const char* text;
    };
    // Numbers come back in short form, "0.1" without trailing digits, and true becomes "1".
    // Containers and missing keys give an empty String, so callers can chain a conversion without
    // a null check.
    const Row rows[] = {
        {"text", "12.5"}, {"integer", "-4"}, {"double", "0.1"}, {"float", "2.75"},
        {"bool", "1"},    {"dict", ""},      {"array", ""},     {"missing", ""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.key);
        String* value = dictionary->valueForKey(row.key);
        ASSERT_NE(value, nullptr);
        EXPECT_EQ(value->getString(), row.text);
    }
    // A value that is already a String is returned as the same object, not as a copy.
    EXPECT_EQ(dictionary->valueForKey("text"), stored);
    EXPECT_EQ(dictionary->valueForKey("integer")->intValue(), -4);
    EXPECT_EQ(dictionary->valueForKey("float")->floatValue(), 2.75f);
    EXPECT_TRUE(dictionary->valueForKey("bool")->boolValue());
}

TEST_F(DictionaryTest, TypedGettersConvertOrFallBackToTheDefault) {
    Dictionary* dictionary = Dictionary::create();
    dictionary->setObject(String::create(" 7.9px"), "text");
    dictionary->setObject(Integer::create(3), "integer");
    dictionary->setObject(Double::create(-2.5), "double");
    dictionary->setObject(Bool::create(false), "bool");
    Dictionary* inner = Dictionary::create();
    dictionary->setObject(inner, "dict");
    Array* list = Array::create();
    dictionary->setObject(list, "array");

    // Leading space is skipped and parsing stops at the p, so " 7.9px" reads as 7.9 and as the
    // integer 7. Doubles are cut toward zero as well: -2.5 gives -2, not -3.
    EXPECT_EQ(dictionary->intForKey("text", 99), 7);
    EXPECT_EQ(dictionary->floatForKey("text", 99.0f), 7.9f);
    EXPECT_EQ(dictionary->doubleForKey("integer"), 3.0);
    EXPECT_EQ(dictionary->intForKey("double"), -2);
    EXPECT_EQ(dictionary->stringForKey("double"), "-2.5");
    EXPECT_EQ(dictionary->stringForKey("text"), " 7.9px");
    // The default is the opposite of the stored value, so this fails if the default wins over a
    // value that is present.
    EXPECT_FALSE(dictionary->boolForKey("bool", true));
    EXPECT_TRUE(dictionary->boolForKey("integer"));

    // Defaults apply to a missing key and also to a container, which has no scalar form.
    EXPECT_EQ(dictionary->intForKey("missing", 42), 42);
    EXPECT_EQ(dictionary->floatForKey("dict", 1.5f), 1.5f);
    EXPECT_EQ(dictionary->stringForKey("array", "fallback"), "fallback");
    EXPECT_TRUE(dictionary->boolForKey("missing", true));

    // The container getters do not convert: they return the stored object itself, or null if the
    // value has another type.
    EXPECT_EQ(dictionary->dictionaryForKey("dict"), inner);
    EXPECT_EQ(dictionary->dictionaryForKey("array"), nullptr);
    EXPECT_EQ(dictionary->arrayForKey("array"), list);
    EXPECT_EQ(dictionary->arrayForKey("text"), nullptr);
}
