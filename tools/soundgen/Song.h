#pragma once

#include "Dsp.h"

namespace soundgen {

struct StereoBuffer {
    Buffer left;
    Buffer right;
};

/// Song number `index` (1 to 18) of the race music: an upbeat winter tune with its own tempo, key,
/// chord progression, melodies and lead sound, at least 60 seconds long.
StereoBuffer composeSong(int index);

}  // namespace soundgen
