#pragma once

#include "engine/base/Color.h"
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
    void visit(Renderer& renderer) override;

protected:
    /// Whether the incoming scene is the one shown at this point of the transition.
    virtual bool showsInScene() const { return true; }

private:
    void finish(float);

    // Released in reverse order: the incoming scene first, then the one it replaces.
    RefPtr<Scene> outScene_;
    RefPtr<Scene> inScene_;
    float duration_ = 0;
    float elapsed_ = 0;
    bool abandoned_ = false;
};

/// Fades the outgoing scene to a colour, then the incoming scene in from it.
class TransitionFade : public TransitionScene {
public:
    static TransitionFade* create(float duration, Scene* scene, const Color3B& color = Color3B::black());
    bool init(float duration, Scene* scene, const Color3B& color);

    const Color3B& getFadeColor() const { return color_; }
    /// Opacity (0 to 255) of the colour drawn over the scene at this point of the fade.
    uint8_t getOverlayOpacity() const;
    /// Draws the fade colour over the whole window, on top of the scene shown.
    void draw(Renderer& renderer) override;

protected:
    bool showsInScene() const override { return getProgress() >= 0.5f; }

private:
    Color3B color_;
};

}  // namespace engine
