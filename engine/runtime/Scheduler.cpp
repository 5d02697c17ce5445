#include "engine/runtime/Scheduler.h"

#include <algorithm>
#include <cassert>
#include <cmath>

#include "engine/base/Ref.h"

namespace engine {

// Timers compare elapsed time with a small tolerance: 24 frames of 1/60 s add up to slightly less
// than 0.4 in binary floating point, and a 0.4 s timer must still fire on the 24th frame, not the 25th.
static constexpr double kTimerTolerance = 1e-4;

struct Scheduler::UpdateEntry {
    Ref* target;
    int priority;
    unsigned long order;
    std::function<void(float)> callback;
    bool removed = false;
};

struct Scheduler::TimerEntry {
    Ref* target = nullptr;
    SEL_SCHEDULE selector = nullptr;
    std::string key;
    std::function<void(float)> callback;
    double interval = 0;
    double delay = 0;
    double elapsed = 0;
    unsigned remaining = 0;  // calls left after the next one
    bool useDelay = false;
    bool removed = false;
};

namespace {
unsigned long nextOrder = 0;
}

Scheduler::Scheduler() = default;

Scheduler::~Scheduler() = default;

void Scheduler::scheduleUpdate(Ref* target, int priority, bool paused, std::function<void(float)> callback) {
    assert(target && callback && "scheduleUpdate needs a target and a callback");
    unscheduleUpdate(target);
    updates_.push_back(std::make_unique<UpdateEntry>(UpdateEntry{target, priority, nextOrder++, std::move(callback)}));
    std::stable_sort(updates_.begin(), updates_.end(),
                     [](const std::unique_ptr<UpdateEntry>& a, const std::unique_ptr<UpdateEntry>& b) {
                         return a->priority != b->priority ? a->priority < b->priority : a->order < b->order;
                     });
    if (paused) pauseTarget(target);
}

void Scheduler::unscheduleUpdate(Ref* target) {
    for (const auto& e : updates_) {
        if (e->target == target && !e->removed) {
            e->removed = true;
            needsSweep_ = true;
        }
    }
    if (!updating_) sweep();
}

Scheduler::TimerEntry* Scheduler::findTimer(const Ref* target, SEL_SCHEDULE selector, const std::string& key) const {
    for (const auto& t : timers_) {
        if (!t->removed && t->target == target && t->selector == selector && t->key == key) return t.get();
    }
    return nullptr;
}

void Scheduler::addTimer(TimerEntry entry) {
    if (TimerEntry* existing = findTimer(entry.target, entry.selector, entry.key)) {
        existing->interval = entry.interval;
        return;
    }
    const bool paused = isTargetPaused(entry.target);
    timers_.push_back(std::make_unique<TimerEntry>(std::move(entry)));
    if (paused) pauseTarget(timers_.back()->target);
}

void Scheduler::schedule(SEL_SCHEDULE selector, Ref* target, float interval, unsigned repeat, float delay,
                         bool paused) {
    assert(selector && target && "schedule needs a selector and a target");
    TimerEntry entry;
    entry.target = target;
    entry.selector = selector;
    entry.interval = std::max(0.0f, interval);
    entry.delay = std::max(0.0f, delay);
    entry.useDelay = delay > 0;
    entry.remaining = repeat;
    addTimer(std::move(entry));
    if (paused) pauseTarget(target);
}

void Scheduler::schedule(std::function<void(float)> callback, Ref* target, const std::string& key, float interval,
                         unsigned repeat, float delay, bool paused) {
    assert(callback && target && !key.empty() && "schedule needs a callback, a target and a key");
    TimerEntry entry;
    entry.target = target;
    entry.key = key;
    entry.callback = std::move(callback);
    entry.interval = std::max(0.0f, interval);
    entry.delay = std::max(0.0f, delay);
    entry.useDelay = delay > 0;
    entry.remaining = repeat;
    addTimer(std::move(entry));
    if (paused) pauseTarget(target);
}

void Scheduler::unschedule(SEL_SCHEDULE selector, Ref* target) {
    if (TimerEntry* t = findTimer(target, selector, std::string())) {
        t->removed = true;
        needsSweep_ = true;
    }
    if (!updating_) sweep();
}

void Scheduler::unschedule(const std::string& key, Ref* target) {
    if (TimerEntry* t = findTimer(target, nullptr, key)) {
        t->removed = true;
        needsSweep_ = true;
    }
    if (!updating_) sweep();
}

bool Scheduler::isScheduled(SEL_SCHEDULE selector, const Ref* target) const {
    return findTimer(target, selector, std::string()) != nullptr;
}

bool Scheduler::isScheduled(const std::string& key, const Ref* target) const {
    return findTimer(target, nullptr, key) != nullptr;
}

void Scheduler::unscheduleAllForTarget(Ref* target) {
    for (const auto& t : timers_) {
        if (t->target == target) t->removed = true;
    }
    for (const auto& e : updates_) {
        if (e->target == target) e->removed = true;
    }
    pausedTargets_.erase(target);
    needsSweep_ = true;
    if (!updating_) sweep();
}

void Scheduler::unscheduleAll() {
    for (const auto& t : timers_) t->removed = true;
    for (const auto& e : updates_) e->removed = true;
    pausedTargets_.clear();
    needsSweep_ = true;
    if (!updating_) sweep();
}

void Scheduler::pauseTarget(Ref* target) { pausedTargets_.insert(target); }

void Scheduler::resumeTarget(Ref* target) { pausedTargets_.erase(target); }

bool Scheduler::isTargetPaused(const Ref* target) const {
    return !pausedTargets_.empty() && pausedTargets_.count(target) != 0;
}

void Scheduler::fireTimer(TimerEntry& timer, float dt) {
    // Entries are only marked while the scheduler updates and freed afterwards, so a callback that
    // unschedules itself does not destroy the function it runs in.
    if (timer.callback) {
        timer.callback(dt);
    } else {
        (timer.target->*timer.selector)(dt);
    }
}

void Scheduler::update(float rawDt) {
    const float dt = rawDt * timeScale_;
    updating_ = true;

    // Entries added during this frame start on the next one: walk only what existed at the start.
    const size_t updateCount = updates_.size();
    for (size_t i = 0; i < updateCount; ++i) {
        UpdateEntry* e = updates_[i].get();
        if (e->removed || isTargetPaused(e->target)) continue;
        e->callback(dt);
    }

    const size_t timerCount = timers_.size();
    for (size_t i = 0; i < timerCount; ++i) {
        TimerEntry* t = timers_[i].get();
        if (t->removed || isTargetPaused(t->target)) continue;
        t->elapsed += dt;
        const double due = t->useDelay ? t->delay : t->interval;
        if (t->elapsed + kTimerTolerance < due) continue;

        // One call per frame at most. The remainder carries over so the cadence does not drift, but
        // only its phase within one interval: a long frame cannot queue a burst of calls.
        const float sinceLast = static_cast<float>(t->elapsed);
        const double remainder = std::max(0.0, t->elapsed - due);
        t->elapsed = t->interval > 0 ? std::fmod(remainder, t->interval) : 0.0;
        t->useDelay = false;
        const bool last = t->remaining == 0;
        if (!last && t->remaining != kRepeatForever) --t->remaining;
        if (last) {
            t->removed = true;
            needsSweep_ = true;
        }
        fireTimer(*t, sinceLast);
    }

    updating_ = false;
    sweep();
}

void Scheduler::sweep() {
    if (!needsSweep_) return;
    needsSweep_ = false;
    // Freed in the order the entries stand before the vectors close up, so whatever their callbacks
    // captured goes in that order too.
    for (auto& e : updates_) {
        if (e->removed) e.reset();
    }
    for (auto& t : timers_) {
        if (t->removed) t.reset();
    }
    updates_.erase(std::remove(updates_.begin(), updates_.end(), nullptr), updates_.end());
    timers_.erase(std::remove(timers_.begin(), timers_.end(), nullptr), timers_.end());
}

}  // namespace engine
