#pragma once

#include <climits>
#include <functional>
#include <memory>
#include <string>
#include <unordered_set>
#include <vector>

namespace engine {

class Ref;

/// A member function called by the scheduler with the seconds since its previous call.
using SEL_SCHEDULE = void (Ref::*)(float);

/// Repeat count meaning "until unscheduled".
constexpr unsigned kRepeatForever = UINT_MAX - 1;

/// Runs per-frame updates and timed callbacks. The director calls `update` once per frame with the
/// frame time; nothing runs while the director is paused, because then it does not call it.
///
/// Order within a frame: per-frame updates by ascending priority (then in scheduling order), then
/// timers in scheduling order. Scheduling and unscheduling from inside a callback are safe: a new
/// entry first runs on the next frame, a removed one never runs again.
class Scheduler {
public:
    Scheduler();
    ~Scheduler();  // defined where the entry types are complete
    Scheduler(const Scheduler&) = delete;
    Scheduler& operator=(const Scheduler&) = delete;

    /// Advances every unpaused entry by `dt` seconds.
    void update(float dt);

    /// Per-frame update of `target`; `callback` gets the frame time. One per target: scheduling
    /// again replaces the callback and priority.
    void scheduleUpdate(Ref* target, int priority, bool paused, std::function<void(float)> callback);
    void unscheduleUpdate(Ref* target);

    /// Calls `(target->*selector)(elapsed)` first after `delay` seconds (or after `interval` when
    /// delay is 0), then every `interval` seconds (0: every frame), `repeat` more times.
    /// Scheduling the same selector again on the same target only changes its interval.
    void schedule(SEL_SCHEDULE selector, Ref* target, float interval, unsigned repeat, float delay, bool paused);
    void unschedule(SEL_SCHEDULE selector, Ref* target);

    /// The same for a function identified by `key` (unique per target).
    void schedule(std::function<void(float)> callback, Ref* target, const std::string& key, float interval,
                  unsigned repeat, float delay, bool paused);
    void unschedule(const std::string& key, Ref* target);

    bool isScheduled(SEL_SCHEDULE selector, const Ref* target) const;
    bool isScheduled(const std::string& key, const Ref* target) const;

    void unscheduleAllForTarget(Ref* target);
    void unscheduleAll();

    void pauseTarget(Ref* target);
    void resumeTarget(Ref* target);
    bool isTargetPaused(const Ref* target) const;

    /// Scales every dt handed to callbacks (1 = real time).
    void setTimeScale(float scale) { timeScale_ = scale; }
    float getTimeScale() const { return timeScale_; }

private:
    struct UpdateEntry;
    struct TimerEntry;

    TimerEntry* findTimer(const Ref* target, SEL_SCHEDULE selector, const std::string& key) const;
    void addTimer(TimerEntry entry);
    void sweep();
    static void fireTimer(TimerEntry& timer, float dt);

    // Each entry stays at one address while callbacks add entries (the vectors may grow meanwhile).
    std::vector<std::unique_ptr<UpdateEntry>> updates_;
    std::vector<std::unique_ptr<TimerEntry>> timers_;
    std::unordered_set<const Ref*> pausedTargets_;
    float timeScale_ = 1.0f;
    bool updating_ = false;
    bool needsSweep_ = false;
};

}  // namespace engine
