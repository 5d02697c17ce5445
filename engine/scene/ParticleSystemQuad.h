#pragma once

#include <vector>

#include "engine/render/Renderer.h"
#include "engine/scene/ParticleSystem.h"

namespace engine {

/// A particle system drawn as one quad per living particle: a square of the particle's size
/// around its position, turned by its rotation, showing the whole texture in the particle's colour.
class ParticleSystemQuad : public ParticleSystem {
public:
    /// Room for kDefaultTotalParticles.
    static ParticleSystemQuad* create();
    static ParticleSystemQuad* createWithTotalParticles(unsigned totalParticles);

    void draw(Renderer& renderer) override;

private:
    std::vector<Quad> quads_;  // kept between frames so drawing does not allocate
};

}  // namespace engine
