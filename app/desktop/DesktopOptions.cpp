/*
 * Turns the command line into a DesktopOptions, or into an error message for the first thing it
 * cannot accept. parseDesktopOptions walks the arguments and stores what they say, with small
 * strict parsers for numbers and pairs. After that it makes the file names absolute, settles the
 * mode and tests which options go together, so their order on the command line does not matter.
 * After a failure the options may be partly filled in.
 */
#include "app/desktop/DesktopOptions.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "engine/base/FileUtils.h"

namespace {

// Takes decimal digits and nothing else, from 0 up to and including `limit`, and writes `out` only
// on success. The digit test is needed because strtoul by itself skips leading blanks, accepts a
// sign and stops quietly at the first other character, so "+5" or "12abc" would get through.
bool parseUnsigned(const char* text, unsigned long limit, unsigned& out) {
    if (!text || !*text) return false;
    for (const char* c = text; *c; ++c) {
        if (*c < '0' || *c > '9') return false;
    }
    // strtoul reports overflow through errno and does not clear it on success, so an older error
    // left there would reject a good number.
    errno = 0;
    const unsigned long value = std::strtoul(text, nullptr, 10);
    if (errno != 0 || value > limit) return false;
    out = static_cast<unsigned>(value);
    return true;
}

/// "T_L": the terrain and track index.
bool parseTrack(const std::string& text, unsigned& terrain, unsigned& track) {
    const size_t separator = text.find('_');
    if (separator == std::string::npos) return false;
    // "1_4" splits into "1" and "4": terrain 1, track 4. The split is at the first underscore, so
    // "1_2_3" leaves "2_3" for the track and fails on the second one, and "_4" fails on its empty
    // terrain.
    return parseUnsigned(text.substr(0, separator).c_str(), 999, terrain) &&
           parseUnsigned(text.substr(separator + 1).c_str(), 999, track);
}

/// "WxH" in points.
bool parseWindow(const std::string& text, engine::Size& size) {
    const size_t separator = text.find('x');
    unsigned width = 0, height = 0;
    // Each side may run from 64 to 16384, and `size` keeps its old value unless both sides pass.
    if (separator == std::string::npos || !parseUnsigned(text.substr(0, separator).c_str(), 16384, width) ||
        !parseUnsigned(text.substr(separator + 1).c_str(), 16384, height) || width < 64 || height < 64) {
        return false;
    }
    size = engine::Size(static_cast<float>(width), static_cast<float>(height));
    return true;
}

}  // namespace

const char* desktopUsage() {
    return "usage: wintrovale [--track T_L] [--autopilot] [--scale 1|2] [--window WxH] [--fullscreen]\n"
           "                  [--data-dir DIR] [--resources DIR] [--config-url URL]\n"
           "       wintrovale --headless [--track T_L] [--frames N] [--input FILE | --autopilot] [--trace FILE]\n"
           "                  [--audio-out FILE.wav]\n"
           "       wintrovale --screenshot FILE --frames N [--track T_L] [--input FILE | --autopilot]\n"
           "       wintrovale --benchmark --track T_L [--input FILE | --autopilot] [--frames N] [--window WxH]\n"
           "--autopilot rides the races itself, pressing the HUD's buttons as a player would.\n";
}

bool parseDesktopOptions(int argc, const char* const* argv, DesktopOptions& options, std::string& error) {
    bool headless = false;
    bool benchmark = false;
    for (int i = 1; i < argc; ++i) {
        const std::string option = argv[i];
        // Captures `i` by reference: taking a value moves the loop past it, so the value is not
        // read as the next option.
        auto value = [&](std::string& out) {
            if (i + 1 >= argc) {
                error = option + " needs a value";
                return false;
            }
            out = argv[++i];
            return true;
        };
        std::string text;
        if (option == "--headless") {
            headless = true;
        } else if (option == "--benchmark") {
            benchmark = true;
        } else if (option == "--fullscreen") {
            options.fullscreen = true;
        } else if (option == "--track") {
            if (!value(text)) return false;
            if (!parseTrack(text, options.terrain, options.track)) {
                error = "--track wants T_L, for example 1_4, not \"" + text + "\"";
                return false;
            }
            options.trackGiven = true;
        } else if (option == "--scale") {
            if (!value(text)) return false;
            if (text != "1" && text != "2") {
                error = "--scale is 1 or 2";
                return false;
            }
            options.scale = text == "2" ? 2.0f : 1.0f;
        } else if (option == "--window") {
            if (!value(text)) return false;
            if (!parseWindow(text, options.windowSize)) {
                error = "--window wants WxH in points, at least 64x64, for example 1280x720";
                return false;
            }
        } else if (option == "--frames") {
            if (!value(text)) return false;
            // parseUnsigned accepts 0, but in the options 0 stands for the mode's default, so a
            // typed 0 is refused here.
            if (!parseUnsigned(text.c_str(), 100000000, options.frames) || options.frames == 0) {
                error = "--frames wants a positive number";
                return false;
            }
        } else if (option == "--autopilot") {
            options.autopilot = true;
        } else if (option == "--input") {
            if (!value(options.inputFile)) return false;
        } else if (option == "--trace") {
            if (!value(options.traceFile)) return false;
        } else if (option == "--audio-out") {
            if (!value(options.audioOutFile)) return false;
        } else if (option == "--screenshot") {
            if (!value(options.screenshotFile)) return false;
        } else if (option == "--data-dir") {
            if (!value(options.dataDirectory)) return false;
            // An empty name would quietly mean the default folder and the player's own files.
            if (options.dataDirectory.empty()) {
                error = "--data-dir needs a folder name";
                return false;
            }
        } else if (option == "--resources") {
            if (!value(options.resourceDirectory)) return false;
        } else if (option == "--config-url") {
            if (!value(options.configUrl)) return false;
        } else {
            error = "unknown option " + option;
            return false;
        }
    }

    // The checks below take an empty name for an option that was not given, so they count on an
    // empty name staying empty here.
    for (std::string* path : {&options.inputFile, &options.traceFile, &options.audioOutFile, &options.screenshotFile,
                              &options.dataDirectory, &options.resourceDirectory}) {
        *path = engine::FileUtils::absoluteFromWorkingFolder(*path);
    }

    // Each flag adds 0 or 1: --headless with --screenshot makes 2 and is refused, while a sum of 0
    // leaves the mode as it was, by default the window.
    if (headless + benchmark + !options.screenshotFile.empty() > 1) {
        error = "--headless, --screenshot and --benchmark are separate modes";
        return false;
    }
    if (headless) {
        options.mode = DesktopOptions::Mode::Headless;
    } else if (benchmark) {
        options.mode = DesktopOptions::Mode::Benchmark;
    } else if (!options.screenshotFile.empty()) {
        options.mode = DesktopOptions::Mode::Screenshot;
        if (options.frames == 0) {
            error = "--screenshot needs --frames N";
            return false;
        }
    }
    const bool windowed = options.mode == DesktopOptions::Mode::Window;
    // A benchmark may go fullscreen as well, so only the headless and screenshot modes are turned
    // away.
    if (!windowed && options.mode != DesktopOptions::Mode::Benchmark && options.fullscreen) {
        error = "--fullscreen needs a window";
        return false;
    }
    if (!options.traceFile.empty() && options.mode != DesktopOptions::Mode::Headless) {
        error = "--trace is for --headless";
        return false;
    }
    if (options.autopilot && !options.inputFile.empty()) {
        error = "--autopilot and --input both play the player: give one of them";
        return false;
    }
    if (!options.inputFile.empty() && windowed) {
        error = "--input replays a player without a window: --headless, --screenshot or --benchmark";
        return false;
    }
    if (!options.audioOutFile.empty() && options.mode != DesktopOptions::Mode::Headless) {
        error = "--audio-out is for --headless";
        return false;
    }
    return true;
}
