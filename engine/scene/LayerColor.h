#pragma once

#include "engine/base/Color.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Layer.h"

namespace engine {

/// A layer filled with one colour: the node's colour and opacity, drawn as one untextured quad over
/// its content size (the window size unless given).
class LayerColor : public Layer {
public:
    /// Transparent black, window-sized.
    static LayerColor* create();
    static LayerColor* create(const Color4B& color);
    /// `width` and `height` in points.
    static LayerColor* create(const Color4B& color, float width, float height);
    bool init() override;
    bool init(const Color4B& color);
    bool init(const Color4B& color, float width, float height);

    void changeWidth(float width) { setContentSize(Size(width, getContentSize().height)); }
    void changeHeight(float height) { setContentSize(Size(getContentSize().width, height)); }
    void changeWidthAndHeight(float width, float height) { setContentSize(Size(width, height)); }

    void setBlendFunc(BlendFunc blend) { blend_ = blend; }
    BlendFunc getBlendFunc() const { return blend_; }

    void draw(Renderer& renderer) override;

protected:
    /// Colours of the corners as floats in [0, 1], straight alpha: bottom-left, bottom-right,
    /// top-left, top-right.
    virtual void cornerColors(Color4F corners[4]) const;

private:
    BlendFunc blend_ = BlendFunc::premultipliedAlpha();
};

}  // namespace engine
