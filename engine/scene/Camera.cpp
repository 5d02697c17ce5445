/*
 * Puts a camera back to the defaults its fields are declared with.
 */
#include "engine/scene/Camera.h"

namespace engine {

void Camera::restore() {
    eye_ = {0, 0, 1};
    center_ = {0, 0, 0};
    up_ = {0, 1, 0};
    dirty_ = false;
}

}  // namespace engine
