#pragma once

#include "engine/base/Geometry.h"

namespace engine {

/// A node's 3-D view: the node's subtree is seen from `eye`, looking at `center`, with `up` as the
/// upward direction, through a perspective projection that uses the director's near and far planes.
/// Coordinates are in the node's parent space (world units for the game's track).
class Camera {
public:
    void setEye(float x, float y, float z) {
        eye_ = {x, y, z};
        dirty_ = true;
    }
    void setCenter(float x, float y, float z) {
        center_ = {x, y, z};
        dirty_ = true;
    }
    void setUp(float x, float y, float z) {
        up_ = {x, y, z};
        dirty_ = true;
    }
    Vec3 getEye() const { return eye_; }
    Vec3 getCenter() const { return center_; }
    Vec3 getUp() const { return up_; }

    /// True once any of the three points was set since the camera was made or `restore`d.
    bool isDirty() const { return dirty_; }
    /// Back to the neutral view (the node drawn without perspective).
    void restore();

private:
    Vec3 eye_{0, 0, 1};
    Vec3 center_{0, 0, 0};
    Vec3 up_{0, 1, 0};
    bool dirty_ = false;
};

}  // namespace engine
