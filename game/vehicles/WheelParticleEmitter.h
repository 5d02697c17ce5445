#pragma once

#include "engine/scene/ParticleSystemQuad.h"

/// The snow thrown up behind a spinning rear track: a quad particle system with the spray's fixed
/// look. It keeps no state of its own; the vehicle moves it, turns it and sets its rate each frame.
class WheelParticleEmitter : public engine::ParticleSystemQuad {
public:
    /// Room for 20 particles.
    static WheelParticleEmitter* create();
    /// Room for `totalParticles` (the vehicle uses 150); null if the system cannot be made.
    static WheelParticleEmitter* createWithTotalParticles(unsigned totalParticles);

    /// The engine's initialisation for `totalParticles`, then the spray's parameters. Emits 20 per
    /// second until told otherwise, straight down from the top of the window.
    bool initWithTotalParticles(unsigned totalParticles) override;

    /// The spray's particle image.
    static constexpr const char* kTextureFile = "star.png";
};
