#pragma once

#include "engine/base/Color.h"
#include "engine/base/Geometry.h"
#include "engine/scene/Node.h"
#include "game/draw/StripVertexArray.h"
#include "game/level/CorvanePoint.h"

class LevelVertices;

/// The soft band a vehicle casts on the ground: a triangle strip over six ground-cover points under
/// the vehicle, 2 units above the surface, widest in depth under the vehicle and tapering towards
/// both ends. Rebuilt (and uploaded) every frame by updateShadowPosition; drawn like CorvaneDrawNode
/// but without the depth-test reset.
class CharacterShadow : public engine::Node {
public:
    /// Cover points at either end of the track where the shadow stops following the vehicle.
    static constexpr unsigned kEndMargin = 25;
    /// Cover points the band spans.
    static constexpr unsigned kBandPoints = 6;

    CharacterShadow() = default;
    ~CharacterShadow() override;
    /// On `vertices`, which must be built already; not retained, it must outlive the shadow. Null:
    /// the shadow never shows.
    static CharacterShadow* createWithLevelVertices(const LevelVertices* vertices);
    /// On no vertex store.
    bool init() override;
    bool init(const LevelVertices* vertices);

    /// `p`: the vehicle's focus position and vertex depth. Near either end of the track the band
    /// stays where it was.
    void updateShadowPosition(const CorvanePoint& p);
    /// Appends one column of the band, as CorvaneDrawNode::drawTrackSegment.
    void drawShadowSegment(const CorvanePoint& a, const CorvanePoint& b, engine::Color4B colourA,
                           engine::Color4B colourB);
    void clear() { array.clear(); }
    void ensureCapacity(unsigned n) { array.ensureCapacity(n); }

    const StripVertex* getVertColorArray() const { return array.getVertices(); }
    unsigned getTriangleStripVertexCount() const { return array.getVertexCount() / 2; }
    unsigned getCapacity() const { return array.getCapacity(); }
    bool getIsDirty() const { return array.getIsDirty(); }
    engine::BlendFunc getBlendFunc() const { return blendFunc; }
    void setBlendFunc(engine::BlendFunc blend) { blendFunc = blend; }

    /// Half-depth of the band at its k-th point (0 to 5): 33.3, 50, 100, 100, 100, 50.
    static float halfDepthAt(unsigned k);

    void listenBackToForeground(engine::Ref* sender);
    void draw(engine::Renderer& renderer) override;

private:
    /// The part of initialisation that is run again in a new GL context.
    void initDrawing();

    StripVertexArray array;
    engine::BlendFunc blendFunc = engine::BlendFunc::premultipliedAlpha();
    const engine::Point* groundCoverVerts = nullptr;
    int groundCoverVertsCount = 0;
    const LevelVertices* levelVertices = nullptr;
};
