#pragma once

/// A point with depth in world units (single precision): the scoreboard position, sprites placed
/// on the track, the computer vehicles' settings.
struct CorvanePoint {
    float x = 0;
    float y = 0;
    float z = 0;
};
