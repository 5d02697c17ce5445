#pragma once

#include <functional>
#include <initializer_list>
#include <vector>

#include "engine/action/Action.h"
#include "engine/base/RefPtr.h"

namespace engine {

/// Runs its actions one after the other; its duration is their sum.
class Sequence : public ActionInterval {
public:
    /// Null entries are skipped; an empty list gives null.
    static Sequence* create(std::initializer_list<FiniteTimeAction*> actions);
    bool init(const std::vector<FiniteTimeAction*>& actions);

    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;

private:
    void finishUpTo(size_t index);

    std::vector<RefPtr<FiniteTimeAction>> actions_;
    std::vector<float> endTimes_;  // cumulative, in seconds
    size_t current_ = 0;
    bool currentStarted_ = false;
};

/// Repeats an interval action until it is stopped; the time past each end carries into the next round.
class RepeatForever : public Action {
public:
    static RepeatForever* create(ActionInterval* action);
    bool init(ActionInterval* action);

    void startWithTarget(Node* target) override;
    void stop() override;
    void step(float dt) override;
    void update(float) override {}
    bool isDone() const override { return false; }

private:
    RefPtr<ActionInterval> inner_;
};

/// Calls a function when it runs (inside a sequence: when its turn comes).
class CallFunc : public ActionInstant {
public:
    static CallFunc* create(std::function<void()> function);
    bool init(std::function<void()> function);
    void update(float) override;

private:
    std::function<void()> function_;
};

/// Rate-shaped time: EaseIn maps t to t^rate, EaseOut to t^(1/rate).
class EaseRateAction : public ActionInterval {
public:
    bool init(ActionInterval* action, float rate);
    void startWithTarget(Node* target) override;
    void stop() override;
    float getRate() const { return rate_; }

protected:
    RefPtr<ActionInterval> inner_;
    float rate_ = 1;
};

class EaseIn : public EaseRateAction {
public:
    static EaseIn* create(ActionInterval* action, float rate);
    void update(float t) override;
};

class EaseOut : public EaseRateAction {
public:
    static EaseOut* create(ActionInterval* action, float rate);
    void update(float t) override;
};

}  // namespace engine
