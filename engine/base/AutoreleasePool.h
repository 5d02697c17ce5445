#pragma once

#include <cstddef>
#include <vector>

namespace engine {

class Ref;

/// Holds one reference of every autoreleased object until it is drained, once per frame by the
/// director. Pools nest: a pool pushed with `AutoreleasePool::Scope` catches objects autoreleased
/// while it lives (tests and tools use this to free everything at a known point).
class AutoreleasePool {
public:
    /// The innermost pool; a process-wide one always exists.
    static AutoreleasePool& current();

    void addObject(Ref* object);
    /// Releases every held reference. Objects autoreleased while draining stay for the next drain.
    void drain();
    std::size_t size() const { return objects_.size(); }
    bool contains(const Ref* object) const;

    /// Pushes a new pool for its lifetime and drains it on destruction.
    class Scope {
    public:
        Scope();
        ~Scope();
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;
        AutoreleasePool& pool() { return *pool_; }

    private:
        AutoreleasePool* pool_;
    };

    AutoreleasePool() = default;
    ~AutoreleasePool();
    AutoreleasePool(const AutoreleasePool&) = delete;
    AutoreleasePool& operator=(const AutoreleasePool&) = delete;

private:
    std::vector<Ref*> objects_;
};

}  // namespace engine
