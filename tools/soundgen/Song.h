#pragma once

#include "Dsp.h"

namespace soundgen {

struct StereoBuffer {
    Buffer left;
    Buffer right;
};

/// Song number `index` (1 to 18) of the race music: a winter tune whose key, tempo, chord
/// progression and lead voice no other song shares, in one of several forms (each ending on a
/// chorus a whole tone up) and grooves, with a moving bass, starting with a bar or two of the band;
/// at least 60 seconds long. Not yet mastered (see masterSong).
StereoBuffer composeSong(int index);

}  // namespace soundgen
