/*
 * Drives the game frame by frame and owns the services that scenes use. A scene request is only
 * stored; the next frame carries it out after the scheduler has run, then renders and drains the
 * autorelease pool. Transitions take a separate path, because they keep the outgoing scene on
 * stage and hand over an incoming scene that has already been entered. Sizes are held in pixels by
 * the view and converted to points through the content scale factor. Resetting returns the one
 * lasting instance to its starting state.
 */
#include "engine/runtime/Director.h"

#include <cassert>
#include <cmath>
#include <utility>
#include <vector>

#include "engine/action/ActionManager.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/base/NotificationCenter.h"
#include "engine/runtime/DeviceDispatchers.h"
#include "engine/runtime/GLView.h"
#include "engine/runtime/Scheduler.h"
#include "engine/runtime/TouchDispatcher.h"
#include "engine/runtime/TransitionScene.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Scene.h"

namespace engine {
namespace {

// Without a view (headless), the window is this size in points.
constexpr Size kDefaultWinSize{1280, 720};
// Actions run before every other per-frame update, as part of the same paused-or-not scheduler.
constexpr int kActionManagerPriority = -(1 << 30);

}  // namespace

Director* Director::getInstance() {
    static Director* instance = new Director();
    return instance;
}

Director::Director()
    : scheduler_(new Scheduler()),
      actionManager_(RefPtr<ActionManager>::adopt(new ActionManager())),
      touchDispatcher_(new TouchDispatcher()),
      accelerometerDispatcher_(new AccelerometerDispatcher()),
      keypadDispatcher_(new KeypadDispatcher()) {
    // Actions advance through this entry alone, so pausing the director or changing the
    // scheduler's time scale affects them too.
    scheduler_->scheduleUpdate(actionManager_.get(), kActionManagerPriority, false,
                               [this](float dt) { actionManager_->update(dt); });
}

void Director::runWithScene(Scene* scene) {
    assert(scene && "runWithScene: the scene must not be null");
    assert(!runningScene_ && !nextScene_ && "runWithScene: a scene already runs; use replaceScene");
    replaceScene(scene);
}

void Director::replaceScene(Scene* scene) {
    assert(scene && "replaceScene: the scene must not be null");
    nextScene_ = scene;  // the later request wins
}

void Director::setNextScene() {
    // Taken out of the member before any callback runs, so a `replaceScene` made from `onExit` or
    // `onEnter` waits for the next frame instead of being overwritten here.
    RefPtr<Scene> next = std::move(nextScene_);
    auto* runningTransition = dynamic_cast<TransitionScene*>(runningScene_.get());
    auto* nextTransition = dynamic_cast<TransitionScene*>(next.get());

    // Only the transition itself leaves here. The incoming scene must not get `onEnter` a second
    // time, hence the early return.
    if (runningTransition && runningTransition->getInScene() == next) {
        // The transition has finished: its incoming scene is already on stage.
        runningTransition->onExit();
        runningTransition->cleanup();
        runningScene_ = std::move(next);
        return;
    }

    if (runningScene_) {
        if (nextTransition) {
            // The transition now holds the outgoing scene and takes it off stage when it ends.
            nextTransition->setOutScene(runningScene_.get());
        } else {
            if (runningTransition) runningTransition->abandon();
            runningScene_->onExitTransitionDidStart();
            runningScene_->onExit();
            runningScene_->cleanup();
        }
    }
    // The old scene has had its exit calls by now, unless a transition took it over, so a plain
    // replacement never has both scenes entered at once.
    runningScene_ = std::move(next);
    runningScene_->onEnter();
    runningScene_->onEnterTransitionDidFinish();
}

void Director::drawScene(float dt) {
    deltaTime_ = dt;
    if (!paused_) scheduler_->update(dt);
    // Switching after the update means no scheduled callback has its scene taken off stage halfway
    // through. It happens while paused as well.
    if (nextScene_) setNextScene();
    if (frameRenderer_ && runningScene_) frameRenderer_(runningScene_.get());
    ++totalFrames_;
    // Drained last, so autoreleased objects made during the update or the scene switch survive
    // until the frame is rendered.
    AutoreleasePool::current().drain();
}

void Director::pause() { paused_ = true; }

void Director::resume() { paused_ = false; }

void Director::setAnimationInterval(double seconds) {
    if (seconds > 0 && std::isfinite(seconds)) animationInterval_ = seconds;
}

void Director::setOpenGLView(GLView* view) { view_ = view; }

void Director::setFrameSize(Size pixels) {
    // The negated comparisons also turn away NaN, which `pixels.width < 1` would let through.
    if (!view_ || !(pixels.width >= 1) || !(pixels.height >= 1)) return;
    const Size before = getWinSize();
    view_->setFrameSize(pixels);
    const Size after = getWinSize();
    // Compared in points, the unit that node sizes use.
    if (after == before) return;
    // Scenes and layers are window-sized by definition; the game's layout reads their size too.
    std::vector<Scene*> scenes;
    // A scene can be listed twice, for example as the next scene and as a transition's incoming
    // one. The second pass changes nothing, because its nodes no longer have the size `before`.
    for (Scene* scene : {runningScene_.get(), nextScene_.get()}) {
        if (!scene) continue;
        scenes.push_back(scene);
        // A transition holds its two scenes apart from its own children.
        if (auto* transition = dynamic_cast<TransitionScene*>(scene)) {
            scenes.push_back(transition->getInScene());
            scenes.push_back(transition->getOutScene());
        }
    }
    for (Scene* scene : scenes) {
        if (scene) resizeWindowSizedNodes(scene, before, after);
    }
    NotificationCenter::getInstance()->postNotification(kEventVisibleSizeChanged);
}

void Director::resizeWindowSizedNodes(Node* node, const Size& from, const Size& to) {
    // Only an exact match counts as window-sized: when 1280 by 720 becomes 1920 by 1080, a layer
    // of 400 by 300 keeps its size, though its children are still visited.
    if ((dynamic_cast<Scene*>(node) || dynamic_cast<Layer*>(node)) && node->getContentSize() == from) {
        node->setContentSize(to);
    }
    for (Node* child : node->getChildren()) resizeWindowSizedNodes(child, from, to);
}

Size Director::getWinSizeInPixels() const {
    // The default size is in points, so without a view a factor of 2 gives 2560 by 1440 pixels.
    return view_ ? view_->getFrameSize() : kDefaultWinSize * contentScaleFactor_;
}

Size Director::getWinSize() const {
    if (!view_) return kDefaultWinSize;
    const Size pixels = view_->getFrameSize();
    // The setter accepts only finite factors above zero, so this never divides by zero.
    return {pixels.width / contentScaleFactor_, pixels.height / contentScaleFactor_};
}

void Director::setContentScaleFactor(float factor) {
    if (factor > 0 && std::isfinite(factor)) contentScaleFactor_ = factor;
}

void Director::setProjectionPlanes(float zNear, float zFar) {
    // Both planes change together or not at all.
    if (zNear > 0 && zFar > zNear) {
        zNear_ = zNear;
        zFar_ = zFar;
    }
}

float Director::getZEye() const {
    // A 60-degree vertical field of view: the eye sits at half the window height / tan(30 degrees).
    return getWinSize().height / 1.1547005f;
}

void Director::reset() {
    // A scene still waiting is dropped without ever being entered.
    nextScene_.reset();
    if (runningScene_) {
        if (auto* transition = dynamic_cast<TransitionScene*>(runningScene_.get())) transition->abandon();
        runningScene_->onExitTransitionDidStart();
        runningScene_->onExit();
        runningScene_->cleanup();
        runningScene_.reset();
    }
    // Objects waiting in the pool go while the scheduler, dispatchers and notification center
    // still have their registrations, which are cleared below.
    AutoreleasePool::current().drain();
    actionManager_->removeAllActions();
    scheduler_->unscheduleAll();
    scheduler_->setTimeScale(1);
    // `unscheduleAll` also removed the entry made in the constructor; without a new one, no action
    // would advance after a reset.
    scheduler_->scheduleUpdate(actionManager_.get(), kActionManagerPriority, false,
                               [this](float dt) { actionManager_->update(dt); });
    touchDispatcher_->removeAllDelegates();
    touchDispatcher_->setDispatchEvents(true);
    accelerometerDispatcher_->removeAllDelegates();
    keypadDispatcher_->removeAllDelegates();
    NotificationCenter::getInstance()->clear();
    frameRenderer_ = nullptr;
    // The view is not owned, so it is forgotten here, not deleted.
    view_ = nullptr;
    deltaTime_ = 0;
    totalFrames_ = 0;
    paused_ = false;
    animating_ = true;
    animationInterval_ = 1.0 / 60;
    contentScaleFactor_ = 1;
    zNear_ = 0.5f;
    zFar_ = 1500;
    depthTest_ = false;
    alphaBlending_ = true;
    displayStats_ = false;
}

}  // namespace engine
