/*
 * Keeps one ordered list of observers and calls those whose name matches a posted one. The list
 * and a post in progress share the observer records, so a record can leave the list while a post
 * still holds it. The removed flag carries the news between them, which is why every removal path
 * sets it before dropping the record. Targets are compared by address and not dereferenced here.
 */
#include "engine/base/NotificationCenter.h"

#include <algorithm>
#include <cassert>

#include "engine/base/Ref.h"

namespace engine {

NotificationCenter* NotificationCenter::getInstance() {
    static NotificationCenter center;
    return &center;
}

void NotificationCenter::addObserver(Ref* target, Callback callback, const std::string& name) {
    assert(target && "NotificationCenter::addObserver: pass the object that will remove the observer");
    assert(callback && "NotificationCenter::addObserver: an observer needs a callback");
    if (hasObserver(target, name)) return;
    auto observer = std::make_shared<Observer>();
    observer->target = target;
    observer->name = name;
    observer->callback = std::move(callback);
    observers_.push_back(std::move(observer));
}

void NotificationCenter::removeObserver(const Ref* target, const std::string& name) {
    // Stopping at the first match is enough because addObserver refuses a duplicate pair.
    for (auto it = observers_.begin(); it != observers_.end(); ++it) {
        if ((*it)->target == target && (*it)->name == name) {
            // A post in progress holds its own reference and checks this flag.
            (*it)->removed = true;
            observers_.erase(it);
            return;
        }
    }
}

size_t NotificationCenter::removeAllObservers(const Ref* target) {
    // The partition is stable so that the survivors keep the order in which they are notified. It
    // also leaves the matching records intact at the tail, where their flags can still be set;
    // std::remove_if would leave unspecified pointers there.
    const auto firstRemoved = std::stable_partition(
        observers_.begin(), observers_.end(), [target](const auto& observer) { return observer->target != target; });
    const size_t removedCount = static_cast<size_t>(observers_.end() - firstRemoved);
    for (auto it = firstRemoved; it != observers_.end(); ++it) (*it)->removed = true;
    observers_.erase(firstRemoved, observers_.end());
    return removedCount;
}

void NotificationCenter::clear() {
    for (auto& observer : observers_) observer->removed = true;
    observers_.clear();
}

bool NotificationCenter::hasObserver(const Ref* target, const std::string& name) const {
    return std::any_of(observers_.begin(), observers_.end(),
                       [&](const auto& observer) { return observer->target == target && observer->name == name; });
}

void NotificationCenter::postNotification(const std::string& name, Ref* object) {
    // Callbacks may add and remove observers (their own included): walk a snapshot, which also keeps
    // each callback alive while it runs, and skip the ones removed meanwhile.
    std::vector<std::shared_ptr<Observer>> receivers;
    for (const auto& observer : observers_) {
        if (observer->name == name) receivers.push_back(observer);
    }
    if (receivers.empty()) return;
    // Keeps the object alive if a callback drops the last other reference to it.
    if (object) object->retain();
    for (const auto& observer : receivers) {
        if (!observer->removed) observer->callback(object);
    }
    if (object) object->release();
}

}  // namespace engine
