/*
 * Keeps a short triangle strip of shadow under the vehicle, rebuilt from the level's ground-cover
 * points when a new vehicle position is passed in. updateShadowPosition finds the cover index for
 * the vehicle's x, clears the strip and appends one column per band point through
 * drawShadowSegment; draw then renders whatever the strip holds. The cover array is borrowed from
 * the vertex store at init, so the store must be built first and keep that array in place. The GL
 * side is set up at init and again when the app returns to the foreground.
 */
#include "game/track/CharacterShadow.h"

#include <GLES2/gl2.h>

#include "engine/base/NotificationCenter.h"
#include "game/level/LevelVertices.h"

namespace {

// The band floats this far above the ground so it is not lost in the track-top surface.
constexpr float kHeightAboveGround = 2.0f;
constexpr float kWidestHalfDepth = 100.0f;

}  // namespace

// Without this, a foreground event sent after destruction would still be delivered to this object.
CharacterShadow::~CharacterShadow() { engine::NotificationCenter::getInstance()->removeAllObservers(this); }

CharacterShadow* CharacterShadow::createWithLevelVertices(const LevelVertices* vertices) {
    return engine::createAutoreleased<CharacterShadow>(vertices);
}

bool CharacterShadow::init() { return init(nullptr); }

bool CharacterShadow::init(const LevelVertices* vertices) {
    if (!Node::init()) return false;
    levelVertices = vertices;
    if (vertices) {
        groundCoverVerts = vertices->getGroundCoverVerts();
        groundCoverVertsCount = vertices->getGroundCoverVertsCount();
    }
    initDrawing();
    return true;
}

void CharacterShadow::initDrawing() {
    blendFunc = engine::BlendFunc::premultipliedAlpha();
    array.ensureCapacity(StripVertexArray::kInitialCapacity);
    array.resetGL();
    engine::NotificationCenter::getInstance()->addObserver(this, &CharacterShadow::listenBackToForeground,
                                                           engine::kEventComeToForeground);
}

void CharacterShadow::listenBackToForeground(engine::Ref*) { initDrawing(); }

float CharacterShadow::halfDepthAt(unsigned k) {
    if (k < 3) return kWidestHalfDepth / static_cast<float>(3 - k);
    // Handled apart from the formula below, which would divide by zero here.
    if (k == 3) return kWidestHalfDepth;
    return kWidestHalfDepth / static_cast<float>(k - 3);
}

void CharacterShadow::drawShadowSegment(const CorvanePoint& a, const CorvanePoint& b, engine::Color4B colourA,
                                        engine::Color4B colourB) {
    array.ensureCapacity(2);
    array.append({a.x, a.y, a.z, colourA, 0, 1});
    array.append({b.x, b.y, b.z, colourB, 1, 0});
}

void CharacterShadow::updateShadowPosition(const CorvanePoint& p) {
    if (!levelVertices || !groundCoverVerts) return;
    // The limits are compared as signed numbers: with fewer than 25 cover points the upper one
    // turns negative and rejects the index instead of wrapping round. With 1000 points, indices 26
    // to 975 pass, and the band reads points 24 to 978 at most.
    const long long i0 = levelVertices->getGroundCoverIndexForXValue(p.x);
    // Near either end the band would reach past the cover array; it just stays behind.
    if (i0 <= static_cast<long long>(kEndMargin) ||
        i0 > static_cast<long long>(groundCoverVertsCount) - static_cast<long long>(kEndMargin)) {
        return;
    }
    clear();
    const engine::Color4B shadowColor = levelVertices->vehicleShadowColor;
    for (unsigned k = 0; k < kBandPoints; ++k) {
        const engine::Point g = groundCoverVerts[i0 - 2 + k];
        const float w = halfDepthAt(k);
        drawShadowSegment({g.x, g.y + kHeightAboveGround, p.z - w}, {g.x, g.y + kHeightAboveGround, p.z + w},
                          shadowColor, shadowColor);
    }
}

void CharacterShadow::draw(engine::Renderer& renderer) {
    array.draw(renderer, GL_TRIANGLE_STRIP, blendFunc.src, blendFunc.dst);
}
