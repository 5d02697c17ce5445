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

    /// The whole script text as its command list: readScriptText, then splitScriptText. Text that
    /// cannot be read gives no commands and one log line saying why.
    static LevelScriptCommandList parseLevelTextIntoTextLineArray(const std::string& scriptText);
    /// Why `scriptText` cannot be read as a level script, or empty when it can. Scripts are 8-bit
    /// text; UTF-16 (recognised by its byte-order mark, or by its zero bytes) is the one thing
    /// refused.
    static std::string unreadableTextReason(const std::string& scriptText);
    /// The text as splitScriptText expects it: a UTF-8 byte-order mark left out, and in a text
    /// with no LF at all every CR made an LF (a script saved with CR-only line ends).
    static std::string readScriptText(const std::string& scriptText);
    /// Split at LF (a CR just before a line end belongs to the line end), then each line as
    /// parseLevelScriptTextLines does.
    static LevelScriptCommandList splitScriptText(const std::string& scriptText);
    /// One command per line: fields split at commas, then each field holding a tilde split once
    /// more (exactly two parts replace the field; more parts drop it with a log line). Blanks
    /// around a field are not part of it.
    static LevelScriptCommandList parseLevelScriptTextLines(const std::vector<std::string>& lines);
    /// The pieces of `count` characters between occurrences of `delimiter`, empty pieces included
    /// (so n delimiters always give n + 1 pieces).
    static std::vector<std::string> parseStringWithDelimiter(const char* characters, size_t count, char delimiter);
    static bool stringContainsCharacter(const std::string& text, char character);
    static bool stringContainsCharacter(const char* characters, size_t count, char character);
};
