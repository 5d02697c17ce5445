#include "engine/action/Action.h"

#include <algorithm>

namespace engine {

// Frame times add up with rounding error: 60 frames of 1/60 s come to a hair under 1 s. An action
// within this tolerance of its end is finished, so it ends on the frame a player would expect.
static constexpr float kEndTolerance = 1e-4f;

bool ActionInterval::initWithDuration(float duration) {
    duration_ = std::max(0.0f, duration);
    elapsed_ = 0;
    return true;
}

void ActionInterval::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    elapsed_ = 0;
}

void ActionInterval::step(float dt) {
    elapsed_ += dt;
    update(isDone() || duration_ <= 0 ? 1.0f : std::max(0.0f, elapsed_ / duration_));
}

bool ActionInterval::isDone() const { return elapsed_ + kEndTolerance >= duration_; }

void ActionInstant::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    done_ = false;
}

void ActionInstant::step(float) {
    done_ = true;
    update(1);
}

}  // namespace engine
