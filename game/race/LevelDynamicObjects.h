#pragma once

#include <string>

#include "engine/base/Geometry.h"
#include "engine/base/RefPtr.h"
#include "engine/scene/Node.h"
#include "game/vehicles/DynamicObjectsHolder.h"

namespace engine {
class Dictionary;
}
class CharacterVehicle;

/// The moving things of a race: it creates the player's vehicle with everything it needs of the
/// race, keeps every character by name ("vehicle", the ragdolls, the computer racers), the frame
/// arrays they share, and the point the race camera looks at.
class LevelDynamicObjects : public engine::Node, public DynamicObjectsHolder {
public:
    static LevelDynamicObjects* create();
    ~LevelDynamicObjects() override;

    /// Makes the two dictionaries, then the vehicle (addDynamicObjectsToTrack).
    void setupForNormalRacing();
    /// Creates the player's snowmobile 1000 units above the start point, in the race's space, level
    /// and sound, and focuses the camera on it.
    void addDynamicObjectsToTrack();
    /// Gives the camera focus to the character stored under `name` (and takes it from all others).
    void setCameraFocusOnDynamicObject(const std::string& name);

    void setCameraFocalPoint(const engine::Vec2& point) { cameraFocalPoint = point; }
    const engine::Vec2& getCameraFocalPoint() const { return cameraFocalPoint; }
    void setCameraFocalVelocity(const engine::Vec2& velocity) { cameraFocalVelocity = velocity; }
    const engine::Vec2& getCameraFocalVelocity() const { return cameraFocalVelocity; }
    void setCameraFocus(const engine::Vec2& point, const engine::Vec2& velocity) override;
    engine::Dictionary* getSharedFrameArrays() const override;

    /// Characters by name (retained); null before setupForNormalRacing.
    engine::Dictionary* getObjectsByName() const override { return objectsByName.get(); }
    /// Frame arrays shared by the characters ("dynamicDriver"); null before setupForNormalRacing.
    engine::Dictionary* getSpriteFrameArrays() const { return spriteFrameArrays.get(); }

    CharacterVehicle* getPlayerVehicle() const { return playerVehicle; }
    /// The race scene clears it when it starts to exit.
    void setPlayerVehicle(CharacterVehicle* vehicle) { playerVehicle = vehicle; }

private:
    engine::Vec2 cameraFocalPoint;
    engine::Vec2 cameraFocalVelocity;
    // Released in reverse order: the characters before the frame arrays they show.
    engine::RefPtr<engine::Dictionary> spriteFrameArrays;
    engine::RefPtr<engine::Dictionary> objectsByName;
    /// Kept alive by objectsByName and the node tree.
    CharacterVehicle* playerVehicle = nullptr;
};
