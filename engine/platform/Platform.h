#pragma once

#include <functional>
#include <memory>
#include <string>

#include "engine/base/Geometry.h"
#include "engine/platform/InputMapper.h"

namespace engine {

class GLRenderer;

/// How a platform shows and paces the game.
struct PlatformOptions {
    /// Window (or offscreen picture) size in points. A window that would not fit its display's
    /// usable area is shrunk to fit, keeping its aspect (and shows fewer points).
    Size windowSizeInPoints{1280, 720};
    /// Pixels per point; 0 lets the window take its display's: 2 where the display has 2 or more
    /// pixels per screen coordinate, otherwise 1. Offscreen and headless runs take 1 for 0.
    float contentScaleFactor = 0;
    bool fullscreen = false;
    /// No vsync and no wait for the frame interval: frames run as fast as they can be drawn.
    bool uncapped = false;
    /// When above 0, every frame advances the game by exactly this many seconds instead of the
    /// measured frame time (headless and offscreen runs default to the director's frame interval).
    float fixedFrameSeconds = 0;
    /// Frames to run before `run` returns; 0 runs until `quit` (or the window closes).
    unsigned maxFrames = 0;
};

/// What the game's main runs on: a window, an offscreen picture or nothing at all. `open` prepares
/// the surface and sets the director's view; the game then starts its first scene and calls `run`.
class Platform {
public:
    virtual ~Platform() = default;

    /// False, with a log line, if the surface cannot be made (no display, no GL).
    virtual bool open(const PlatformOptions& options) = 0;
    /// Runs frames until `quit`, the frame limit or the window's close; returns the frames run.
    virtual unsigned run() = 0;
    /// Ends `run` after the current frame.
    void quit() { quitRequested_ = true; }

    /// Called after each frame has been drawn, before it is shown, with the number of frames run so far.
    void setFrameCallback(std::function<void(unsigned frames)> callback) { frameCallback_ = std::move(callback); }
    /// Writes the last drawn frame as PNG; false, with a log line, where nothing is drawn or the file fails.
    virtual bool saveScreenshot(const std::string& path);
    /// The renderer, or null where nothing is drawn.
    virtual GLRenderer* getRenderer() { return nullptr; }
    /// The device mapping the game fills (keys to touch points); events come only from a window.
    InputMapper& getInput() { return input_; }

    /// The app went out of sight: held touches are cancelled and the application is told.
    void enterBackground();
    /// The app is back: the GL resources are made anew (a phone hands out a new context), then the
    /// application is told and "event_come_to_foreground" is posted. Nothing happens unless the
    /// app was in the background.
    void returnToForeground();
    bool isInBackground() const { return inBackground_; }

protected:
    /// Makes the GL context and what the renderer holds in it anew; true where there is no GL.
    virtual bool restoreGL() { return true; }
    bool quitRequested() const { return quitRequested_; }
    void clearQuit() { quitRequested_ = false; }
    void frameDone(unsigned frames) {
        if (frameCallback_) frameCallback_(frames);
    }

private:
    std::function<void(unsigned)> frameCallback_;
    InputMapper input_;
    bool quitRequested_ = false;
    bool inBackground_ = false;
};

}  // namespace engine
