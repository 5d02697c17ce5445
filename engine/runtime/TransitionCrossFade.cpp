/*
 * Draws both scenes offscreen and blends them by progress, falling back to visiting one of them
 * directly when the incoming scene cannot be drawn offscreen.
 */
#include "engine/runtime/TransitionCrossFade.h"

#include "engine/render/Renderer.h"

namespace engine {

TransitionCrossFade* TransitionCrossFade::create(float duration, Scene* scene) {
    return createAutoreleased<TransitionCrossFade>(duration, scene);
}

bool TransitionCrossFade::init(float duration, Scene* scene) { return initWithDuration(duration, scene); }

void TransitionCrossFade::visit(Renderer& renderer) {
    Scene* out = getOutScene();
    Scene* in = getInScene();
    const float weight = getInSceneWeight();
    const bool outDrawn = out && renderer.drawOffscreen(*out);
    if (renderer.drawOffscreen(*in)) {
        // The first argument is null when there is no outgoing scene or its offscreen drawing
        // failed; the weight is passed unchanged.
        renderer.drawOffscreenBlend(outDrawn ? out : nullptr, *in, weight);
    } else if (out && weight < 0.5f) {
        out->visit(renderer);
    } else {
        in->visit(renderer);
    }
    // The transition's own children, if any, go over the blend.
    Scene::visit(renderer);
}

}  // namespace engine
