#pragma once

namespace engine {

/// Runs the director without a window: each frame is exactly `frameSeconds` long. Tests, tools and
/// the game's headless mode advance the game with it.
class HeadlessDriver {
public:
    explicit HeadlessDriver(float frameSeconds = 1.0f / 60.0f) : frameSeconds_(frameSeconds) {}

    /// Runs one frame.
    void step();
    /// Runs `frames` frames.
    void advance(int frames);
    /// Runs frames until `done()` is true (checked after each frame) or `maxFrames` have run;
    /// returns the number of frames run.
    template <class Predicate>
    int runUntil(Predicate done, int maxFrames) {
        int frames = 0;
        while (frames < maxFrames) {
            step();
            ++frames;
            if (done()) break;
        }
        return frames;
    }

    float getFrameSeconds() const { return frameSeconds_; }
    unsigned getFramesRun() const { return framesRun_; }

private:
    float frameSeconds_;
    unsigned framesRun_ = 0;
};

}  // namespace engine
