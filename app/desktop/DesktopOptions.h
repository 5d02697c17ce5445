#pragma once

#include <string>

#include "engine/base/Geometry.h"

/// What the desktop game was asked to do on its command line.
struct DesktopOptions {
    enum class Mode { Window, Headless, Screenshot, Benchmark };

    Mode mode = Mode::Window;
    /// The race to start: terrain and track index, from --track T_L (default 0_0).
    unsigned terrain = 0;
    unsigned track = 0;
    bool trackGiven = false;
    /// Pixels per point; 0 takes the display's density (window) or 1 (elsewhere).
    float scale = 0;
    bool fullscreen = false;
    engine::Size windowSize{1280, 720};
    /// Frames to run; 0 means the mode's default.
    unsigned frames = 0;
    std::string inputFile;
    /// --autopilot: the autopilot rides every race instead of an input script (or beside the keys).
    bool autopilot = false;
    std::string traceFile;
    std::string audioOutFile;
    std::string screenshotFile;
    std::string dataDirectory;
    std::string resourceDirectory;
    std::string configUrl;
};

/// Reads the command line; false with a message in `error` for anything it does not understand.
bool parseDesktopOptions(int argc, const char* const* argv, DesktopOptions& options, std::string& error);

/// The usage text printed for --help and after a bad option.
const char* desktopUsage();
