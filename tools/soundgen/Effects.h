#pragma once

#include <cstdint>

#include "Dsp.h"

namespace soundgen {

/// The snowmobile's two-stroke engine at idle-to-mid revs: exactly one second that loops without a
/// seam (every partial completes whole cycles, every filter runs round the loop). The game plays it
/// at pitch 0.5 to 2.0, so it is built around a 60 Hz firing rate: a 30 Hz idle to a 120 Hz scream.
Buffer engineLoop();

/// A hard landing on the snowmobile's top: thump, crunch of plastic and metal, snow. `variant`
/// picks one of several distinct takes.
Buffer crashSound(uint64_t variant);

/// A bear's growl (low, rough, long).
Buffer bearGrowl(uint64_t variant);

/// A bear's cry of pain: a short "ow" gliding down.
Buffer bearOuch(uint64_t variant);

/// The countdown beep at C5 (523.25 Hz).
Buffer beepC5();

/// A short, soft button click.
Buffer buttonClick();

}  // namespace soundgen
