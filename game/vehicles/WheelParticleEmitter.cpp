#include "game/vehicles/WheelParticleEmitter.h"

#include "engine/render/TextureCache.h"
#include "engine/runtime/Director.h"

WheelParticleEmitter* WheelParticleEmitter::create() { return engine::createAutoreleased<WheelParticleEmitter>(); }

WheelParticleEmitter* WheelParticleEmitter::createWithTotalParticles(unsigned totalParticles) {
    return engine::createAutoreleased<WheelParticleEmitter>(totalParticles);
}

bool WheelParticleEmitter::initWithTotalParticles(unsigned totalParticles) {
    if (!ParticleSystemQuad::initWithTotalParticles(totalParticles)) return false;

    setDuration(engine::kParticleDurationInfinity);
    setEmitterMode(Mode::Gravity);
    setGravity(engine::Vec2(0, -300));
    setSpeed(1630);
    setSpeedVar(630);
    setRadialAccel(0);
    setRadialAccelVar(1);
    setTangentialAccel(0);
    setTangentialAccelVar(1);
    // Straight down; the vehicle replaces the angle and the position every frame.
    setAngle(-90);
    setAngleVar(5);
    const engine::Size window = engine::Director::getInstance()->getWinSize();
    setPosition(engine::Vec2(window.width / 2, window.height));
    setPosVar(engine::Vec2(window.width / 2, 0));
    setLife(2);
    setLifeVar(1);
    setStartSize(200);
    setStartSizeVar(100);
    setEndSize(20);
    setStartColor(engine::Color4F(1, 1, 1, 1));
    setStartColorVar(engine::Color4F(0, 0, 0, 0));
    setEndColor(engine::Color4F(1, 1, 1, 0.5f));
    setEndColorVar(engine::Color4F(0, 0, 0, 0));
    setEmissionRate(20);
    // Without the image the particles are plain squares rather than no spray at all; the cache
    // has logged the missing file.
    if (engine::Texture2D* texture = engine::TextureCache::getInstance()->addImage(kTextureFile)) setTexture(texture);
    // Snow covers what is behind it rather than brightening it.
    setBlendAdditive(false);
    return true;
}
