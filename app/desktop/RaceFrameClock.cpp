/*
 * Installs a time source that turns the director's frame count into a timeval, and removes it on
 * destruction.
 */
#include "app/desktop/RaceFrameClock.h"

#include <sys/time.h>

#include <cmath>

#include "engine/runtime/Director.h"
#include "game/vehicles/SoundSpacing.h"

RaceFrameClock::RaceFrameClock(double frameSeconds) {
    SoundSpacing::setSharedTimeSource([frameSeconds] {
        // Rounded before the split: 90 frames of 1/60 s give 1500000, so 1 s and 500000
        // microseconds.
        const long long micros = std::llround(engine::Director::getInstance()->getTotalFrames() * frameSeconds * 1e6);
        timeval time{};
        time.tv_sec = static_cast<time_t>(micros / 1000000);
        time.tv_usec = static_cast<suseconds_t>(micros % 1000000);
        return time;
    });
}

RaceFrameClock::~RaceFrameClock() { SoundSpacing::setSharedTimeSource(nullptr); }
