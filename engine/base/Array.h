#pragma once

#include <cstddef>
#include <initializer_list>
#include <vector>

#include "engine/base/Ref.h"

namespace engine {

/// An ordered list of retained objects. Null elements are not allowed. An object leaves (and is
/// released) only after it is out of the list, so its destructor sees a consistent array.
class Array : public Ref {
public:
    using const_iterator = std::vector<Ref*>::const_iterator;
    static constexpr size_t kNotFound = static_cast<size_t>(-1);

    Array() = default;
    ~Array() override;

    static Array* create();
    /// Retains each of `objects`, in order.
    static Array* create(std::initializer_list<Ref*> objects);
    static Array* createWithCapacity(size_t capacity);
    bool init();
    bool init(std::initializer_list<Ref*> objects);
    bool initWithCapacity(size_t capacity);

    size_t count() const { return objects_.size(); }
    bool empty() const { return objects_.empty(); }
    /// Asserts that `index` < count().
    Ref* objectAtIndex(size_t index) const;
    /// The last object, or null when empty.
    Ref* lastObject() const { return objects_.empty() ? nullptr : objects_.back(); }
    /// The index of the first occurrence of `object`, or kNotFound.
    size_t indexOfObject(const Ref* object) const;
    bool containsObject(const Ref* object) const { return indexOfObject(object) != kNotFound; }

    /// Retains and appends `object` (not null).
    void addObject(Ref* object);
    /// Retains and inserts `object` before `index`; `index` == count() appends.
    void insertObject(Ref* object, size_t index);
    /// Puts `object` at `index` (< count()) and releases the one that was there.
    void replaceObjectAtIndex(size_t index, Ref* object);
    /// Removes and releases the object at `index` (< count()).
    void removeObjectAtIndex(size_t index);
    /// Removes and releases the first occurrence of `object`; nothing happens if it is not here.
    void removeObject(const Ref* object);
    void removeAllObjects();

    const_iterator begin() const { return objects_.begin(); }
    const_iterator end() const { return objects_.end(); }

private:
    std::vector<Ref*> objects_;
};

}  // namespace engine
