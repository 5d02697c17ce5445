#pragma once

#include "engine/base/Color.h"
#include "engine/scene/Node.h"
#include "game/draw/DepthTestResetCounter.h"
#include "game/draw/StripVertexArray.h"
#include "game/level/CorvanePoint.h"

/// A triangle strip of coloured vertices drawn straight from a vertex buffer: the track mesh's
/// bands are made of these, and the minimap reads the track-top band's vertices back. Appends never
/// touch the GPU; the array is uploaded once when it changed, and again (into a new buffer) after
/// the app returns to the foreground with a new GL context.
class CorvaneDrawNode : public engine::Node {
public:
    /// Every this many draws (counted over all draw nodes, from the first) the director's depth
    /// test is switched off again.
    static constexpr unsigned kDepthTestResetInterval = DepthTestResetCounter::kInterval;

    CorvaneDrawNode() = default;
    ~CorvaneDrawNode() override;
    static CorvaneDrawNode* create();
    /// Also run again on every return to the foreground: blend function (1, 771), the shader, room
    /// for 512 more vertices, a fresh GL buffer, and the foreground observer. Always true.
    bool init() override;

    /// Makes room for `n` more vertices.
    void ensureCapacity(unsigned n) { array.ensureCapacity(n); }
    /// Appends the pair (a, colourA), (b, colourB) to the strip: one column of a band, upper first.
    void drawTrackSegment(const CorvanePoint& a, const CorvanePoint& b, engine::Color4B colourA,
                          engine::Color4B colourB);
    /// No vertices; capacity and array stay allocated.
    void clear() { array.clear(); }

    /// The vertices in append order (pairs of upper and lower vertex).
    const StripVertex* getVertColorArray() const { return array.getVertices(); }
    /// Pairs appended: vertexCount / 2.
    unsigned getTriangleStripVertexCount() const { return array.getVertexCount() / 2; }
    unsigned getCapacity() const { return array.getCapacity(); }
    unsigned getVertexCount() const { return array.getVertexCount(); }
    bool getIsDirty() const { return array.getIsDirty(); }
    /// See StripVertexArray::getEdgesRunLeftToRight.
    bool getEdgesRunLeftToRight() const { return array.getEdgesRunLeftToRight(); }

    engine::BlendFunc getBlendFunc() const { return blendFunc; }
    /// True when the strip's pixels replace whatever was drawn below them: it is wholly opaque and
    /// blends with premultiplied alpha.
    bool replacesWhatIsBelow() const {
        return array.getVertexCount() > 0 && array.getIsOpaque() &&
               blendFunc == engine::BlendFunc::premultipliedAlpha();
    }
    void setBlendFunc(engine::BlendFunc blend) { blendFunc = blend; }

    /// The foreground notification: everything is set up again in the new context.
    void listenBackToForeground(engine::Ref* sender);

    void draw(engine::Renderer& renderer) override;

    /// Counts one draw of any draw node; on the first and every 300th after it switches the
    /// director's depth test off. True when it switched.
    static bool countDrawAndResetDepthTest() { return drawCounter.countDraw(); }
    /// Draws counted so far (tests start from 0 again with resetDrawCounter).
    static unsigned getDrawCounter() { return drawCounter.getCount(); }
    static void resetDrawCounter() { drawCounter.reset(); }

private:
    StripVertexArray array;
    engine::BlendFunc blendFunc = engine::BlendFunc::premultipliedAlpha();
    static DepthTestResetCounter drawCounter;
};
