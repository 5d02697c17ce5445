/*
 * Turns the scoreboard dictionary into plain settings that the board builder can use without
 * checking them again. A missing or disabled dictionary returns the defaults at once. Otherwise
 * size and scale are read first, then the text lines, and last the six line indices, which are
 * checked against the number of lines just read. Bad values do not stop the reading: numbers fall
 * back to 0 and indices to kNoLine.
 */
#include "game/track/ScoreBoardSettings.h"

#include <cmath>

#include "engine/base/Array.h"
#include "engine/base/Dictionary.h"
#include "engine/base/Log.h"
#include "engine/base/String.h"

// Ordered by place, as the loop in fromDictionary uses one counter for these keys and the index
// arrays.
const char* const ScoreBoardSettings::kScoreIndexKeys[kPlaces] = {
    "firstPlaceScoreArrayIndex", "secondPlaceScoreArrayIndex", "thirdPlaceScoreArrayIndex"};
const char* const ScoreBoardSettings::kNameIndexKeys[kPlaces] = {
    "firstPlaceNameArrayIndex", "secondPlaceNameArrayIndex", "thirdPlaceNameArrayIndex"};

namespace {

float finiteFloat(const engine::Dictionary& dictionary, const char* key) {
    const double value = dictionary.doubleForKey(key, 0.0);
    // Infinity and NaN would otherwise spread into the positions and scales computed from these
    // values.
    return std::isfinite(value) ? static_cast<float>(value) : 0.0f;
}

/// A colour channel cut to its byte, as the board's labels take it.
unsigned char colourByte(const engine::Dictionary& dictionary, const char* key) {
    const float value = finiteFloat(dictionary, key);
    // Range limits come before the cast because converting a float outside the byte's range is
    // undefined. Inside it the fraction is dropped: 127.9 gives 127.
    if (value <= 0) return 0;
    if (value >= 255) return 255;
    return static_cast<unsigned char>(value);
}

int lineIndex(const engine::Dictionary& dictionary, const char* key, size_t lineCount) {
    // Tested separately so that the log tells a missing key from a bad value.
    if (!dictionary.objectForKey(key)) {
        engine::log("ScoreBoardSettings: no \"%s\"; that text is not shown", key);
        return ScoreBoardSettings::kNoLine;
    }
    const double value = dictionary.doubleForKey(key, -1.0);
    // Written as a negated comparison so that NaN is refused too. With 8 lines, 7 is accepted
    // while 8, 2.5 and -1 are not.
    if (!(value >= 0) || value != std::floor(value) || value >= static_cast<double>(lineCount)) {
        engine::log("ScoreBoardSettings: \"%s\" is %s, not one of the %zu lines; that text is not shown", key,
                    dictionary.valueForKey(key)->getCString(), lineCount);
        return ScoreBoardSettings::kNoLine;
    }
    return static_cast<int>(value);
}

}  // namespace

ScoreBoardSettings ScoreBoardSettings::fromDictionary(const engine::Dictionary* dictionary) {
    ScoreBoardSettings settings;
    if (!dictionary || !dictionary->boolForKey("enabled", false)) return settings;
    settings.enabled = true;
    settings.signDisplayRect_width = finiteFloat(*dictionary, "signDisplayRect_width");
    settings.signDisplayRect_height = finiteFloat(*dictionary, "signDisplayRect_height");
    settings.scale_x = finiteFloat(*dictionary, "scale_x");
    settings.scale_y = finiteFloat(*dictionary, "scale_y");

    if (const engine::Array* lines = dictionary->arrayForKey("scoreBoardLines")) {
        for (engine::Ref* object : *lines) {
            const auto* entry = dynamic_cast<const engine::Dictionary*>(object);
            if (!entry) {
                // Kept as an empty line so that the indices of the lines after it stay right.
                engine::log("ScoreBoardSettings: line %zu of \"scoreBoardLines\" is not a dictionary; it stays empty",
                            settings.lines.size());
                settings.lines.emplace_back();
                continue;
            }
            Line line;
            line.text = entry->stringForKey("text");
            line.fontSize = finiteFloat(*entry, "fontSize");
            line.x = finiteFloat(*entry, "x");
            line.y = finiteFloat(*entry, "y");
            line.anchorX = finiteFloat(*entry, "anchor_x");
            line.anchorY = finiteFloat(*entry, "anchor_y");
            line.red = colourByte(*entry, "fontColor_r");
            line.green = colourByte(*entry, "fontColor_g");
            line.blue = colourByte(*entry, "fontColor_b");
            settings.lines.push_back(line);
        }
    }
    // Must come after the lines are read: with none counted yet, every index would be refused.
    for (int place = 0; place < kPlaces; ++place) {
        settings.scoreLineIndex[place] = lineIndex(*dictionary, kScoreIndexKeys[place], settings.lines.size());
        settings.nameLineIndex[place] = lineIndex(*dictionary, kNameIndexKeys[place], settings.lines.size());
    }
    return settings;
}
