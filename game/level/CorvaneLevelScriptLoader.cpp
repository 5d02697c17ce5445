#include "game/level/CorvaneLevelScriptLoader.h"

#include <cstring>

#include "engine/base/Log.h"
#include "game/data/CorvaneGameUtility.h"

LevelScriptCommandList CorvaneLevelScriptLoader::parseLevelTextIntoTextLineArray(const std::string& scriptText) {
    return parseLevelScriptTextLines(CorvaneGameUtility::getTextLinesKeepBlankLines(scriptText));
}

LevelScriptCommandList CorvaneLevelScriptLoader::parseLevelScriptTextLines(const std::vector<std::string>& lines) {
    LevelScriptCommandList commands;
    commands.reserve(lines.size());
    for (const std::string& line : lines) {
        LevelScriptCommand fields = parseStringWithDelimiter(line.data(), line.size(), ',');
        if (!stringContainsCharacter(line, '~')) {
            commands.push_back(std::move(fields));
            continue;
        }
        LevelScriptCommand command;
        command.reserve(fields.size() + 8);
        for (std::string& field : fields) {
            if (!stringContainsCharacter(field, '~')) {
                command.push_back(std::move(field));
                continue;
            }
            std::vector<std::string> parts = parseStringWithDelimiter(field.data(), field.size(), '~');
            if (parts.size() == 2) {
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
    pieces.emplace_back(characters + start, count - start);
    return pieces;
}

bool CorvaneLevelScriptLoader::stringContainsCharacter(const std::string& text, char character) {
    return stringContainsCharacter(text.data(), text.size(), character);
}

bool CorvaneLevelScriptLoader::stringContainsCharacter(const char* characters, size_t count, char character) {
    return count > 0 && std::memchr(characters, character, count) != nullptr;
}
