#include "game/race/OptionsMenuPopoverLayer.h"

#include "engine/base/Ref.h"

OptionsMenuPopoverLayer* OptionsMenuPopoverLayer::create() {
    return engine::createAutoreleased<OptionsMenuPopoverLayer>();
}

bool OptionsMenuPopoverLayer::init() { return Layer::init(); }
