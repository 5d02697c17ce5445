/*
 * Collects coloured vertex pairs on the CPU and draws them as one triangle strip through its
 * vertex array. Creation and a return to the foreground run the same setup, which gives the array
 * a new GL buffer.
 */
#include "game/draw/CorvaneDrawNode.h"

#include <GLES2/gl2.h>

#include "engine/base/NotificationCenter.h"

// One counter for all nodes of this class, so the reset interval spans them together.
DepthTestResetCounter CorvaneDrawNode::drawCounter;

CorvaneDrawNode::~CorvaneDrawNode() { engine::NotificationCenter::getInstance()->removeAllObservers(this); }

CorvaneDrawNode* CorvaneDrawNode::create() { return engine::createAutoreleased<CorvaneDrawNode>(); }

bool CorvaneDrawNode::init() {
    if (!Node::init()) return false;
    blendFunc = engine::BlendFunc::premultipliedAlpha();
    array.ensureCapacity(StripVertexArray::kInitialCapacity);
    array.resetGL();
    engine::NotificationCenter::getInstance()->addObserver(this, &CorvaneDrawNode::listenBackToForeground,
                                                           engine::kEventComeToForeground);
    return true;
}

void CorvaneDrawNode::listenBackToForeground(engine::Ref*) { init(); }

void CorvaneDrawNode::drawTrackSegment(const CorvanePoint& a, const CorvanePoint& b, engine::Color4B colourA,
                                       engine::Color4B colourB) {
    // Room for the whole pair is made before either append. The order a, then b, keeps the strip
    // alternating between its two edges.
    array.ensureCapacity(2);
    // (0, 1) and (1, 0): every point between them has a texture coordinate no longer than 1, so
    // the length test of the shader keeps the whole strip.
    array.append({a.x, a.y, a.z, colourA, 0, 1});
    array.append({b.x, b.y, b.z, colourB, 1, 0});
}

void CorvaneDrawNode::draw(engine::Renderer& renderer) {
    // Counted before drawing, so a switched-off depth test already applies to this strip.
    countDrawAndResetDepthTest();
    array.draw(renderer, GL_TRIANGLE_STRIP, blendFunc.src, blendFunc.dst);
}
