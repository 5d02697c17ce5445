#pragma once

#include <memory>
#include <string>
#include <vector>

#include "app/desktop/InputScript.h"
#include "app/desktop/RaceInput.h"

class CharacterVehicle;
struct DesktopOptions;
namespace host {
class DesktopAudio;
}

/// Runs the game without window or GL at exactly 1/60 s a frame: the input script (if any) plays
/// the player, a trace (if asked) gets one CSV row per frame, the sound (with --audio-out, from
/// `audio` open on its loopback device) goes into a WAV file frame by frame, and one JSON line on
/// standard output sums the race up. Returns the process's exit status.
int runHeadlessRace(const DesktopOptions& options, host::DesktopAudio* audio = nullptr);

/// Reads the events of --input (none without it); false with a message on standard error.
bool loadInputEvents(const DesktopOptions& options, std::vector<InputEvent>& events);

/// What plays the player: the autopilot with --autopilot, otherwise the events of --input (none
/// without it). Null, with a message on standard error, when the input script cannot be read.
std::unique_ptr<RaceInput> makeRaceInput(const DesktopOptions& options);

/// The JSON line of a headless race (also the shape the tests read).
std::string raceSummaryJson(bool finished, bool crashed, bool ejected, float raceTime, float playerRaceDuration,
                            unsigned frames, double x, double y);

/// The summary's "opponents" array: each computer racer's name, its recorded samples, the finish
/// time of its run (3000 without one) and whether its replay passed the finish in this run. Both
/// racers are listed, as having no run, when there is no vehicle.
std::string opponentsJson(const CharacterVehicle* vehicle);
