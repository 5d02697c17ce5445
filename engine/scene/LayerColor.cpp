/*
 * Fills the content rectangle with a single untextured quad. The init overloads lead to the one
 * taking colour, width and height, which stores the colour as the node's own colour and opacity.
 * draw() asks the virtual cornerColors() for straight-alpha colours and converts them for the
 * blend mode, so a subclass can change the shading by overriding that method alone.
 */
#include "engine/scene/LayerColor.h"

#include "engine/runtime/Director.h"
#include "engine/scene/VertexColor.h"

namespace engine {

LayerColor* LayerColor::create() { return createAutoreleased<LayerColor>(); }

LayerColor* LayerColor::create(const Color4B& color) { return createAutoreleased<LayerColor>(color); }

LayerColor* LayerColor::create(const Color4B& color, float width, float height) {
    return createAutoreleased<LayerColor>(color, width, height);
}

bool LayerColor::init() { return init(Color4B(0, 0, 0, 0)); }

bool LayerColor::init(const Color4B& color) {
    const Size window = Director::getInstance()->getWinSize();
    return init(color, window.width, window.height);
}

bool LayerColor::init(const Color4B& color, float width, float height) {
    if (!Layer::init()) return false;
    setColor(Color3B(color.r, color.g, color.b));
    setOpacity(color.a);
    // Must follow Layer::init(), which sets the window size.
    setContentSize(Size(width, height));
    return true;
}

void LayerColor::cornerColors(Color4F corners[4]) const {
    const Color3B color = getDisplayedColor();
    // Bytes become fractions: an opacity of 51 gives 0.2.
    const Color4F fill(color.r / 255.0f, color.g / 255.0f, color.b / 255.0f, getDisplayedOpacity() / 255.0f);
    for (int i = 0; i < 4; ++i) corners[i] = fill;
}

void LayerColor::draw(Renderer& renderer) {
    const Size size = getContentSize();
    if (size.width <= 0 || size.height <= 0) return;
    Color4F corners[4];
    cornerColors(corners);
    Quad quad;
    quad.bl.x = quad.tl.x = 0;
    quad.br.x = quad.tr.x = size.width;
    quad.bl.y = quad.br.y = 0;
    quad.tl.y = quad.tr.y = size.height;
    // Same order as cornerColors() fills: bottom-left, bottom-right, top-left, top-right.
    Vertex* vertices[4] = {&quad.bl, &quad.br, &quad.tl, &quad.tr};
    for (int i = 0; i < 4; ++i) {
        vertices[i]->color = vertexColorFor(corners[i].r, corners[i].g, corners[i].b, corners[i].a, blend_);
    }
    renderer.drawQuads(&quad, 1, nullptr, blend_);
}

}  // namespace engine
