#pragma once

#include <cstddef>
#include <initializer_list>
#include <map>
#include <string>
#include <vector>

/// A sub-command's one FILE and its "--name VALUE" options.
struct ToolArguments {
    std::string file;
    std::map<std::string, std::string> options;

    /// The option's value, empty when it was not given.
    std::string option(const std::string& name) const;
};

/// Reads FILE and any of `optionNames` (each followed by its value) in any order; false on anything
/// else or without a FILE.
bool parseToolArguments(const std::vector<std::string>& arguments, std::initializer_list<const char*> optionNames,
                        ToolArguments& out);

/// Resources as the game finds them: the --resources folder first (relative to the working folder),
/// then the project's assets.
void useResourceFolders(const std::string& resources);

/// The whole of `path` (relative to the working folder), at most `maxBytes`; false when it is missing
/// or cannot be read.
bool readInputFile(const std::string& path, size_t maxBytes, std::string& bytes);
