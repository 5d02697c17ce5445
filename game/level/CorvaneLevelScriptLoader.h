#pragma once

#include <cstddef>
#include <string>
#include <vector>

/// One command of a level script: field 0 names it, the rest are its parameters, all as text.
using LevelScriptCommand = std::vector<std::string>;
/// The commands of a script, one per line, in script order, blank lines included.
using LevelScriptCommandList = std::vector<LevelScriptCommand>;

/// Turns the text of a level script into its commands. It knows nothing of what the commands
/// mean; the level builder interprets them. Only static operations.
class CorvaneLevelScriptLoader {
public:
    virtual ~CorvaneLevelScriptLoader() = default;

    /// The whole script text (lines end with LF; a CR stays in the line) as its command list.
    static LevelScriptCommandList parseLevelTextIntoTextLineArray(const std::string& scriptText);
    /// One command per line: fields split at commas, then each field holding a tilde split once
    /// more (exactly two parts replace the field; more parts drop it with a log line).
    static LevelScriptCommandList parseLevelScriptTextLines(const std::vector<std::string>& lines);
    /// The pieces of `count` characters between occurrences of `delimiter`, empty pieces included
    /// (so n delimiters always give n + 1 pieces).
    static std::vector<std::string> parseStringWithDelimiter(const char* characters, size_t count, char delimiter);
    static bool stringContainsCharacter(const std::string& text, char character);
    static bool stringContainsCharacter(const char* characters, size_t count, char character);
};
