#pragma once

#include <string>
#include <vector>

// Each sub-command gets the arguments after its name, prints one JSON line on standard output
// and returns the process exit status; messages go to standard error.

/// plist FILE: the dictionary the game's property-list reader makes of FILE.
int runPlistCommand(const std::vector<std::string>& arguments);
/// prefs FILE [--resources DIR] [--key FILE]: the entries of a preferences file as the game decodes them.
int runPrefsCommand(const std::vector<std::string>& arguments);
/// ghost FILE: the samples of a race data file the game would replay.
int runGhostCommand(const std::vector<std::string>& arguments);
/// track FILE [--resources DIR]: the track the level builder makes of the level script FILE.
int runTrackCommand(const std::vector<std::string>& arguments);
/// track-preview FILE OUT.png [--resources DIR]: the track's side profile as a PNG, with its platforms,
/// signs, length and height range; prints what it drew.
int runTrackPreviewCommand(const std::vector<std::string>& arguments);

/// loudness FILE: integrated loudness (BS.1770, LUFS), true peak (dBTP) and loudness per second of a
/// 16-bit WAV or MP3 file.
int runLoudnessCommand(const std::vector<std::string>& arguments);
/// song-similarity FILE FILE...: the chroma cosine similarity of every pair of songs (indices from 0)
/// and the closest pair.
int runSongSimilarityCommand(const std::vector<std::string>& arguments);
/// spectrogram FILE OUT.png: a grey spectrogram of a sound file (time across, 40 Hz to 16 kHz up).
int runSpectrogramCommand(const std::vector<std::string>& arguments);

/// assets-sheet OUT.png: every generated image and frame on one labelled PNG (builds that generate assets).
int runAssetsSheetCommand(const std::vector<std::string>& arguments);

/// One line on standard error, prefixed with the tool's name; returns 1 for `return fail(...)`.
int fail(const std::string& message);
