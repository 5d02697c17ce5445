/*
 * Turns the state of the race on screen into HUD button presses, once per frame. deliverFrame
 * takes a snapshot through observeRace, lets Autopilot::decide choose the buttons, drops what the
 * HUD cannot accept and then brings the held fingers in line with the choice. Only the fingers and
 * the tilt note last from one frame to the next; the decision itself starts afresh each time.
 */
#include "app/desktop/AutopilotDriver.h"

#include <algorithm>

#include "engine/base/Log.h"
#include "game/level/LevelVertices.h"
#include "game/physics/ChipmunkAdapter.h"
#include "game/race/HudLayer.h"
#include "game/race/LevelDynamicObjects.h"
#include "game/shell/CorvaneGameManager.h"
#include "game/vehicles/CharacterVehicle.h"

AutopilotObservation AutopilotDriver::observeRace() {
    AutopilotObservation seen;
    CorvaneGameManager* game = CorvaneGameManager::sharedManager();
    const HudLayer* hud = game->getHudLayer();
    LevelDynamicObjects* objects = game->getLevelDynamicObjectPtr();
    const CharacterVehicle* vehicle = objects ? objects->getPlayerVehicle() : nullptr;
    const LevelVertices* level = game->getLevelVerticesPtr();
    cpBody* chassis = vehicle ? vehicle->getChassisBody() : nullptr;
    // The default observation has both race flags false, for which decide presses nothing, so
    // deliverFrame then lifts the fingers.
    if (!hud || !chassis || !level || hud->getIsGamePaused()) return seen;

    seen.waitingForStart = !hud->getIsRaceStarted();
    seen.racing = hud->getIsRaceActive() && !hud->getIsPlayerCrashed() && !vehicle->getIsCrashed();
    const cpVect position = cpBodyGetPos(chassis);
    const cpVect velocity = cpBodyGetVel(chassis);
    seen.x = position.x;
    seen.y = position.y;
    seen.vx = velocity.x;
    seen.vy = velocity.y;
    seen.angle = cpBodyGetAngle(chassis);
    seen.angularVelocity = cpBodyGetAngVel(chassis);
    seen.framesSinceFrontContact = vehicle->getFramesSinceFrontContact();
    seen.framesSinceRearContact = vehicle->getFramesSinceRearContact();
    seen.leanValue = vehicle->getLeanValue();
    seen.tiltSensitivity = hud->getTiltSensitivity();
    // Without a space the observation keeps its default gravity of -28500.
    if (cpSpace* space = vehicle->getSpace()) seen.gravityY = cpSpaceGetGravity(space).y;
    seen.track = level->raceTrackVerts.data();
    // A negative count cast straight to size_t would become a huge one.
    seen.trackCount = static_cast<size_t>(std::max(0, level->raceTrackVertCount));
    return seen;
}

void AutopilotDriver::deliverFrame(unsigned) {
    const HudLayer* hud = CorvaneGameManager::sharedManager()->getHudLayer();
    const AutopilotObservation seen = observeRace();
    AutopilotPresses presses = Autopilot::decide(seen);
    // With balance by tilt the lean buttons are not there to press.
    if (hud && !hud->getTouchBalanceEnabled() && (presses.forward || presses.back)) {
        if (!tiltNoted_) engine::log("autopilot: balance is set to tilt, so it rides with the gas and the brake alone");
        tiltNoted_ = true;
        // Cleared before the wanted list is built, so a lean finger still down from before is
        // lifted as well.
        presses.forward = presses.back = false;
    }
    if (hud && seen.racing) {
        // A finger the HUD no longer feels (undone by another touch, such as the player's keys) is
        // lifted and put down again; one held through a restart presses again by itself.
        const bool felt[HudButtonFingers::kButtonCount] = {hud->getIsGasPressed(), hud->getIsBrakePressed(),
                                                           hud->getBalanceInput() > 0, hud->getBalanceInput() < 0};
        // The button number indexes felt here and wanted below, so both lists must keep the order
        // of HudButtonFingers::Button.
        for (int button = 0; button < HudButtonFingers::kButtonCount; ++button) {
            const auto which = static_cast<HudButtonFingers::Button>(button);
            if (fingers_.isHeld(which) && !felt[button]) fingers_.press(which, false);
        }
    }
    fingers_.update();
    // Lifted first: a lean finger's lift zeroes the balance, which the other lean must then set.
    const bool wanted[HudButtonFingers::kButtonCount] = {presses.gas, presses.brake, presses.forward, presses.back};
    // Pass 0 lifts and pass 1 presses. In a single pass, a change from back to forward would press
    // forward first and then lift back, leaving the balance at zero.
    for (int pass = 0; pass < 2; ++pass) {
        for (int button = 0; button < HudButtonFingers::kButtonCount; ++button) {
            const bool down = wanted[button];
            if (down == (pass == 1)) fingers_.press(static_cast<HudButtonFingers::Button>(button), down);
        }
    }
}
