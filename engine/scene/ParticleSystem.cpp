#include "engine/scene/ParticleSystem.h"

#include <algorithm>
#include <cassert>
#include <cmath>

#include "engine/base/Log.h"
#include "engine/render/Texture2D.h"

namespace engine {
namespace {

constexpr float kDegreesToRadians = 3.14159265358979323846f / 180.0f;
constexpr unsigned kGlOne = 1;
// A frame time carries float rounding; without this slack 60 frames of 1/60 s could owe 19.99999 particles.
constexpr double kOwedSlack = 1e-6;

float clamp01(float value) { return std::clamp(value, 0.0f, 1.0f); }

}  // namespace

bool ParticleSystem::initWithTotalParticles(unsigned totalParticles) {
    if (!Node::init()) return false;
    assert(totalParticles > 0 && "ParticleSystem: a system needs room for at least one particle");
    if (totalParticles == 0) return false;
    setTotalParticles(totalParticles);
    // The system draws in its parent's space; a zero-sized node keeps the anchor out of it.
    setAnchorPoint({0, 0});
    setContentSize(Size(0, 0));
    scheduleUpdate();
    return true;
}

void ParticleSystem::resetSystem() {
    active_ = true;
    elapsed_ = 0;
    owedParticles_ = 0;
    particles_.clear();
}

void ParticleSystem::stopSystem() {
    active_ = false;
    owedParticles_ = 0;
}

void ParticleSystem::setTotalParticles(unsigned totalParticles) {
    if (totalParticles > kMaxParticles) {
        log("ParticleSystem: %u particles asked for, capped at %u", totalParticles, kMaxParticles);
        totalParticles = kMaxParticles;
    }
    totalParticles_ = std::max(1u, totalParticles);
    if (particles_.size() > totalParticles_) particles_.resize(totalParticles_);
    particles_.reserve(totalParticles_);
}

void ParticleSystem::setTexture(Texture2D* texture) { texture_ = texture; }

void ParticleSystem::setBlendAdditive(bool additive) {
    blend_ = additive ? BlendFunc{kGlOne, kGlOne} : BlendFunc::premultipliedAlpha();
}

bool ParticleSystem::isBlendAdditive() const { return blend_.src == kGlOne && blend_.dst == kGlOne; }

float ParticleSystem::randomMinus1To1() {
    // Spelled out rather than std::uniform_real_distribution so the sequence is the same everywhere.
    return static_cast<float>(static_cast<double>(random_()) / 4294967295.0 * 2.0 - 1.0);
}

bool ParticleSystem::addParticle() {
    if (isFull()) return false;
    particles_.emplace_back();
    initParticle(particles_.back());
    return true;
}

void ParticleSystem::initParticle(Particle& particle) {
    particle.timeToLive = std::max(0.0f, life_ + lifeVar_ * randomMinus1To1());

    particle.birthPlace = nodeToParentTransform().apply(sourcePosition_);
    particle.position = Vec2(posVar_.x * randomMinus1To1(), posVar_.y * randomMinus1To1());

    auto channel = [this](float value, float variance) { return clamp01(value + variance * randomMinus1To1()); };
    const Color4F start(channel(startColor_.r, startColorVar_.r), channel(startColor_.g, startColorVar_.g),
                        channel(startColor_.b, startColorVar_.b), channel(startColor_.a, startColorVar_.a));
    const Color4F end(channel(endColor_.r, endColorVar_.r), channel(endColor_.g, endColorVar_.g),
                      channel(endColor_.b, endColorVar_.b), channel(endColor_.a, endColorVar_.a));
    // A particle with no life dies on the next update; its rates of change do not matter.
    const float perSecond = particle.timeToLive > 0 ? 1.0f / particle.timeToLive : 0.0f;
    particle.color = start;
    particle.deltaColor = Color4F((end.r - start.r) * perSecond, (end.g - start.g) * perSecond,
                                  (end.b - start.b) * perSecond, (end.a - start.a) * perSecond);

    const float startSize = std::max(0.0f, startSize_ + startSizeVar_ * randomMinus1To1());
    particle.size = startSize;
    if (endSize_ == kParticleStartSizeEqualToEndSize) {
        particle.deltaSize = 0;
    } else {
        const float endSize = std::max(0.0f, endSize_ + endSizeVar_ * randomMinus1To1());
        particle.deltaSize = (endSize - startSize) * perSecond;
    }

    const float startSpin = startSpin_ + startSpinVar_ * randomMinus1To1();
    const float endSpin = endSpin_ + endSpinVar_ * randomMinus1To1();
    particle.rotation = startSpin;
    particle.deltaRotation = (endSpin - startSpin) * perSecond;

    const float angle = (angle_ + angleVar_ * randomMinus1To1()) * kDegreesToRadians;
    if (mode_ == Mode::Gravity) {
        const float speed = speed_ + speedVar_ * randomMinus1To1();
        particle.velocity = Vec2(std::cos(angle), std::sin(angle)) * speed;
        particle.radialAccel = radialAccel_ + radialAccelVar_ * randomMinus1To1();
        particle.tangentialAccel = tangentialAccel_ + tangentialAccelVar_ * randomMinus1To1();
    } else {
        const float startRadius = startRadius_ + startRadiusVar_ * randomMinus1To1();
        const float endRadius = endRadius_ == kParticleStartRadiusEqualToEndRadius
                                    ? startRadius
                                    : endRadius_ + endRadiusVar_ * randomMinus1To1();
        particle.radius = startRadius;
        particle.deltaRadius = (endRadius - startRadius) * perSecond;
        particle.angle = angle;
        particle.degreesPerSecond = (rotatePerSecond_ + rotatePerSecondVar_ * randomMinus1To1()) * kDegreesToRadians;
        // The circle's centre takes the position variance; the particle sits on its rim.
        particle.birthPlace += particle.position;
        particle.position = Vec2(std::cos(angle), std::sin(angle)) * startRadius;
    }
}

void ParticleSystem::update(float dt) {
    if (!(dt > 0)) return;

    for (size_t i = 0; i < particles_.size();) {
        Particle& p = particles_[i];
        p.timeToLive -= dt;
        if (p.timeToLive <= 0) {
            // Order does not matter to the drawing, so the last particle fills the hole.
            p = particles_.back();
            particles_.pop_back();
            continue;
        }
        if (mode_ == Mode::Gravity) {
            const float distance = p.position.length();
            const Vec2 radial = distance > 0 ? p.position * (1.0f / distance) : Vec2();
            const Vec2 tangential(-radial.y, radial.x);
            const Vec2 acceleration = radial * p.radialAccel + tangential * p.tangentialAccel + gravity_;
            p.velocity += acceleration * dt;
            p.position += p.velocity * dt;
        } else {
            p.angle += p.degreesPerSecond * dt;
            p.radius += p.deltaRadius * dt;
            p.position = Vec2(std::cos(p.angle), std::sin(p.angle)) * p.radius;
        }
        p.color = Color4F(clamp01(p.color.r + p.deltaColor.r * dt), clamp01(p.color.g + p.deltaColor.g * dt),
                          clamp01(p.color.b + p.deltaColor.b * dt), clamp01(p.color.a + p.deltaColor.a * dt));
        p.size = std::max(0.0f, p.size + p.deltaSize * dt);
        p.rotation += p.deltaRotation * dt;
        ++i;
    }

    if (active_ && emissionRate_ > 0) {
        // Only the part of the frame inside a finite duration emits, so a 1 s burst at 20 per
        // second gives 20 particles whatever the frame length.
        float emittingTime = dt;
        if (duration_ != kParticleDurationInfinity) emittingTime = std::clamp(duration_ - elapsed_, 0.0f, dt);
        owedParticles_ += static_cast<double>(emittingTime) * emissionRate_;
        const double whole = std::floor(owedParticles_ + kOwedSlack);
        owedParticles_ = std::max(0.0, owedParticles_ - whole);
        for (double n = 0; n < whole; ++n) {
            // A full system drops what it cannot hold rather than bursting later.
            if (!addParticle()) break;
        }
    }
    elapsed_ += dt;
    if (active_ && duration_ != kParticleDurationInfinity && elapsed_ >= duration_) stopSystem();

    if (!active_ && particles_.empty() && autoRemoveOnFinish_ && getParent()) {
        // The parent may hold the last reference; the pool keeps this node alive to the end of the frame.
        retain();
        unscheduleUpdate();
        removeFromParent(true);
        autorelease();
    }
}

}  // namespace engine
