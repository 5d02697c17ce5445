/*
 * Turns script text into lists of text fields in stages: refuse UTF-16, normalise the start and
 * the line ends, cut into lines, then cut each line at commas and tildes. No stage keeps state, so
 * a caller may run the stages itself, as LevelBuilder does to parse a long script in slices.
 * readScriptText has to see the whole text before any slicing, because one LF anywhere decides how
 * CRs are treated.
 */
#include "game/level/CorvaneLevelScriptLoader.h"

#include <algorithm>
#include <cstring>

#include "engine/base/Log.h"
#include "game/data/CorvaneGameUtility.h"

namespace {

constexpr char kUtf8ByteOrderMark[] = "\xEF\xBB\xBF";

bool startsWith(const std::string& text, const char* prefix, size_t length) {
    return text.size() >= length && text.compare(0, length, prefix, length) == 0;
}

bool isBlank(char c) { return c == ' ' || c == '\t'; }

/// Authors line fields up with blanks ("point, 200, 0"); the blanks never belong to a name.
void trimBlanks(std::string& field) {
    // The end is trimmed first and bounds the second loop, so a field of blanks only becomes
    // empty. For "  a " end stops at 3 and begin at 2, leaving one character.
    size_t end = field.size();
    while (end > 0 && isBlank(field[end - 1])) --end;
    size_t begin = 0;
    while (begin < end && isBlank(field[begin])) ++begin;
    if (begin > 0 || end < field.size()) field = field.substr(begin, end - begin);
}

}  // namespace

LevelScriptCommandList CorvaneLevelScriptLoader::parseLevelTextIntoTextLineArray(const std::string& scriptText) {
    const std::string reason = unreadableTextReason(scriptText);
    if (!reason.empty()) {
        engine::logLine("Level script not read: " + reason);
        return {};
    }
    return splitScriptText(readScriptText(scriptText));
}

std::string CorvaneLevelScriptLoader::unreadableTextReason(const std::string& scriptText) {
    if (startsWith(scriptText, "\xFF\xFE", 2) || startsWith(scriptText, "\xFE\xFF", 2)) {
        return "it is UTF-16 text; level scripts are 8-bit text (ASCII or UTF-8)";
    }
    // Without the mark, UTF-16 of script text has every other byte zero; no 8-bit script does.
    const size_t sample = std::min<size_t>(scriptText.size(), 64);
    // Only the first 64 bytes are sampled, and a third of them being zero is enough to refuse: 22
    // zeros in 64 (66 >= 64) refuse the text, 21 (63) do not. Plain letters in UTF-16 give 32.
    // Texts under 4 bytes, the empty one included, are not judged this way.
    const size_t zeros = static_cast<size_t>(std::count(scriptText.begin(), scriptText.begin() + sample, '\0'));
    if (sample >= 4 && zeros * 3 >= sample) {
        return "it looks like UTF-16 text (every other byte zero); level scripts are 8-bit text (ASCII or UTF-8)";
    }
    return std::string();
}

std::string CorvaneLevelScriptLoader::readScriptText(const std::string& scriptText) {
    // sizeof counts the terminating zero of the literal, which is not part of the mark.
    const size_t markLength = sizeof kUtf8ByteOrderMark - 1;
    std::string text =
        startsWith(scriptText, kUtf8ByteOrderMark, markLength) ? scriptText.substr(markLength) : scriptText;
    // Only a text without a single LF is taken to end its lines with CR: in any other text a lone
    // CR stays where it stands, as it always did.
    if (text.find('\n') == std::string::npos) {
        for (char& c : text) {
            if (c == '\r') c = '\n';
        }
    }
    return text;
}

LevelScriptCommandList CorvaneLevelScriptLoader::splitScriptText(const std::string& scriptText) {
    std::vector<std::string> lines = CorvaneGameUtility::getTextLinesKeepBlankLines(scriptText);
    for (std::string& line : lines) {
        // Takes off one CR at most, the one left over from a CR LF line end; a second CR before it
        // stays in the last field.
        if (!line.empty() && line.back() == '\r') line.pop_back();
    }
    return parseLevelScriptTextLines(lines);
}

// Each line gives exactly one command, so a command's index is its line's index; a blank line
// gives a command with one empty field. Lines without a tilde take the short way, and the others
// are rebuilt field by field because a tilde field changes the number of fields.
LevelScriptCommandList CorvaneLevelScriptLoader::parseLevelScriptTextLines(const std::vector<std::string>& lines) {
    LevelScriptCommandList commands;
    commands.reserve(lines.size());
    for (const std::string& line : lines) {
        LevelScriptCommand fields = parseStringWithDelimiter(line.data(), line.size(), ',');
        if (!stringContainsCharacter(line, '~')) {
            for (std::string& field : fields) trimBlanks(field);
            commands.push_back(std::move(fields));
            continue;
        }
        // "wave, 10~0.5, 3" becomes "wave", "10", "0.5", "3": a split field moves the later
        // parameters one place on, and a dropped one moves them one place back.
        LevelScriptCommand command;
        command.reserve(fields.size() + 8);
        for (std::string& field : fields) {
            if (!stringContainsCharacter(field, '~')) {
                trimBlanks(field);
                command.push_back(std::move(field));
                continue;
            }
            // A field with a tilde gives at least two parts. "5~" still counts as two, the second
            // empty, while "1~2~3" gives three and is dropped.
            std::vector<std::string> parts = parseStringWithDelimiter(field.data(), field.size(), '~');
            if (parts.size() == 2) {
                trimBlanks(parts[0]);
                trimBlanks(parts[1]);
                command.push_back(std::move(parts[0]));
                command.push_back(std::move(parts[1]));
            } else {
                engine::log("Failed to parse the magnitude and frequency of a sign wave!!!\n");
            }
        }
        commands.push_back(std::move(command));
    }
    return commands;
}

std::vector<std::string> CorvaneLevelScriptLoader::parseStringWithDelimiter(const char* characters, size_t count,
                                                                            char delimiter) {
    // Fields are cut straight out of the line, whatever their length: there is no fixed field
    // buffer to overrun.
    std::vector<std::string> pieces;
    // No characters still make one empty piece, in keeping with n delimiters giving n + 1 pieces.
    if (count == 0 || !characters) {
        pieces.emplace_back();
        return pieces;
    }
    size_t start = 0;
    for (size_t i = 0; i < count; ++i) {
        if (characters[i] != delimiter) continue;
        pieces.emplace_back(characters + start, i - start);
        start = i + 1;
    }
    // The piece after the last delimiter, empty when the text ends with one: "a,,b," gives "a",
    // "", "b", "".
    pieces.emplace_back(characters + start, count - start);
    return pieces;
}

bool CorvaneLevelScriptLoader::stringContainsCharacter(const std::string& text, char character) {
    return stringContainsCharacter(text.data(), text.size(), character);
}

bool CorvaneLevelScriptLoader::stringContainsCharacter(const char* characters, size_t count, char character) {
    // The count is tested first because memchr may not be given a null pointer, even for no bytes.
    return count > 0 && std::memchr(characters, character, count) != nullptr;
}
