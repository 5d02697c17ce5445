/*
 * Keeps a list of pointers in which each entry owns one reference, so an object listed twice is
 * retained twice. Adding retains the object before storing it; removing takes the pointer out
 * first and releases it last, because a release can run a destructor that reaches back into the
 * array. Null and index rules are asserts, which vanish when NDEBUG is defined.
 */
#include "engine/base/Array.h"

#include <algorithm>
#include <cassert>

namespace engine {

Array::~Array() { removeAllObjects(); }

Array* Array::create() { return createAutoreleased<Array>(); }
Array* Array::create(std::initializer_list<Ref*> objects) { return createAutoreleased<Array>(objects); }
Array* Array::createWithCapacity(size_t capacity) {
    auto* array = new Array();
    array->initWithCapacity(capacity);
    array->autorelease();
    return array;
}

bool Array::init() { return true; }

bool Array::init(std::initializer_list<Ref*> objects) {
    for (Ref* object : objects) addObject(object);
    return true;
}

// Only reserves room; count() stays as it was.
bool Array::initWithCapacity(size_t capacity) {
    objects_.reserve(capacity);
    return true;
}

Ref* Array::objectAtIndex(size_t index) const {
    assert(index < objects_.size() && "Array::objectAtIndex: index out of range; check count() first");
    return objects_[index];
}

// Compares addresses, not contents, in a linear search.
size_t Array::indexOfObject(const Ref* object) const {
    const auto found = std::find(objects_.begin(), objects_.end(), object);
    return found == objects_.end() ? kNotFound : static_cast<size_t>(found - objects_.begin());
}

void Array::addObject(Ref* object) {
    assert(object && "Array::addObject: an array cannot hold null");
    object->retain();
    objects_.push_back(object);
}

void Array::insertObject(Ref* object, size_t index) {
    assert(object && "Array::insertObject: an array cannot hold null");
    assert(index <= objects_.size() && "Array::insertObject: index past the end; use at most count()");
    object->retain();
    objects_.insert(objects_.begin() + static_cast<std::ptrdiff_t>(index), object);
}

void Array::replaceObjectAtIndex(size_t index, Ref* object) {
    assert(object && "Array::replaceObjectAtIndex: an array cannot hold null");
    assert(index < objects_.size() && "Array::replaceObjectAtIndex: index out of range; check count() first");
    // Retaining first matters when `object` is already the one at `index`: releasing first could
    // destroy it while it is being put back.
    object->retain();
    Ref* old = objects_[index];
    objects_[index] = object;
    old->release();
}

void Array::removeObjectAtIndex(size_t index) {
    assert(index < objects_.size() && "Array::removeObjectAtIndex: index out of range; check count() first");
    Ref* old = objects_[index];
    // Later objects move down by one, so a forward loop that removes by index must not advance
    // after a removal.
    objects_.erase(objects_.begin() + static_cast<std::ptrdiff_t>(index));
    old->release();
}

void Array::removeObject(const Ref* object) {
    const size_t index = indexOfObject(object);
    if (index != kNotFound) removeObjectAtIndex(index);
}

void Array::removeAllObjects() {
    // The array is already empty while the objects are released, so anything a destructor adds
    // goes into the new list and remains after this call. Reserved capacity leaves with the old
    // list.
    std::vector<Ref*> leaving;
    leaving.swap(objects_);
    for (Ref* object : leaving) object->release();
}

}  // namespace engine
