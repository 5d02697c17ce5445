#pragma once

#include <cstdint>

#include "engine/action/Action.h"
#include "engine/base/Geometry.h"

namespace engine {

/// Scales the node from its scale at the start to the given scale.
class ScaleTo : public ActionInterval {
public:
    static ScaleTo* create(float duration, float scale);
    static ScaleTo* create(float duration, float scaleX, float scaleY);
    bool init(float duration, float scaleX, float scaleY);
    void startWithTarget(Node* target) override;
    void update(float t) override;

private:
    float startX_ = 1, startY_ = 1, endX_ = 1, endY_ = 1;
};

/// Turns the node to `degrees` (clockwise) the short way round.
class RotateTo : public ActionInterval {
public:
    static RotateTo* create(float duration, float degrees);
    bool init(float duration, float degrees);
    void startWithTarget(Node* target) override;
    void update(float t) override;

private:
    float destination_ = 0, start_ = 0, delta_ = 0;
};

/// Moves the node's position to a point.
class MoveTo : public ActionInterval {
public:
    static MoveTo* create(float duration, const Vec2& position);
    bool init(float duration, const Vec2& position);
    void startWithTarget(Node* target) override;
    void update(float t) override;

private:
    Vec2 start_, end_;
};

/// Changes the node's opacity from its value at the start to `opacity`.
class FadeTo : public ActionInterval {
public:
    static FadeTo* create(float duration, uint8_t opacity);
    bool init(float duration, uint8_t opacity);
    void startWithTarget(Node* target) override;
    void update(float t) override;

private:
    uint8_t start_ = 255, end_ = 255;
};

/// Fades the node out to opacity 0 from the opacity it has when the action starts.
class FadeOut : public FadeTo {
public:
    static FadeOut* create(float duration);
};

/// Fades the node in to full opacity.
class FadeIn : public FadeTo {
public:
    static FadeIn* create(float duration);
};

/// Does nothing for its duration (a pause inside a sequence).
class DelayTime : public ActionInterval {
public:
    static DelayTime* create(float duration);
    bool init(float duration) { return initWithDuration(duration); }
    void update(float) override {}
};

}  // namespace engine
