#pragma once

#include <string>
#include <vector>

#include "engine/platform/InputMapper.h"

/// A recorded player: what happens on which frame of a headless race. Lines are
///   FRAME gas|brake|forward|back down|up
///   FRAME tilt X Y Z
///   FRAME tap X Y        (a touch down and up, X and Y in points from the window's top-left corner)
///   FRAME touch X Y down|move|up   (one finger of its own, put down, moved and lifted: a drag)
///   FRAME backkey
///   FRAME key NAME down|up   (a key of the keyboard by SDL's name for it: Right, Left, Up, Down,
///                             Return, Space, Escape, R...; it does what it does in the window)
/// with '#' starting a comment. Frames count from 0, the first frame the race runs.
struct InputEvent {
    enum class Control { Gas, Brake, Forward, Back, Tilt, Tap, Touch, BackKey, Key };

    unsigned frame = 0;
    Control control = Control::Gas;
    bool down = false;
    /// A touch that moves (neither down nor up).
    bool move = false;
    double x = 0, y = 0, z = 0;  // tilt in g; a tap's or touch's point in x and y
    /// The key of a key line.
    engine::Key key = engine::Key::Unknown;
};

/// The events of a script in frame order (lines of the same frame keep their order); false with
/// a message naming the line for anything it cannot read.
bool parseInputScript(const std::string& text, std::vector<InputEvent>& events, std::string& error);
