/*
 * Passes the focus point and velocity to the holder's camera, but only while this character has
 * the camera's focus and a holder.
 */
#include "game/vehicles/Character.h"

#include "game/vehicles/DynamicObjectsHolder.h"

void Character::updateCharacterGraphics() {
    if (!hasCameraFocus) return;
    DynamicObjectsHolder* holder = getDynamicObjectsHolder();
    if (!holder) return;
    holder->setCameraFocus(focusPosition, focusVelocity);
}
