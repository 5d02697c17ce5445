#pragma once

#include <chipmunk/chipmunk.h>

#include "engine/scene/Node.h"
#include "game/vehicles/SoundSpacing.h"

class CorvaneGameAudio;

/// The player vehicle's sounds: the looping engine note, whose pitch and loudness follow the
/// engine-speed estimate, and the crash sounds. Made and retained by the vehicle, never added to
/// the scene graph. Plays through the game audio facade it is given.
class CharacterAudio : public engine::Node {
public:
    static CharacterAudio* create();
    CharacterAudio() = default;
    bool init() override;

    /// The facade the sounds play through; not retained (the game manager keeps it for the whole
    /// run). Until one is given, or with null, the sounds are worked out as ever but none is played.
    void setGameAudio(CorvaneGameAudio* facade) { gameAudio = facade; }

    /// Starts the engine loop ("motor2.wav") at the effect gain of the options file; a running
    /// loop is left alone.
    void startVehicleEngineSound();
    /// Silences the loop (pitch 0.5, gain 0) and forgets it; later updates send nothing.
    void stopVehicleEngineSound();
    /// Every 0.1 s: `engineSpeed` is the vehicle's estimate (0 and up); the note revs up while the
    /// rear wheel is off the ground.
    void updateVehicleSoundsWithEngineRPM(float engineSpeed, bool rearWheelOnGround);
    /// Reads the effect gain of the options file again (the first-run file's 0.2 when it has none).
    void updateAudioGain();
    /// One of the crash sounds, at most once per kCrashSoundSpacing seconds; the arguments do not
    /// change which or how loud.
    void playCrashSound(bool crashed, cpVect velocity);

    bool getIsEngineRunning() const { return isEngineRunning; }
    unsigned getEngineEffectId() const { return engineEffectId; }
    float getEffectGain() const { return effectGain; }
    float getMaxEngineSpeed() const { return maxEngineSpeed; }
    float getEnginePitch() const { return enginePitch; }
    float getEngineGainFactor() const { return engineGainFactor; }

    /// Where the crash-sound spacing reads the time; tests give a clock of their own. An empty
    /// function restores the shared clock (SoundSpacing::setSharedTimeSource: the time of day unless
    /// a headless run gives its frame clock). Applies from the next reading on.
    using TimeSource = SoundSpacing::TimeSource;
    void setTimeSource(TimeSource source);

    static constexpr const char* kEngineSoundFile = "motor2.wav";
    /// The engine loop starts at this share of the effect gain.
    static constexpr float kEngineStartGain = 0.2f;
    /// Keeps the engine loop playing when the player runs out of voices.
    static constexpr int kEngineEffectPriority = 4000000;
    /// The lowest highest-speed-so-far: the note's scale until the vehicle goes faster.
    static constexpr float kInitialMaxEngineSpeed = 140.0f;
    /// Seconds: a crash sound within this time of the last one is not played.
    static constexpr double kCrashSoundSpacing = 2.5;

private:
    void readEffectGain();

    bool isEngineRunning = false;
    unsigned engineEffectId = 0;
    float effectGain = 0;
    float maxEngineSpeed = kInitialMaxEngineSpeed;
    float enginePitch = 0;
    float engineGainFactor = 0;
    SoundSpacing crashSoundSpacing{kCrashSoundSpacing};
    CorvaneGameAudio* gameAudio = nullptr;
};
