#pragma once

#include "engine/base/Geometry.h"
#include "engine/scene/Node.h"

class DynamicObjectsHolder;

/// Base of every moving actor of a race (the player's vehicle, the rider's ragdoll, the computer
/// racers): where it was placed, where the camera should look when it has the camera's focus, and
/// whether its per-frame work runs yet.
class Character : public engine::Node {
public:
    Character() = default;
    ~Character() override = default;

    // Notification hooks every character answers; none of them reacts to them.
    virtual void showTerrainComplete() {}
    virtual void showPlayNextLevel() {}
    virtual void showTryAgain() {}
    /// The per-frame step; here: hand the focus point and velocity to the race camera while this
    /// character has the camera's focus.
    virtual void updateCharacterGraphics();

    const engine::Vec2& getStartPoint() const { return startPoint; }
    /// World units: the point the camera should look at (the chassis, or the rider after a crash).
    const engine::Vec2& getFocusPosition() const { return focusPosition; }
    /// World units per second, of the same body; the camera looks ahead and zooms with it.
    const engine::Vec2& getFocusVelocity() const { return focusVelocity; }
    void setHasCameraFocus(bool focus) { hasCameraFocus = focus; }
    bool getHasCameraFocus() const { return hasCameraFocus; }
    /// Placed and physics built; per-frame work is skipped until then.
    bool getIsActive() const { return isActive; }

    /// The holder the character reports its focus to and shares its frames through; the race gives
    /// it the race's, tests and tools may give none. Not retained: in a race it is the character's
    /// parent.
    void setDynamicObjectsHolder(DynamicObjectsHolder* holder) { dynamicObjects = holder; }
    /// The holder set above; null when there is none.
    DynamicObjectsHolder* getDynamicObjectsHolder() const { return dynamicObjects; }

protected:
    engine::Vec2 startPoint;
    engine::Vec2 focusPosition;
    engine::Vec2 focusVelocity;
    bool hasCameraFocus = false;
    bool isActive = false;

private:
    DynamicObjectsHolder* dynamicObjects = nullptr;
};
