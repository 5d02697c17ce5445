#pragma once

#include "engine/base/RefPtr.h"
#include "engine/scene/Scene.h"

namespace engine {

/// A scene that brings `inScene` on stage over `duration` seconds while the director's previous
/// scene leaves. Events: when it starts, the outgoing scene gets onExitTransitionDidStart and the
/// incoming one onEnter; when it ends, the outgoing scene gets onExit and the incoming one
/// onEnterTransitionDidFinish, and the incoming scene becomes the running scene. Touches are not
/// dispatched while it runs.
class TransitionScene : public Scene {
public:
    bool initWithDuration(float duration, Scene* inScene);

    Scene* getInScene() const { return inScene_.get(); }
    Scene* getOutScene() const { return outScene_.get(); }
    float getDuration() const { return duration_; }
    /// 0 at the start, 1 at the end.
    float getProgress() const;

    /// The director hands over the scene being replaced (retained until the transition ends).
    void setOutScene(Scene* scene);
    /// Takes both scenes off stage at once: the transition was itself replaced before it ended.
    void abandon();

    void onEnter() override;
    void onExit() override;
    void cleanup() override;
    /// Draws the incoming scene; transitions that show both scenes override it.
    void visit(Renderer& renderer) override;

private:
    void finish(float);

    // Released in reverse order: the incoming scene first, then the one it replaces.
    RefPtr<Scene> outScene_;
    RefPtr<Scene> inScene_;
    float duration_ = 0;
    float elapsed_ = 0;
    bool abandoned_ = false;
};

}  // namespace engine
