/*
 * Plays a click on press and moves the button between two stored scales, easing to one on press
 * and to the other on release. Callers choose the scales through expandImageWhenSelected; until
 * then both are 1 and just the click and the base item's own image handling take place.
 */
#include "game/menus/CorvaneSoundMenuItemImage.h"

#include "engine/action/CompositeActions.h"
#include "engine/action/IntervalActions.h"
#include "game/audio/CorvaneGameAudio.h"
#include "game/shell/CorvaneGameManager.h"

namespace {

constexpr const char* kClickSound = "buttonClick_1.wav";
constexpr float kClickGain = 0.5f;

}  // namespace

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
        // A quick tap would otherwise leave the grow and the shrink running together, both writing
        // the scale.
        stopAllActions();
        runAction(engine::EaseOut::create(engine::ScaleTo::create(kScaleDuration, selectedScale), kScaleEaseRate));
    }
    if (CorvaneGameAudio* audio = CorvaneGameManager::sharedManager()->getGameAudioPtr()) {
        audio->playEffect(kClickSound, 0, 1.0f, 0.0f, kClickGain);
    }
    MenuItemImage::selected();
}

void CorvaneSoundMenuItemImage::unselected() {
    if (selectedScale != normalScale) {
        stopAllActions();
        runAction(engine::EaseIn::create(engine::ScaleTo::create(kScaleDuration, normalScale), kScaleEaseRate));
    }
    MenuItemImage::unselected();
}
