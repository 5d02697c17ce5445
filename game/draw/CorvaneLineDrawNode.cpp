/*
 * Draws separate coloured line segments from a vertex array, with the same setup at creation and
 * on each return to the foreground.
 */
#include "game/draw/CorvaneLineDrawNode.h"

#include <GLES2/gl2.h>

#include "engine/base/NotificationCenter.h"

// Separate from CorvaneDrawNode's counter: draws of the two classes are counted apart.
DepthTestResetCounter CorvaneLineDrawNode::drawCounter;

CorvaneLineDrawNode::~CorvaneLineDrawNode() { engine::NotificationCenter::getInstance()->removeAllObservers(this); }

CorvaneLineDrawNode* CorvaneLineDrawNode::create() { return engine::createAutoreleased<CorvaneLineDrawNode>(); }

bool CorvaneLineDrawNode::init() {
    if (!Node::init()) return false;
    blendFunc = engine::BlendFunc::premultipliedAlpha();
    lineWidth = 1.0f;
    array.ensureCapacity(StripVertexArray::kInitialCapacity);
    array.resetGL();
    engine::NotificationCenter::getInstance()->addObserver(this, &CorvaneLineDrawNode::listenBackToForeground,
                                                           engine::kEventComeToForeground);
    return true;
}

void CorvaneLineDrawNode::listenBackToForeground(engine::Ref*) { init(); }

void CorvaneLineDrawNode::drawLine(const CorvanePoint& a, const CorvanePoint& b, engine::Color4B colour) {
    // GL_LINES takes vertices two by two, so segments are not joined: three calls give six
    // vertices, and a polyline must repeat its inner points.
    array.ensureCapacity(2);
    // Both ends carry (0, 1), so the texture coordinate keeps length 1 along the whole line.
    array.append({a.x, a.y, a.z, colour, 0, 1});
    array.append({b.x, b.y, b.z, colour, 0, 1});
}

void CorvaneLineDrawNode::draw(engine::Renderer& renderer) {
    countDrawAndResetDepthTest();
    array.draw(renderer, GL_LINES, blendFunc.src, blendFunc.dst, lineWidth);
}
