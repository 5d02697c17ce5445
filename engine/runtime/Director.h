#pragma once

#include <functional>

#include "engine/base/Geometry.h"
#include "engine/base/RefPtr.h"

namespace engine {

class AccelerometerDispatcher;
class ActionManager;
class GLView;
class KeypadDispatcher;
class Node;
class Scene;
class Scheduler;
class TouchDispatcher;

/// Posted by the director when the visible size has changed (the window was resized or went into or
/// out of full screen). The screens on show, and any built and waiting, lay themselves out again.
inline constexpr const char* kEventVisibleSizeChanged = "event_visible_size_changed";

/// Runs the scenes and the frame. One per process (`getInstance`). A frame (`drawScene`) advances
/// the scheduler (unless paused), switches to the next scene if one was set, hands the running scene
/// to the frame renderer if there is one, and drains the autorelease pool.
class Director {
public:
    static Director* getInstance();

    Scheduler* getScheduler() const { return scheduler_; }
    ActionManager* getActionManager() const { return actionManager_.get(); }
    TouchDispatcher* getTouchDispatcher() const { return touchDispatcher_; }
    AccelerometerDispatcher* getAccelerometerDispatcher() const { return accelerometerDispatcher_; }
    KeypadDispatcher* getKeypadDispatcher() const { return keypadDispatcher_; }

    // --- scenes -------------------------------------------------------------------------------
    /// Starts the first scene; it is entered on the next frame.
    void runWithScene(Scene* scene);
    /// Replaces the running scene on the next frame. A transition scene (`TransitionCrossFade`) brings its
    /// scene in over its duration; a plain scene replaces at once.
    void replaceScene(Scene* scene);
    /// The scene being shown (during a transition: the transition).
    Scene* getRunningScene() const { return runningScene_.get(); }
    Scene* getNextScene() const { return nextScene_.get(); }

    // --- frame --------------------------------------------------------------------------------
    /// One frame of `dt` seconds.
    void drawScene(float dt);
    /// Called with the running scene once per frame after the update; the renderer sets it.
    using FrameRenderer = std::function<void(Scene* runningScene)>;
    void setFrameRenderer(FrameRenderer renderer) { frameRenderer_ = std::move(renderer); }
    float getDeltaTime() const { return deltaTime_; }
    unsigned getTotalFrames() const { return totalFrames_; }

    /// Pausing stops every scheduled callback and action; input is still delivered.
    void pause();
    void resume();
    bool isPaused() const { return paused_; }

    /// The time between frames the frame loop aims for, in seconds (default 1/60).
    void setAnimationInterval(double seconds);
    double getAnimationInterval() const { return animationInterval_; }
    /// The frame loop runs frames only while animating (it stops in the background).
    void startAnimation() { animating_ = true; }
    void stopAnimation() { animating_ = false; }
    bool isAnimating() const { return animating_; }

    // --- view and projection ------------------------------------------------------------------
    void setOpenGLView(GLView* view);
    GLView* getOpenGLView() const { return view_; }
    /// The view's surface has a new size in pixels (a platform calls this when its window changes).
    /// When the visible size changes with it, the scenes and layers that span the window (the running
    /// scene's, the next scene's and those of a transition) take the new size, and then
    /// kEventVisibleSizeChanged is posted. Without a view, or for a size below one pixel, nothing happens.
    void setFrameSize(Size pixels);
    /// Window size in points (pixels divided by the content scale factor).
    Size getWinSize() const;
    Size getWinSizeInPixels() const;
    Size getVisibleSize() const { return getWinSize(); }
    Vec2 getVisibleOrigin() const { return {0, 0}; }
    /// Pixels per point; 2 selects the "-hd" artwork.
    float getContentScaleFactor() const { return contentScaleFactor_; }
    void setContentScaleFactor(float factor);

    /// Near and far clipping planes of the perspective projection used by node cameras.
    void setProjectionPlanes(float zNear, float zFar);
    float getZNear() const { return zNear_; }
    float getZFar() const { return zFar_; }
    /// Distance of the default eye from the scene plane, so that the plane z = 0 fills the window.
    float getZEye() const;

    void setDepthTest(bool on) { depthTest_ = on; }
    bool isDepthTestEnabled() const { return depthTest_; }
    void setAlphaBlending(bool on) { alphaBlending_ = on; }
    bool isAlphaBlendingEnabled() const { return alphaBlending_; }
    void setDisplayStats(bool on) { displayStats_ = on; }
    bool isDisplayStats() const { return displayStats_; }

    /// Leaves and releases the scenes, ends every schedule, action, observer and input
    /// registration and restores the defaults. For shutdown and between tests.
    void reset();

    Director(const Director&) = delete;
    Director& operator=(const Director&) = delete;

private:
    Director();
    ~Director() = delete;  // lives until the process ends
    void setNextScene();
    /// Gives the window-sized scenes and layers under `node` the size `to` where they had `from`.
    static void resizeWindowSizedNodes(Node* node, const Size& from, const Size& to);

    Scheduler* scheduler_;
    RefPtr<ActionManager> actionManager_;
    TouchDispatcher* touchDispatcher_;
    AccelerometerDispatcher* accelerometerDispatcher_;
    KeypadDispatcher* keypadDispatcher_;

    RefPtr<Scene> runningScene_;
    RefPtr<Scene> nextScene_;
    FrameRenderer frameRenderer_;
    GLView* view_ = nullptr;

    float deltaTime_ = 0;
    unsigned totalFrames_ = 0;
    bool paused_ = false;
    bool animating_ = true;
    double animationInterval_ = 1.0 / 60;
    float contentScaleFactor_ = 1;
    float zNear_ = 0.5f;
    float zFar_ = 1500;
    bool depthTest_ = false;
    bool alphaBlending_ = true;
    bool displayStats_ = false;
};

}  // namespace engine
