#!/bin/sh
# Draws the spectrograms in docs/ of three of the generated songs, from a build that generated
# its sounds:
#   scripts/song_spectrograms.sh [BUILD_DIR]
set -e
build="${1:-build}"
root="$(cd "$(dirname "$0")/.." && pwd)"
for song in 3 9 17; do
    "$build/wintrovale-tool" spectrogram "$build/assets/generated/race$song.mp3" "$root/docs/song-race$song-spectrogram.png"
done
