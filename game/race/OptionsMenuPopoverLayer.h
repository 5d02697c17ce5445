#pragma once

#include "engine/scene/Layer.h"

/// The full-screen modal panel of the player's options (volumes, tilt sensitivity, tilt or touch
/// balance). The game manager adds it to the running scene and takes it away again
/// (CorvaneGameManager::showOptionsPopoverInActiveScene).
class OptionsMenuPopoverLayer : public engine::Layer {
public:
    static OptionsMenuPopoverLayer* create();
    bool init() override;
};
