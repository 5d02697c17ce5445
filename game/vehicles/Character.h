#pragma once

#include "engine/base/Geometry.h"
#include "engine/scene/Node.h"

class LevelDynamicObjects;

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

    /// Gives the character the dynamic-objects holder to report its focus to, instead of the race's
    /// (tests and tools that build a vehicle without a race). Not retained.
    void setDynamicObjectsHolder(LevelDynamicObjects* holder) {
        explicitDynamicObjects = holder;
        hasExplicitDynamicObjects = true;
    }
    /// The holder set above, or the current race's; null when there is neither.
    LevelDynamicObjects* getDynamicObjectsHolder() const;

protected:
    engine::Vec2 startPoint;
    engine::Vec2 focusPosition;
    engine::Vec2 focusVelocity;
    bool hasCameraFocus = false;
    bool isActive = false;

private:
    LevelDynamicObjects* explicitDynamicObjects = nullptr;
    bool hasExplicitDynamicObjects = false;
};
