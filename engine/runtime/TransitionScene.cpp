/*
 * Runs two scenes through a timed handover: onEnter blocks touches and schedules two timers, one
 * adding up elapsed time and one calling finish, which asks the director to replace the transition
 * with the incoming scene. onExit then completes the handover events, unless abandon has already
 * taken both scenes off stage.
 */
#include "engine/runtime/TransitionScene.h"

#include <algorithm>
#include <cassert>

#include "engine/render/Renderer.h"
#include "engine/runtime/Director.h"
#include "engine/runtime/TouchDispatcher.h"

namespace engine {

bool TransitionScene::initWithDuration(float duration, Scene* inScene) {
    if (!inScene || !Scene::init()) return false;
    duration_ = std::max(0.0f, duration);
    inScene_ = inScene;
    return true;
}

// A zero duration counts as complete, which also avoids dividing by zero.
float TransitionScene::getProgress() const { return duration_ > 0 ? std::min(1.0f, elapsed_ / duration_) : 1.0f; }

void TransitionScene::setOutScene(Scene* scene) {
    assert(scene != inScene_ && "a transition cannot replace a scene with itself");
    outScene_ = scene;
}

void TransitionScene::onEnter() {
    Scene::onEnter();
    Director::getInstance()->getTouchDispatcher()->setDispatchEvents(false);
    if (outScene_) outScene_->onExitTransitionDidStart();
    inScene_->onEnter();
    elapsed_ = 0;
    schedule([this](float dt) { elapsed_ += dt; }, "transition.progress");
    // A tiny delay stands in for a zero duration, so finish still comes from a timer and not from
    // within onEnter.
    scheduleOnce([this](float dt) { finish(dt); }, duration_ > 0 ? duration_ : 0.0001f, "transition.finish");
}

void TransitionScene::finish(float) {
    elapsed_ = duration_;
    Director::getInstance()->replaceScene(inScene_.get());
}

void TransitionScene::onExit() {
    Scene::onExit();
    Director::getInstance()->getTouchDispatcher()->setDispatchEvents(true);
    // abandon has sent the exit events itself; repeating them here would exit and clean up the
    // outgoing scene twice.
    if (abandoned_) return;
    if (outScene_) {
        outScene_->onExit();
        outScene_->cleanup();
    }
    inScene_->onEnterTransitionDidFinish();
}

void TransitionScene::abandon() {
    if (abandoned_) return;
    abandoned_ = true;
    if (outScene_) {
        outScene_->onExit();
        outScene_->cleanup();
    }
    if (inScene_->isRunning()) {
        inScene_->onExitTransitionDidStart();
        inScene_->onExit();
    }
    inScene_->cleanup();
}

void TransitionScene::cleanup() {
    // Only the transition's own schedules end here; the incoming scene lives on.
    stopAllActions();
    unscheduleAllSelectors();
}

void TransitionScene::visit(Renderer& renderer) {
    inScene_->visit(renderer);
    Scene::visit(renderer);
}

}  // namespace engine
