#pragma once

#include "engine/scene/MenuItemImage.h"

/// The button of every screen: an image menu item that clicks when the finger goes down on it and,
/// when asked to, grows while the finger stays on it.
class CorvaneSoundMenuItemImage : public engine::MenuItemImage {
public:
    /// A new item without images or target; the caller sets the images, the callback, tag and scale.
    static CorvaneSoundMenuItemImage* create();
    bool init() override;

    /// The scales the item eases to when selected and back to when unselected. Callers pass
    /// (u x 1.2, u) for a button drawn at scale u; equal scales (the default 1, 1) never animate.
    void expandImageWhenSelected(float selectedScale, float normalScale);
    float getSelectedScale() const { return selectedScale; }
    float getNormalScale() const { return normalScale; }

    void selected() override;
    void unselected() override;

    /// Seconds the grow and shrink take.
    static constexpr float kScaleDuration = 0.15f;
    /// Rate of the ease around the grow and shrink.
    static constexpr float kScaleEaseRate = 0.15f;

private:
    float selectedScale = 1.0f;
    float normalScale = 1.0f;
};
