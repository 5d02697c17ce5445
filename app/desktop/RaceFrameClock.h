#pragma once

/// While it lives, the sounds that keep a spacing (the crash sound, the bear's growls) measure it on
/// the race's frame clock, frames run times the frame's length, instead of the time of day: a
/// headless race or a benchmark runs many times faster than real time, and a spacing of 2.5 s on
/// the wall clock would keep the crash from ever sounding in its recording.
class RaceFrameClock {
public:
    explicit RaceFrameClock(double frameSeconds);
    /// Gives the sounds the time of day again.
    ~RaceFrameClock();
    RaceFrameClock(const RaceFrameClock&) = delete;
    RaceFrameClock& operator=(const RaceFrameClock&) = delete;
};
