#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace engine {

class Ref;

/// Posted by the engine when the application returns to the foreground with a new GL context.
inline constexpr const char* kEventComeToForeground = "event_come_to_foreground";

/// Named notifications on the main thread. Observers are (target, name) pairs; targets are not
/// retained, so an object removes its observers (removeAllObservers(this)) before it goes.
class NotificationCenter {
public:
    /// Called with the object given to postNotification (may be null).
    using Callback = std::function<void(Ref* object)>;

    static NotificationCenter* getInstance();

    /// Registers `callback` for `name` under `target` (not null). If `target` already observes
    /// `name`, nothing changes (the first callback stays).
    void addObserver(Ref* target, Callback callback, const std::string& name);
    /// Member-function form: `addObserver(this, &Hud::onForeground, kEventComeToForeground)`.
    template <class T>
    void addObserver(T* target, void (T::*method)(Ref*), const std::string& name) {
        addObserver(
            target, [target, method](Ref* object) { (target->*method)(object); }, name);
    }
    void removeObserver(const Ref* target, const std::string& name);
    /// Removes every observer of `target`; returns how many there were.
    size_t removeAllObservers(const Ref* target);
    /// Drops every observer (tests, shutdown).
    void clear();

    bool hasObserver(const Ref* target, const std::string& name) const;
    size_t observerCount() const { return observers_.size(); }

    /// Calls the observers of `name` in the order they were added. Observers added during the post
    /// are not called by it; observers removed during the post (by a callback) are not called after
    /// their removal. `object` is retained for the duration.
    void postNotification(const std::string& name, Ref* object = nullptr);

private:
    struct Observer {
        const Ref* target;
        std::string name;
        Callback callback;
        bool removed = false;
    };
    std::vector<std::shared_ptr<Observer>> observers_;
};

}  // namespace engine
