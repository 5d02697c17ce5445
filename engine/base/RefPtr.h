#pragma once

#include <cstddef>

namespace engine {

/// A member or local that owns one reference to an engine object: it retains what it is given and
/// releases it when it lets go (reset, reassignment, destruction). Plain pointers stay the way to
/// refer to an object without owning it, so the type says who keeps an object alive.
///
/// Reassignment retains the new object before it releases the old one, so assigning the object the
/// pointer already holds (or one only the old object keeps alive) never frees it. Members of this
/// type are released in reverse declaration order when their owner is destroyed.
template <class T>
class RefPtr {
public:
    RefPtr() = default;
    /// Implicit, so `return nullptr;` and `RefPtr<T> p = nullptr;` read as they do for a raw pointer.
    RefPtr(std::nullptr_t) {}
    /// Takes a reference of its own to `object` (null holds nothing).
    explicit RefPtr(T* object) : object_(object) {
        if (object_) object_->retain();
    }
    RefPtr(const RefPtr& other) : RefPtr(other.object_) {}
    /// Takes over the other's reference; the other is left empty.
    RefPtr(RefPtr&& other) noexcept : object_(other.object_) { other.object_ = nullptr; }
    /// Takes over a reference the caller already holds (the one `new` gives) instead of adding one.
    static RefPtr adopt(T* object) {
        RefPtr adopted;
        adopted.object_ = object;
        return adopted;
    }
    ~RefPtr() {
        if (object_) object_->release();
    }

    RefPtr& operator=(T* object) {
        replace(object);
        return *this;
    }
    RefPtr& operator=(std::nullptr_t) {
        reset();
        return *this;
    }
    RefPtr& operator=(const RefPtr& other) {
        replace(other.object_);
        return *this;
    }
    RefPtr& operator=(RefPtr&& other) noexcept {
        if (this != &other) {
            T* old = object_;
            object_ = other.object_;
            other.object_ = nullptr;
            if (old) old->release();
        }
        return *this;
    }

    /// Releases the object (if any) and holds nothing.
    void reset() { replace(nullptr); }

    /// The object, still owned by this pointer: retain it to keep it beyond this pointer's hold.
    T* get() const { return object_; }
    T* operator->() const { return object_; }
    T& operator*() const { return *object_; }
    explicit operator bool() const { return object_ != nullptr; }

    friend bool operator==(const RefPtr& a, const RefPtr& b) { return a.object_ == b.object_; }
    friend bool operator!=(const RefPtr& a, const RefPtr& b) { return a.object_ != b.object_; }
    friend bool operator==(const RefPtr& a, const T* b) { return a.object_ == b; }
    friend bool operator!=(const RefPtr& a, const T* b) { return a.object_ != b; }
    friend bool operator==(const T* a, const RefPtr& b) { return a == b.object_; }
    friend bool operator!=(const T* a, const RefPtr& b) { return a != b.object_; }
    friend bool operator==(const RefPtr& a, std::nullptr_t) { return a.object_ == nullptr; }
    friend bool operator!=(const RefPtr& a, std::nullptr_t) { return a.object_ != nullptr; }
    friend bool operator==(std::nullptr_t, const RefPtr& b) { return b.object_ == nullptr; }
    friend bool operator!=(std::nullptr_t, const RefPtr& b) { return b.object_ != nullptr; }

private:
    // The old object is released only after the pointer holds the new one, so an old object whose
    // destruction looks back at this pointer never sees itself.
    void replace(T* object) {
        if (object) object->retain();
        T* old = object_;
        object_ = object;
        if (old) old->release();
    }

    T* object_ = nullptr;
};

}  // namespace engine
