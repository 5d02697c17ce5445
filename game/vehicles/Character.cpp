#include "game/vehicles/Character.h"

#include "game/race/LevelDynamicObjects.h"
#include "game/shell/CorvaneGameManager.h"

LevelDynamicObjects* Character::getDynamicObjectsHolder() const {
    if (hasExplicitDynamicObjects) return explicitDynamicObjects;
    return CorvaneGameManager::sharedManager()->getLevelDynamicObjectPtr();
}

void Character::updateCharacterGraphics() {
    if (!hasCameraFocus) return;
    LevelDynamicObjects* holder = getDynamicObjectsHolder();
    if (!holder) return;
    holder->setCameraFocalPoint(focusPosition);
    holder->setCameraFocalVelocity(focusVelocity);
}
