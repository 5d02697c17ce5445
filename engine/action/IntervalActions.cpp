/*
 * Moves one property of a node, such as scale, rotation, position or opacity, in a straight line
 * from its present value to a given one. `init` stores the end value and duration, startWithTarget
 * reads the start value from the node, and `update` blends the two by `t`. Because the start is
 * read that late, an action in a sequence picks up where the one before it left the node, and a
 * repeated action begins from the current state.
 */
#include "engine/action/IntervalActions.h"

#include <cmath>

#include "engine/scene/Node.h"

namespace engine {

ScaleTo* ScaleTo::create(float duration, float scale) { return createAutoreleased<ScaleTo>(duration, scale, scale); }

ScaleTo* ScaleTo::create(float duration, float scaleX, float scaleY) {
    return createAutoreleased<ScaleTo>(duration, scaleX, scaleY);
}

bool ScaleTo::init(float duration, float scaleX, float scaleY) {
    endX_ = scaleX;
    endY_ = scaleY;
    return initWithDuration(duration);
}

// The base call must run first in these overrides: it sets `target_`, which `update` needs, and
// resets the elapsed time.
void ScaleTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    startX_ = target->getScaleX();
    startY_ = target->getScaleY();
}

void ScaleTo::update(float t) {
    // `target_` is null before a start and after stop, and an update then changes nothing.
    if (!target_) return;
    target_->setScaleX(startX_ + (endX_ - startX_) * t);
    target_->setScaleY(startY_ + (endY_ - startY_) * t);
}

RotateTo* RotateTo::create(float duration, float degrees) { return createAutoreleased<RotateTo>(duration, degrees); }

bool RotateTo::init(float duration, float degrees) {
    destination_ = degrees;
    return initWithDuration(duration);
}

void RotateTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    // Full turns are dropped first, so a node at 730 degrees starts from 10; the sign is kept.
    start_ = std::fmod(target->getRotation(), 360.0f);
    delta_ = destination_ - start_;
    // From 350 to 10 the difference is -340, which becomes 20, so the node turns on to 370 rather
    // than back through 180. A difference of exactly 180 is left alone.
    if (delta_ > 180) delta_ -= 360;
    if (delta_ < -180) delta_ += 360;
}

void RotateTo::update(float t) {
    if (target_) target_->setRotation(start_ + delta_ * t);
}

MoveTo* MoveTo::create(float duration, const Vec2& position) { return createAutoreleased<MoveTo>(duration, position); }

bool MoveTo::init(float duration, const Vec2& position) {
    end_ = position;
    return initWithDuration(duration);
}

void MoveTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    start_ = target->getPosition();
}

void MoveTo::update(float t) {
    if (target_) target_->setPosition(start_ + (end_ - start_) * t);
}

FadeTo* FadeTo::create(float duration, uint8_t opacity) { return createAutoreleased<FadeTo>(duration, opacity); }

bool FadeTo::init(float duration, uint8_t opacity) {
    end_ = opacity;
    return initWithDuration(duration);
}

void FadeTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    start_ = target->getOpacity();
}

void FadeTo::update(float t) {
    if (!target_) return;
    // Computed in float and rounded to the nearest step, as the cast alone would cut off the
    // fraction. From 200 to 50, `t` = 0.5 gives 125. With `t` in [0, 1] the value stays between
    // the two ends and fits a byte.
    const float value = start_ + (static_cast<float>(end_) - start_) * t;
    target_->setOpacity(static_cast<uint8_t>(std::lround(value)));
}

FadeOut* FadeOut::create(float duration) {
    FadeOut* action = new FadeOut();
    // The result needs no check: initWithDuration raises a negative duration to 0 and returns
    // true.
    action->init(duration, 0);
    action->autorelease();
    return action;
}

FadeIn* FadeIn::create(float duration) {
    FadeIn* action = new FadeIn();
    action->init(duration, 255);
    action->autorelease();
    return action;
}

DelayTime* DelayTime::create(float duration) { return createAutoreleased<DelayTime>(duration); }

}  // namespace engine
