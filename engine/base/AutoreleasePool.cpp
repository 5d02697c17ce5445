#include "engine/base/AutoreleasePool.h"

#include <algorithm>
#include <cassert>

#include "engine/base/Ref.h"

namespace engine {
namespace {

std::vector<AutoreleasePool*>& poolStack() {
    static std::vector<AutoreleasePool*> stack;
    return stack;
}

}  // namespace

AutoreleasePool& AutoreleasePool::current() {
    auto& stack = poolStack();
    if (stack.empty()) {
        // The process-wide pool lives until exit; it is never destroyed so that objects released in
        // static destructors cannot reach a dead pool.
        static AutoreleasePool* processPool = new AutoreleasePool();
        stack.push_back(processPool);
    }
    return *stack.back();
}

AutoreleasePool::~AutoreleasePool() { drain(); }

void AutoreleasePool::addObject(Ref* object) {
    assert(object && "autorelease of a null object");
    objects_.push_back(object);
}

void AutoreleasePool::drain() {
    // Releasing may autorelease more objects (a destructor that builds a temporary); those land in
    // the fresh vector and wait for the next drain instead of growing the one being walked.
    std::vector<Ref*> draining;
    draining.swap(objects_);
    for (Ref* object : draining) object->release();
}

bool AutoreleasePool::contains(const Ref* object) const {
    return std::find(objects_.begin(), objects_.end(), object) != objects_.end();
}

AutoreleasePool::Scope::Scope() : pool_(new AutoreleasePool()) {
    current();  // make sure the process pool sits beneath
    poolStack().push_back(pool_);
}

AutoreleasePool::Scope::~Scope() {
    auto& stack = poolStack();
    assert(!stack.empty() && stack.back() == pool_ && "AutoreleasePool scopes must close in reverse order");
    pool_->drain();
    stack.pop_back();
    delete pool_;
}

}  // namespace engine
