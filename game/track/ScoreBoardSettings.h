#pragma once

#include <string>
#include <vector>

namespace engine {
class Dictionary;
}

/// The finish-line scoreboard as "scoreBoard.plist" describes it: whether there is one, the board's
/// size and scale, its text lines, and which lines show the names and times of the first three
/// finishers. Read once when the board is built.
struct ScoreBoardSettings {
    /// One text line of the board. Positions are in board units (scaled with the board).
    struct Line {
        std::string text;
        float fontSize = 0;
        float x = 0;
        float y = 0;
        float anchorX = 0;
        float anchorY = 0;
        unsigned char red = 0;
        unsigned char green = 0;
        unsigned char blue = 0;
    };
    /// A line index that names no line.
    static constexpr int kNoLine = -1;
    /// Places on the board.
    static constexpr int kPlaces = 3;

    bool enabled = false;
    float signDisplayRect_width = 0;
    float signDisplayRect_height = 0;
    float scale_x = 0;
    float scale_y = 0;
    /// Line of each place's time and name (first, second, third), or kNoLine.
    int scoreLineIndex[kPlaces] = {kNoLine, kNoLine, kNoLine};
    int nameLineIndex[kPlaces] = {kNoLine, kNoLine, kNoLine};
    std::vector<Line> lines;

    /// The settings in `dictionary` (null or empty: disabled). Numbers that are not finite read as
    /// 0; a line index that is missing, negative, not whole or past the last line becomes kNoLine,
    /// with one log line each, so that place's text is simply not shown.
    static ScoreBoardSettings fromDictionary(const engine::Dictionary* dictionary);

    /// The keys of the six line indices: the times of the three places, then their names.
    static const char* const kScoreIndexKeys[kPlaces];
    static const char* const kNameIndexKeys[kPlaces];
};
