/*
 * Turns a sub-command's arguments into one file name and a map of options, then serves the file
 * access that follows. parseToolArguments fills a ToolArguments, whose option() looks values up
 * later. Paths are resolved against the working folder before the engine's shared FileUtils sees
 * them.
 */
#include "ToolArguments.h"

#include "ToolCommands.h"
#include "engine/base/FileUtils.h"

std::string ToolArguments::option(const std::string& name) const {
    const auto found = options.find(name);
    return found == options.end() ? std::string() : found->second;
}

bool parseToolArguments(const std::vector<std::string>& arguments, std::initializer_list<const char*> optionNames,
                        ToolArguments& out) {
    // An option takes the next argument whatever it looks like, and a repeated option keeps its
    // last value. A listed option in last place has no value, so it falls through to the "--" test
    // and fails.
    for (size_t i = 0; i < arguments.size(); ++i) {
        bool isOption = false;
        for (const char* name : optionNames) isOption = isOption || arguments[i] == name;
        if (isOption && i + 1 < arguments.size()) {
            out.options[arguments[i]] = arguments[i + 1];
            ++i;
        } else if (out.file.empty() && arguments[i].rfind("--", 0) != 0) {
            out.file = arguments[i];
        } else {
            return false;
        }
    }
    return !out.file.empty();
}

void useResourceFolders(const std::string& resources) {
    std::vector<std::string> searchPaths;
    if (!resources.empty()) searchPaths.push_back(engine::FileUtils::absoluteFromWorkingFolder(resources));
    searchPaths.push_back(WINTROVALE_ASSETS_DIR);
    engine::FileUtils::getInstance()->setSearchPaths(searchPaths);
}

bool readInputFile(const std::string& path, size_t maxBytes, std::string& bytes) {
    engine::FileUtils* files = engine::FileUtils::getInstance();
    const std::string absolute = engine::FileUtils::absoluteFromWorkingFolder(path);
    return files->isFileExist(absolute) && files->getFileData(absolute, bytes, maxBytes);
}
