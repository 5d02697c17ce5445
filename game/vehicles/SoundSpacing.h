#pragma once

#include <sys/time.h>

#include <functional>
#include <utility>

/// Keeps a sound from playing again within `spacing` seconds of the last time it played, measured on
/// the time of day (gettimeofday), on a clock shared by every spacing (a run that is not in real
/// time: the headless race and the benchmark give the race's frame clock) or on a clock of the
/// caller's own (tests).
class SoundSpacing {
public:
    using TimeSource = std::function<timeval()>;

    explicit SoundSpacing(double spacingSeconds) : spacing(spacingSeconds) {}

    /// An empty function restores the shared clock; applies from the next reading on.
    void setTimeSource(TimeSource source) { timeSource = std::move(source); }
    /// The clock of every spacing without one of its own; an empty function restores the time of
    /// day. Main thread only.
    static void setSharedTimeSource(TimeSource source) { sharedTimeSource() = std::move(source); }
    /// The spacing starts now, as if the sound had just played.
    void restart() { last = now(); }
    /// True when more than the spacing has passed since the last play; the spacing then starts again.
    bool claim() {
        const timeval time = now();
        const double passed = static_cast<double>(time.tv_sec - last.tv_sec) +
                              static_cast<double>(time.tv_usec - last.tv_usec) / 1000000.0;
        if (!(passed > spacing)) return false;
        last = time;
        return true;
    }

private:
    static TimeSource& sharedTimeSource() {
        static TimeSource source;
        return source;
    }

    timeval now() const {
        if (timeSource) return timeSource();
        if (sharedTimeSource()) return sharedTimeSource()();
        timeval time{};
        gettimeofday(&time, nullptr);
        return time;
    }

    double spacing;
    timeval last{};
    TimeSource timeSource;
};
