#include "game/menus/CorvaneSoundMenuItemImage.h"

#include "engine/action/CompositeActions.h"
#include "engine/action/IntervalActions.h"

CorvaneSoundMenuItemImage* CorvaneSoundMenuItemImage::create() {
    return engine::createAutoreleased<CorvaneSoundMenuItemImage>();
}

bool CorvaneSoundMenuItemImage::init() {
    if (!MenuItemImage::init()) return false;
    selectedScale = 1.0f;
    normalScale = 1.0f;
    return true;
}

void CorvaneSoundMenuItemImage::expandImageWhenSelected(float selected, float normal) {
    selectedScale = selected;
    normalScale = normal;
}

void CorvaneSoundMenuItemImage::selected() {
    if (selectedScale != normalScale) {
        stopAllActions();
        runAction(engine::EaseOut::create(engine::ScaleTo::create(kScaleDuration, selectedScale), kScaleEaseRate));
    }
    // The click, "buttonClick_1.wav" (no loop, pitch 1, pan 0, gain 0.5), joins here with the
    // game's audio facade.
    MenuItemImage::selected();
}

void CorvaneSoundMenuItemImage::unselected() {
    if (selectedScale != normalScale) {
        stopAllActions();
        runAction(engine::EaseIn::create(engine::ScaleTo::create(kScaleDuration, normalScale), kScaleEaseRate));
    }
    MenuItemImage::unselected();
}
