/*
 * Works out the pitch and gain of a looping engine note from the vehicle's speed, and plays
 * spaced-out crash sounds. Starting the engine reads the effect gain from the options file and
 * keeps the loop's id; each update then sends new values to that id until the engine is stopped.
 * Without an audio facade the running state, pitch and gain are still kept up to date, and only
 * the playing is left out.
 */
#include "game/vehicles/CharacterAudio.h"

#include <algorithm>
#include <cstdlib>
#include <utility>

#include "engine/base/Dictionary.h"
#include "game/audio/CorvaneGameAudio.h"
#include "game/audio/SimpleAudioEngine.h"
#include "game/data/CorvaneGameUtility.h"

namespace {

// At idle the note wobbles a little; in the air it revs up.
constexpr float kIdleEngineSpeed = 1.0f;
constexpr float kIdleGainFactor = 0.2f;
constexpr float kIdlePitchCap = 2.0f;
constexpr float kRunningPitchCap = 1.5f;
constexpr float kRunningGainCap = 1.0f;
constexpr float kPitchBase = 0.5f;
constexpr float kPitchWobble = 0.2f;
constexpr float kAirborneRevs = 0.2f;
constexpr float kStopPitch = 0.5f;

/// A fresh uniform value in [0, 1): 31 random bits over 2^31.
float randomUnit() { return static_cast<float>(static_cast<double>(lrand48() & 0x7FFFFFFF) / 2147483648.0); }

}  // namespace

CharacterAudio* CharacterAudio::create() { return engine::createAutoreleased<CharacterAudio>(); }

bool CharacterAudio::init() {
    if (!Node::init()) return false;
    isEngineRunning = false;
    engineEffectId = 0;
    effectGain = 0;
    // The scale starts over here only; stopping and restarting the engine keeps the highest speed
    // reached.
    maxEngineSpeed = kInitialMaxEngineSpeed;
    crashSoundSpacing.restart();
    return true;
}

void CharacterAudio::setTimeSource(TimeSource source) { crashSoundSpacing.setTimeSource(std::move(source)); }

void CharacterAudio::readEffectGain() {
    const engine::Dictionary* options =
        CorvaneGameUtility::createCCDictionaryWithContentsOfFile(CorvaneGameAudio::kOptionsFileName);
    effectGain = CorvaneGameAudio::readOptionGain(options, CorvaneGameAudio::kOptionsSoundEffectGain,
                                                  CorvaneGameAudio::kDefaultEffectGain);
}

void CharacterAudio::startVehicleEngineSound() {
    if (isEngineRunning) return;
    readEffectGain();
    if (gameAudio) {
        engineEffectId = gameAudio->playEffect(kEngineSoundFile, -1, 1.0f, 0.0f, kEngineStartGain * effectGain);
        // Needs the id that playEffect has just returned, so it cannot come earlier.
        CorvaneAudioEngine::SimpleAudioEngine::getInstance()->setEffectPriority(engineEffectId, kEngineEffectPriority);
    }
    // Set without a facade as well, so that updates go on computing pitch and gain.
    isEngineRunning = true;
}

void CharacterAudio::stopVehicleEngineSound() {
    // Silenced rather than stopped: the race scene releases every sound right after this.
    if (gameAudio) gameAudio->setEffectPitchAndGain(engineEffectId, kStopPitch, 0.0f);
    engineEffectId = 0;
    isEngineRunning = false;
}

void CharacterAudio::updateVehicleSoundsWithEngineRPM(float engineSpeed, bool rearWheelOnGround) {
    // The scale only grows, so the same speed sounds lower once the vehicle has gone faster.
    if (engineSpeed > maxEngineSpeed) maxEngineSpeed = engineSpeed;
    if (!isEngineRunning) return;
    // Between 0 and 1 for speeds from 0 up, as the maximum was raised first and starts at 140,
    // which also rules out a division by zero.
    const float ratio = engineSpeed / maxEngineSpeed;
    const float base = ratio + kPitchBase;
    if (engineSpeed <= kIdleEngineSpeed) {
        // Standing still gives a pitch from 0.5 to 0.7, drawn anew at each update.
        enginePitch = std::min(base + randomUnit() * kPitchWobble, kIdlePitchCap);
        engineGainFactor = kIdleGainFactor;
    } else {
        enginePitch = base;
        // At speed 70 on the initial scale the ratio is 0.5, so the pitch is 1.0 and the gain
        // factor 0.55. In the air that pitch rises to between 1.2 and 1.4.
        engineGainFactor = std::min(ratio * 0.5f + 0.3f, kRunningGainCap);
        if (!rearWheelOnGround) enginePitch += randomUnit() * kPitchWobble + kAirborneRevs;
        enginePitch = std::min(enginePitch, kRunningPitchCap);
    }
    // An id of 0 stands for no loop, as after init or a stop.
    if (engineEffectId != 0 && gameAudio) {
        gameAudio->setEffectPitchAndGain(engineEffectId, enginePitch, effectGain * engineGainFactor);
    }
}

// Sends nothing itself; a running loop takes the new gain at its next update.
void CharacterAudio::updateAudioGain() { readEffectGain(); }

void CharacterAudio::playCrashSound(bool, cpVect) {
    // Claimed before the facade is looked at, so a crash without one still uses up the interval.
    if (!crashSoundSpacing.claim()) return;
    const char* file = "bikeCrash1.wav";
    // Draws of 1 and 2 both keep bikeCrash1.wav, giving it a larger share than the other two.
    switch (CorvaneGameUtility::getRandomNumberWithMinMax(1, 4)) {
        case 3: file = "bikeCrash3.wav"; break;
        case 4: file = "bikeCrash4.wav"; break;
        default: break;
    }
    if (gameAudio) gameAudio->playEffect(file, 0, 1.0f, 0.0f, 1.0f);
}
