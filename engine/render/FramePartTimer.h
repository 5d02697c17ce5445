#pragma once

#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

namespace engine {

/// Times the parts of drawn frames: which part is being drawn is switched with `switchTo`, and each
/// part's time adds up over the frames. Where the driver has GL_EXT_disjoint_timer_query the GPU's
/// own clock times each stretch (nothing waits); elsewhere each switch waits with glFinish for what
/// was queued and reads the steady clock, which makes the frame dearer: for measuring runs only. On
/// llvmpipe, whose timer queries overlap, glFinish is used as well.
/// Main (GL) thread only; a GL context must be current from `start` on.
class FramePartTimer {
public:
    enum class Method { None, TimerQuery, Finish };

    /// `partCount` parts, numbered from 0. `allowTimerQueries` false keeps to glFinish.
    explicit FramePartTimer(int partCount, bool allowTimerQueries = true);
    ~FramePartTimer();
    FramePartTimer(const FramePartTimer&) = delete;
    FramePartTimer& operator=(const FramePartTimer&) = delete;

    /// Chooses the method for the current context.
    void start();
    Method getMethod() const { return method_; }
    /// "timerQuery", "glFinish" or "none".
    const char* getMethodName() const;

    /// Starts a frame's timing in part `part`.
    void beginFrame(int part);
    /// What is drawn from now on belongs to `part` (-1: to no part). Ignored outside a frame.
    void switchTo(int part);
    /// Ends the frame's timing; with timer queries the results are read once the GPU has them.
    void endFrame();

    /// Reads every result still outstanding, waiting for the GPU if it must.
    void finish() { collect(true); }
    /// Frames timed so far whose results are in.
    unsigned getFrames() const { return frames_; }
    /// Milliseconds spent in `part` over the frames whose results are in.
    double getMilliseconds(int part) const;
    /// True when the GPU reported a disjoint clock (a frequency change, a reset) while timing; the
    /// frames it spoiled are left out.
    bool sawDisjoint() const { return sawDisjoint_; }

private:
    struct Stretch {
        unsigned query;
        int part;
    };
    struct PendingFrame {
        std::vector<Stretch> stretches;
    };
    void closeStretch();
    void collect(bool wait);
    unsigned takeQuery();

    int partCount_;
    bool allowTimerQueries_;
    Method method_ = Method::None;
    bool inFrame_ = false;
    int current_ = -1;
    std::chrono::steady_clock::time_point stretchStart_;
    std::vector<double> milliseconds_;
    std::vector<double> frameMilliseconds_;
    std::vector<PendingFrame> pending_;
    PendingFrame frame_;
    std::vector<unsigned> freeQueries_;
    std::vector<unsigned> allQueries_;
    unsigned frames_ = 0;
    bool sawDisjoint_ = false;
};

}  // namespace engine
