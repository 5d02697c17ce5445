#pragma once

#include <cstdint>
#include <random>
#include <vector>

#include "engine/base/Color.h"
#include "engine/base/Geometry.h"
#include "engine/base/RefPtr.h"
#include "engine/render/Texture2D.h"
#include "engine/scene/Node.h"

namespace engine {

/// Duration of a system that emits until it is stopped.
constexpr float kParticleDurationInfinity = -1;
/// End size meaning "each particle keeps its start size".
constexpr float kParticleStartSizeEqualToEndSize = -1;
/// End radius meaning "each particle keeps its start radius" (radius mode).
constexpr float kParticleStartRadiusEqualToEndRadius = -1;

/// A particle emitter and simulation. Particles are free: each is born at the emitter's place in
/// the parent's coordinates (the node position, moved by the source position) and then moves on
/// its own, so moving the node later does not drag the particles already in the air. Angles are in
/// degrees counter-clockwise from +x in the parent's space (-90 is straight down); speeds and
/// accelerations in points per second (squared); sizes in points; times in seconds.
///
/// Gravity mode: particles leave at `angle` with `speed`, pulled by `gravity` and by the radial
/// (away from the birth place) and tangential accelerations. Radius mode: particles circle the
/// birth place at `rotatePerSecond`, their radius going from the start to the end radius.
///
/// The simulation runs in `update(dt)`, scheduled on the node, so it stops while the node is off
/// the running scene or the director is paused. It draws nothing itself; ParticleSystemQuad does.
/// Random variation comes from a member generator with a fixed default seed (setRandomSeed), so a
/// run is repeatable.
class ParticleSystem : public Node {
public:
    enum class Mode { Gravity, Radius };

    /// `totalParticles` is the most that can be alive at once (at least 1, at most kMaxParticles).
    virtual bool initWithTotalParticles(unsigned totalParticles);
    bool init() override { return initWithTotalParticles(kDefaultTotalParticles); }
    bool init(unsigned totalParticles) { return initWithTotalParticles(totalParticles); }

    // --- life of the system ------------------------------------------------------------------
    /// Starts emitting again from the beginning of the duration; particles alive are removed.
    void resetSystem();
    /// Stops emitting; the particles alive live out their lives.
    void stopSystem();
    /// Emitting (false once a finite duration has passed or after stopSystem).
    bool isActive() const { return active_; }
    /// When set, the system removes itself from its parent once it is inactive and has no particles.
    void setAutoRemoveOnFinish(bool autoRemove) { autoRemoveOnFinish_ = autoRemove; }
    bool isAutoRemoveOnFinish() const { return autoRemoveOnFinish_; }
    /// Seconds of emission after a reset, or kParticleDurationInfinity.
    void setDuration(float seconds) { duration_ = seconds; }
    float getDuration() const { return duration_; }
    /// Seconds since the last reset.
    float getElapsed() const { return elapsed_; }

    // --- capacity -----------------------------------------------------------------------------
    /// Changes the most particles alive at once; particles beyond a smaller cap are removed.
    void setTotalParticles(unsigned totalParticles);
    unsigned getTotalParticles() const { return totalParticles_; }
    unsigned getParticleCount() const { return static_cast<unsigned>(particles_.size()); }
    bool isFull() const { return particles_.size() >= totalParticles_; }

    /// Particles per second; fractions carry over between frames, so 20 at 60 frames per second
    /// gives exactly 20 each second.
    void setEmissionRate(float perSecond) { emissionRate_ = perSecond; }
    float getEmissionRate() const { return emissionRate_; }

    // --- where particles are born --------------------------------------------------------------
    /// Offset of the birth place from the node's origin, in the node's space. Default (0, 0).
    void setSourcePosition(const Vec2& offset) { sourcePosition_ = offset; }
    const Vec2& getSourcePosition() const { return sourcePosition_; }
    /// Each particle is born up to this far from the birth place along each axis.
    void setPosVar(const Vec2& variance) { posVar_ = variance; }
    const Vec2& getPosVar() const { return posVar_; }

    // --- per-particle parameters (value +- variance, the variance spread uniformly) ---------------
    void setLife(float seconds) { life_ = seconds; }
    float getLife() const { return life_; }
    void setLifeVar(float seconds) { lifeVar_ = seconds; }
    float getLifeVar() const { return lifeVar_; }
    void setAngle(float degrees) { angle_ = degrees; }
    float getAngle() const { return angle_; }
    void setAngleVar(float degrees) { angleVar_ = degrees; }
    float getAngleVar() const { return angleVar_; }
    void setStartSize(float points) { startSize_ = points; }
    float getStartSize() const { return startSize_; }
    void setStartSizeVar(float points) { startSizeVar_ = points; }
    float getStartSizeVar() const { return startSizeVar_; }
    /// Points, or kParticleStartSizeEqualToEndSize.
    void setEndSize(float points) { endSize_ = points; }
    float getEndSize() const { return endSize_; }
    void setEndSizeVar(float points) { endSizeVar_ = points; }
    float getEndSizeVar() const { return endSizeVar_; }
    /// Rotation of each particle's quad, degrees clockwise like a node's.
    void setStartSpin(float degrees) { startSpin_ = degrees; }
    float getStartSpin() const { return startSpin_; }
    void setStartSpinVar(float degrees) { startSpinVar_ = degrees; }
    float getStartSpinVar() const { return startSpinVar_; }
    void setEndSpin(float degrees) { endSpin_ = degrees; }
    float getEndSpin() const { return endSpin_; }
    void setEndSpinVar(float degrees) { endSpinVar_ = degrees; }
    float getEndSpinVar() const { return endSpinVar_; }
    /// Colours with straight alpha; each channel of a particle is clamped to [0, 1].
    void setStartColor(const Color4F& color) { startColor_ = color; }
    const Color4F& getStartColor() const { return startColor_; }
    void setStartColorVar(const Color4F& variance) { startColorVar_ = variance; }
    const Color4F& getStartColorVar() const { return startColorVar_; }
    void setEndColor(const Color4F& color) { endColor_ = color; }
    const Color4F& getEndColor() const { return endColor_; }
    void setEndColorVar(const Color4F& variance) { endColorVar_ = variance; }
    const Color4F& getEndColorVar() const { return endColorVar_; }

    // --- gravity mode -------------------------------------------------------------------------
    void setEmitterMode(Mode mode) { mode_ = mode; }
    Mode getEmitterMode() const { return mode_; }
    void setGravity(const Vec2& gravity) { gravity_ = gravity; }
    const Vec2& getGravity() const { return gravity_; }
    void setSpeed(float speed) { speed_ = speed; }
    float getSpeed() const { return speed_; }
    void setSpeedVar(float speed) { speedVar_ = speed; }
    float getSpeedVar() const { return speedVar_; }
    void setRadialAccel(float accel) { radialAccel_ = accel; }
    float getRadialAccel() const { return radialAccel_; }
    void setRadialAccelVar(float accel) { radialAccelVar_ = accel; }
    float getRadialAccelVar() const { return radialAccelVar_; }
    void setTangentialAccel(float accel) { tangentialAccel_ = accel; }
    float getTangentialAccel() const { return tangentialAccel_; }
    void setTangentialAccelVar(float accel) { tangentialAccelVar_ = accel; }
    float getTangentialAccelVar() const { return tangentialAccelVar_; }

    // --- radius mode --------------------------------------------------------------------------
    void setStartRadius(float points) { startRadius_ = points; }
    float getStartRadius() const { return startRadius_; }
    void setStartRadiusVar(float points) { startRadiusVar_ = points; }
    float getStartRadiusVar() const { return startRadiusVar_; }
    /// Points, or kParticleStartRadiusEqualToEndRadius.
    void setEndRadius(float points) { endRadius_ = points; }
    float getEndRadius() const { return endRadius_; }
    void setEndRadiusVar(float points) { endRadiusVar_ = points; }
    float getEndRadiusVar() const { return endRadiusVar_; }
    /// Degrees per second, counter-clockwise.
    void setRotatePerSecond(float degrees) { rotatePerSecond_ = degrees; }
    float getRotatePerSecond() const { return rotatePerSecond_; }
    void setRotatePerSecondVar(float degrees) { rotatePerSecondVar_ = degrees; }
    float getRotatePerSecondVar() const { return rotatePerSecondVar_; }

    // --- look ---------------------------------------------------------------------------------
    /// Retained; null draws plain coloured squares.
    void setTexture(Texture2D* texture);
    Texture2D* getTexture() const { return texture_.get(); }
    /// Default: premultiplied alpha (GL_ONE, GL_ONE_MINUS_SRC_ALPHA).
    void setBlendFunc(BlendFunc blend) { blend_ = blend; }
    BlendFunc getBlendFunc() const { return blend_; }
    /// Additive: (GL_ONE, GL_ONE), the colours added to what is behind; off: the normal blend.
    void setBlendAdditive(bool additive);
    bool isBlendAdditive() const;

    /// Reseeds the generator behind every variance.
    void setRandomSeed(uint32_t seed) { random_.seed(seed); }

    /// One living particle; `position` is relative to `birthPlace`, both in the parent's space.
    struct Particle {
        Vec2 birthPlace;
        Vec2 position;
        Color4F color;
        Color4F deltaColor;
        float size = 0;
        float deltaSize = 0;
        float rotation = 0;
        float deltaRotation = 0;
        float timeToLive = 0;
        // gravity mode
        Vec2 velocity;
        float radialAccel = 0;
        float tangentialAccel = 0;
        // radius mode
        float angle = 0;  ///< radians
        float degreesPerSecond = 0;
        float radius = 0;
        float deltaRadius = 0;
    };
    /// The particles alive, in no particular order.
    const std::vector<Particle>& getParticles() const { return particles_; }

    /// Advances the living particles by `dt` seconds, then emits the particles owed for `dt`.
    void update(float dt) override;

    static constexpr unsigned kDefaultTotalParticles = 20;
    static constexpr unsigned kMaxParticles = 1u << 16;

protected:
    /// Adds one particle at the current birth place; false when the system is full.
    bool addParticle();

private:
    float randomMinus1To1();
    void initParticle(Particle& particle);

    std::vector<Particle> particles_;
    unsigned totalParticles_ = 0;
    bool active_ = true;
    bool autoRemoveOnFinish_ = false;
    float duration_ = kParticleDurationInfinity;
    float elapsed_ = 0;
    double owedParticles_ = 0;
    float emissionRate_ = 0;

    Vec2 sourcePosition_;
    Vec2 posVar_;
    float life_ = 1, lifeVar_ = 0;
    float angle_ = 90, angleVar_ = 0;
    float startSize_ = 10, startSizeVar_ = 0;
    float endSize_ = kParticleStartSizeEqualToEndSize, endSizeVar_ = 0;
    float startSpin_ = 0, startSpinVar_ = 0, endSpin_ = 0, endSpinVar_ = 0;
    Color4F startColor_{1, 1, 1, 1};
    Color4F startColorVar_{0, 0, 0, 0};
    Color4F endColor_{1, 1, 1, 1};
    Color4F endColorVar_{0, 0, 0, 0};

    Mode mode_ = Mode::Gravity;
    Vec2 gravity_;
    float speed_ = 0, speedVar_ = 0;
    float radialAccel_ = 0, radialAccelVar_ = 0;
    float tangentialAccel_ = 0, tangentialAccelVar_ = 0;
    float startRadius_ = 0, startRadiusVar_ = 0;
    float endRadius_ = kParticleStartRadiusEqualToEndRadius, endRadiusVar_ = 0;
    float rotatePerSecond_ = 0, rotatePerSecondVar_ = 0;

    RefPtr<Texture2D> texture_;
    BlendFunc blend_ = BlendFunc::premultipliedAlpha();
    std::mt19937 random_{0x5EED1234u};
};

}  // namespace engine
