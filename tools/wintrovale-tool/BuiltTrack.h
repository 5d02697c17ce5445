#pragma once

#include <string>

#include "game/level/LevelLookSettings.h"

class LevelVertices;

/// A level script built as a race builds it: its vertices (track, signs, start and finish) and the
/// look its commands set.
struct BuiltTrack {
    LevelVertices* vertices = nullptr;
    LevelLookSettings look;
};

/// Builds the script at `path` (relative to the working folder; its sub-scripts resolve in the
/// resource folders); false, with `error` saying why, when it cannot be read or built.
bool buildTrackScript(const std::string& path, BuiltTrack& out, std::string& error);
