#include "engine/runtime/TransitionScene.h"

#include <algorithm>
#include <cassert>
#include <cmath>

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
    scheduleOnce([this](float dt) { finish(dt); }, duration_ > 0 ? duration_ : 0.0001f, "transition.finish");
}

void TransitionScene::finish(float) {
    elapsed_ = duration_;
    Director::getInstance()->replaceScene(inScene_.get());
}

void TransitionScene::onExit() {
    Scene::onExit();
    Director::getInstance()->getTouchDispatcher()->setDispatchEvents(true);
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
    if (showsInScene()) {
        inScene_->visit(renderer);
    } else if (outScene_) {
        outScene_->visit(renderer);
    }
    Scene::visit(renderer);
}

TransitionFade* TransitionFade::create(float duration, Scene* scene, const Color3B& color) {
    return createAutoreleased<TransitionFade>(duration, scene, color);
}

bool TransitionFade::init(float duration, Scene* scene, const Color3B& color) {
    color_ = color;
    return initWithDuration(duration, scene);
}

uint8_t TransitionFade::getOverlayOpacity() const {
    const float p = getProgress();
    const float alpha = p < 0.5f ? p * 2 : (1 - p) * 2;
    return static_cast<uint8_t>(std::lround(std::clamp(alpha, 0.0f, 1.0f) * 255));
}

void TransitionFade::draw(Renderer& renderer) {
    const uint8_t alpha = getOverlayOpacity();
    if (alpha == 0) return;
    const Size size = Director::getInstance()->getWinSize();
    // Premultiplied, to blend like everything else with (ONE, ONE_MINUS_SRC_ALPHA).
    const Color4B c(static_cast<uint8_t>(color_.r * alpha / 255), static_cast<uint8_t>(color_.g * alpha / 255),
                    static_cast<uint8_t>(color_.b * alpha / 255), alpha);
    Quad q;
    q.bl = {0, 0, 0, c, 0, 0};
    q.br = {size.width, 0, 0, c, 0, 0};
    q.tl = {0, size.height, 0, c, 0, 0};
    q.tr = {size.width, size.height, 0, c, 0, 0};
    renderer.drawQuads(&q, 1, nullptr, BlendFunc::premultipliedAlpha());
}

}  // namespace engine
