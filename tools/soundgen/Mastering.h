#pragma once

#include <string>

#include "Dsp.h"

namespace soundgen {

/// Loudness of a mono sound in LUFS (BS.1770): gated and integrated when it lasts a block (0.4 s) or
/// more, the plain K-weighted level when it is shorter.
double loudnessOf(const Buffer& mono);
/// Loudness of a stereo piece (gated, integrated).
double loudnessOf(const Buffer& left, const Buffer& right);
/// True peak in dBTP (four-times oversampled).
double truePeakOf(const Buffer& mono);
double truePeakOf(const Buffer& left, const Buffer& right);

/// Brings a sound to `lufs` with its true peak at most `ceilingDb`: a gain, then a look-ahead
/// limiter on what the gain pushed past the ceiling, then the gain corrected for what the limiter
/// took, until it lands within a few hundredths of a LU.
void masterMono(Buffer& mono, double lufs, double ceilingDb);
void masterStereo(Buffer& left, Buffer& right, double lufs, double ceilingDb);

/// The bytes of a song as the game gets it: brought to `lufs`, limited, encoded as MP3 at
/// `kilobitsPerSecond`, and turned down and encoded again for as long as the decoded file's true
/// peak passes `ceilingDb` (the encoder moves peaks). Empty if encoding fails.
std::string masterSong(Buffer& left, Buffer& right, double lufs, double ceilingDb, int kilobitsPerSecond);

/// Scales both channels by `decibels`.
void applyGain(Buffer& left, Buffer& right, double decibels);

/// Fades the last `seconds` to silence along a half cosine, so the sound ends at rest and does not
/// tick when it stops.
void fadeOutEnd(Buffer& samples, double seconds);

}  // namespace soundgen
