/*
 * Turns the particles simulated by the base class into one textured quad each and submits them in
 * a single renderer call. Each draw rebuilds every vertex from the current particle state and
 * advances nothing, so motion comes only from update. The quad buffer is the only state added
 * here.
 */
#include "engine/scene/ParticleSystemQuad.h"

#include <cmath>

#include "engine/scene/VertexColor.h"

namespace engine {
namespace {

constexpr float kDegreesToRadians = 3.14159265358979323846f / 180.0f;

}  // namespace

ParticleSystemQuad* ParticleSystemQuad::create() { return createAutoreleased<ParticleSystemQuad>(); }

ParticleSystemQuad* ParticleSystemQuad::createWithTotalParticles(unsigned totalParticles) {
    return createAutoreleased<ParticleSystemQuad>(totalParticles);
}

void ParticleSystemQuad::draw(Renderer& renderer) {
    const std::vector<Particle>& particles = getParticles();
    if (particles.empty()) return;
    // Particles live in the parent's space; the renderer draws in this node's.
    const AffineTransform toNode = parentToNodeTransform();
    const BlendFunc blend = getBlendFunc();
    // Must equal the particle count, because the whole buffer is submitted below.
    quads_.resize(particles.size());
    for (size_t i = 0; i < particles.size(); ++i) {
        const Particle& p = particles[i];
        // Only the centre is mapped; corner offsets are added in node space, so the node's own
        // scale and rotation still affect each quad's shape.
        const Vec2 centre = toNode.apply(p.birthPlace + p.position);
        const float half = p.size * 0.5f;
        // Clockwise rotation, as for nodes: the quad's +x axis turns towards -y.
        const float radians = -p.rotation * kDegreesToRadians;
        const float c = std::cos(radians), s = std::sin(radians);
        auto corner = [&](float x, float y, float u, float v, Vertex& vertex) {
            vertex.x = centre.x + x * c - y * s;
            vertex.y = centre.y + x * s + y * c;
            vertex.z = 0;
            vertex.u = u;
            vertex.v = v;
            vertex.color = vertexColorFor(p.color.r, p.color.g, p.color.b, p.color.a, blend);
        };
        Quad& quad = quads_[i];
        // v runs against y: bottom corners take 1, top corners 0. Unrotated, size 10 puts bl at
        // centre - (5, 5).
        corner(-half, -half, 0, 1, quad.bl);
        corner(half, -half, 1, 1, quad.br);
        corner(-half, half, 0, 0, quad.tl);
        corner(half, half, 1, 0, quad.tr);
    }
    renderer.drawQuads(quads_.data(), quads_.size(), getTexture(), blend);
}

}  // namespace engine
