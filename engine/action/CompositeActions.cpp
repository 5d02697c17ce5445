/*
 * Builds actions out of other actions: running them in order, repeating one, calling a function or
 * bending the time of one. Sequence and the ease actions drive their children through
 * startWithTarget, `update` and stop, so a child's own elapsed time does not advance there;
 * RepeatForever calls the child's `step` instead and depends on that time. Children are held by
 * RefPtr, and a wrapper passes its own start and stop on to them.
 */
#include "engine/action/CompositeActions.h"

#include <cassert>
#include <cmath>

namespace engine {

// --- Sequence ---------------------------------------------------------------------------------

Sequence* Sequence::create(std::initializer_list<FiniteTimeAction*> actions) {
    std::vector<FiniteTimeAction*> present;
    for (FiniteTimeAction* a : actions) {
        if (a) present.push_back(a);
    }
    return createAutoreleased<Sequence>(present);
}

bool Sequence::init(const std::vector<FiniteTimeAction*>& actions) {
    if (actions.empty()) return false;
    float total = 0;
    for (FiniteTimeAction* a : actions) {
        actions_.emplace_back(a);
        total += a->getDuration();
        // Durations 1, 0 and 2 give end times 1, 1 and 3.
        endTimes_.push_back(total);
    }
    return initWithDuration(total);
}

void Sequence::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    current_ = 0;
    currentStarted_ = false;
}

void Sequence::stop() {
    // Only the running child needs stopping: earlier ones were stopped when they finished and
    // later ones have not started.
    if (currentStarted_ && current_ < actions_.size()) actions_[current_]->stop();
    currentStarted_ = false;
    ActionInterval::stop();
}

void Sequence::finishUpTo(size_t index) {
    // Every action before `index` runs to its end state, even when one frame jumps across it.
    while (current_ < index) {
        FiniteTimeAction* a = actions_[current_].get();
        // A child that was jumped over entirely still has to start, so that it can read its start
        // values from the node before `update(1)` applies its end state.
        if (!currentStarted_) a->startWithTarget(target_);
        a->update(1);
        a->stop();
        ++current_;
        currentStarted_ = false;
    }
}

// Finds the child whose time span holds `now`, finishes those before it and gives it its local
// time. With end times 1, 1 and 3, `now` = 1 passes both first children, and `now` = 2 gives the
// third a local time of 0.5. The search stops at the last child, which therefore also takes the
// final moment.
void Sequence::update(float t) {
    if (!target_) return;
    const float now = t * duration_;
    size_t index = 0;
    while (index + 1 < actions_.size() && now >= endTimes_[index]) ++index;
    finishUpTo(index);
    FiniteTimeAction* a = actions_[index].get();
    if (!currentStarted_) {
        a->startWithTarget(target_);
        currentStarted_ = true;
    }
    const float begin = index == 0 ? 0 : endTimes_[index - 1];
    const float length = a->getDuration();
    // A zero-length child goes straight to its end state, which also avoids dividing by zero.
    const float local = length > 0 ? std::fmin(1.0f, std::fmax(0.0f, (now - begin) / length)) : 1.0f;
    a->update(local);
    // The flag is tested again because the child's update may have stopped this sequence, and with
    // it the child.
    if (t >= 1 && currentStarted_) {
        a->stop();
        currentStarted_ = false;
        current_ = actions_.size();
    }
}

// --- RepeatForever ----------------------------------------------------------------------------

RepeatForever* RepeatForever::create(ActionInterval* action) { return createAutoreleased<RepeatForever>(action); }

bool RepeatForever::init(ActionInterval* action) {
    if (!action) return false;
    inner_ = action;
    return true;
}

void RepeatForever::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    inner_->startWithTarget(target);
}

void RepeatForever::stop() {
    inner_->stop();
    Action::stop();
}

void RepeatForever::step(float dt) {
    inner_->step(dt);
    // The inner step may have stopped this action, which clears `target_`; it must not restart
    // then.
    if (!inner_->isDone() || !target_) return;
    // Has to be read before the restart, which sets the elapsed time back to 0. For a 1 s action
    // at 1.25 s the next round begins at 0.25 s. A long frame that leaves 2.5 s enters the next
    // round at 0.5 s, and the whole rounds between are not played. It can be slightly negative
    // because isDone allows a small tolerance.
    const float overshoot = inner_->getElapsed() - inner_->getDuration();
    inner_->stop();
    inner_->startWithTarget(target_);
    // A zero-length inner action would loop without end: it restarts once per frame instead.
    if (inner_->getDuration() > 0 && overshoot > 0) inner_->step(std::fmod(overshoot, inner_->getDuration()));
}

// --- CallFunc ---------------------------------------------------------------------------------

CallFunc* CallFunc::create(std::function<void()> function) { return createAutoreleased<CallFunc>(std::move(function)); }

bool CallFunc::init(std::function<void()> function) {
    function_ = std::move(function);
    return static_cast<bool>(function_);
}

void CallFunc::update(float) {
    if (function_) function_();
}

// --- Ease -------------------------------------------------------------------------------------

bool EaseRateAction::init(ActionInterval* action, float rate) {
    if (!action) return false;
    inner_ = action;
    rate_ = rate;
    // Takes the inner duration, so easing changes the pace but not the length.
    return initWithDuration(action->getDuration());
}

void EaseRateAction::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    inner_->startWithTarget(target);
}

void EaseRateAction::stop() {
    inner_->stop();
    ActionInterval::stop();
}

EaseIn* EaseIn::create(ActionInterval* action, float rate) { return createAutoreleased<EaseIn>(action, rate); }

// With rate 2, half the time gives a quarter of the way.
void EaseIn::update(float t) { inner_->update(std::pow(t, rate_)); }

// With rate 2, a quarter of the time gives half the way. Rate 0 has no inverse, so `update` then
// shows the end state at once.
EaseOut* EaseOut::create(ActionInterval* action, float rate) { return createAutoreleased<EaseOut>(action, rate); }

void EaseOut::update(float t) { inner_->update(rate_ != 0 ? std::pow(t, 1.0f / rate_) : 1.0f); }

}  // namespace engine
