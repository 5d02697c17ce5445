#pragma once

#include <string>

#include "Dsp.h"

namespace soundgen {

/// 16-bit PCM WAV bytes of mono samples at kSampleRate (clipped to [-1, 1]).
std::string encodeWav(const Buffer& mono);

/// A constant-bit-rate stereo MP3 (LAME) of the two channels, with the encoder-delay tag written
/// over the first frame so players can play it gaplessly. Empty if LAME fails.
std::string encodeMp3(const Buffer& left, const Buffer& right, int kilobitsPerSecond);

/// Decodes MP3 bytes (as encodeMp3 makes them, gapless) into two channels; false if they do not decode.
bool decodeMp3(const std::string& bytes, Buffer& left, Buffer& right);

/// Replaces `path` with `bytes` (through a temporary file, so a killed build leaves no half file).
bool writeFile(const std::string& path, const std::string& bytes);

}  // namespace soundgen
