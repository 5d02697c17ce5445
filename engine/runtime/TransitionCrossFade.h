#pragma once

#include "engine/runtime/TransitionScene.h"

namespace engine {

/// Blends the outgoing scene into the incoming one: each frame both are drawn offscreen and mixed
/// pixel by pixel, the outgoing scene at 1 - t and the incoming one at t, where t is the transition's
/// progress (linear in time, 0 to 1). A renderer without offscreen pictures is shown the scene with
/// the larger share; headless, only the timing and the events run.
class TransitionCrossFade : public TransitionScene {
public:
    static TransitionCrossFade* create(float duration, Scene* scene);
    bool init(float duration, Scene* scene);

    /// The incoming scene's share of every pixel at this point of the transition (0 to 1).
    float getInSceneWeight() const { return getProgress(); }

    void visit(Renderer& renderer) override;
};

}  // namespace engine
