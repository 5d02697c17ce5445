#pragma once

#include <new>
#include <utility>

namespace engine {

/// Intrusively reference-counted base of every engine object. A new object holds one reference,
/// owned by whoever created it; `autorelease` hands that reference to the current pool, which gives
/// it back at the end of the frame.
class Ref {
public:
    Ref(const Ref&) = delete;
    Ref& operator=(const Ref&) = delete;
    virtual ~Ref();

    void retain();
    /// Gives one reference back; the object is deleted when the last one goes.
    void release();
    /// Hands one reference to the current autorelease pool and returns this object.
    Ref* autorelease();
    unsigned getReferenceCount() const { return referenceCount_; }

protected:
    Ref() = default;

private:
    unsigned referenceCount_ = 1;
};

/// The game's `create` idiom: construct, run `init(args...)`, hand the object to the pool.
/// Returns null (and frees the object) when `init` fails.
template <class T, class... Args>
T* createAutoreleased(Args&&... initArgs) {
    T* object = new (std::nothrow) T();
    if (object && object->init(std::forward<Args>(initArgs)...)) {
        object->autorelease();
        return object;
    }
    delete object;
    return nullptr;
}

/// Releases what `slot` holds and clears it (for a reference held by hand; members hold theirs in a RefPtr).
template <class T>
void releaseAndClear(T*& slot) {
    if (slot) slot->release();
    slot = nullptr;
}

}  // namespace engine
