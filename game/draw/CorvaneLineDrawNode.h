#pragma once

#include "engine/base/Color.h"
#include "engine/scene/Node.h"
#include "game/draw/DepthTestResetCounter.h"
#include "game/draw/StripVertexArray.h"
#include "game/level/CorvanePoint.h"

/// Independent line segments of a settable width drawn straight from a vertex buffer (the minimap's
/// track). Shares the design of CorvaneDrawNode: CPU appends, an upload only when changed, and a
/// new buffer after a return to the foreground.
class CorvaneLineDrawNode : public engine::Node {
public:
    /// Every this many draws of line nodes (from the first) the director's depth test is switched off.
    static constexpr unsigned kDepthTestResetInterval = DepthTestResetCounter::kInterval;

    CorvaneLineDrawNode() = default;
    ~CorvaneLineDrawNode() override;
    static CorvaneLineDrawNode* create();
    /// Also run again on every return to the foreground: blend (1, 771), line width 1, room for 512
    /// more vertices, a fresh GL buffer, the foreground observer. Always true.
    bool init() override;

    void ensureCapacity(unsigned n) { array.ensureCapacity(n); }
    /// Appends the segment a to b in one colour.
    void drawLine(const CorvanePoint& a, const CorvanePoint& b, engine::Color4B colour);
    void clear() { array.clear(); }

    const StripVertex* getVertColorArray() const { return array.getVertices(); }
    /// Vertices appended (two per line).
    unsigned getVertexCount() const { return array.getVertexCount(); }
    unsigned getCapacity() const { return array.getCapacity(); }

    /// Points; applied with glLineWidth before each draw.
    void setLineWidth(float width) { lineWidth = width; }
    float getLineWidth() const { return lineWidth; }
    engine::BlendFunc getBlendFunc() const { return blendFunc; }
    void setBlendFunc(engine::BlendFunc blend) { blendFunc = blend; }

    void listenBackToForeground(engine::Ref* sender);
    void draw(engine::Renderer& renderer) override;

    /// As CorvaneDrawNode::countDrawAndResetDepthTest, with the line nodes' own counter.
    static bool countDrawAndResetDepthTest() { return drawCounter.countDraw(); }
    static unsigned getDrawCounter() { return drawCounter.getCount(); }
    static void resetDrawCounter() { drawCounter.reset(); }

private:
    StripVertexArray array;
    engine::BlendFunc blendFunc = engine::BlendFunc::premultipliedAlpha();
    float lineWidth = 1.0f;
    static DepthTestResetCounter drawCounter;
};
