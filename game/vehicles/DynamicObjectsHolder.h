#pragma once

#include "engine/base/Geometry.h"

namespace engine {
class Dictionary;
}

/// What a character needs of the race's keeper of moving things (LevelDynamicObjects): somewhere to
/// report where the camera should look, the frame arrays the characters share and the register of
/// characters by name. The race hands it down, so a character never has to know the race.
class DynamicObjectsHolder {
public:
    /// World units, and world units per second, of the character that has the camera's focus.
    virtual void setCameraFocus(const engine::Vec2& point, const engine::Vec2& velocity) = 0;
    /// Frame arrays shared by the characters, by key ("dynamicDriver"); null when there are none yet.
    virtual engine::Dictionary* getSharedFrameArrays() const = 0;
    /// The race's characters by name (retained), where a character registers itself so the camera
    /// can be given to it by name; null when there is none yet.
    virtual engine::Dictionary* getObjectsByName() const = 0;

protected:
    // Never deleted through this interface: the holder is a node, freed by its reference count.
    ~DynamicObjectsHolder() = default;
};
