#include <cstdio>

#include "JsonWriter.h"
#include "ToolCommands.h"
#include "engine/base/FileUtils.h"
#include "game/data/CorvaneCrypto.h"
#include "game/shell/CorvaneGameManager.h"

int runPrefsCommand(const std::vector<std::string>& arguments) {
    static const char* kUsage = "usage: wintrovale-tool prefs FILE [--resources DIR] [--key FILE]";
    std::string path;
    std::string resources;
    std::string keyFile;
    for (size_t i = 0; i < arguments.size(); ++i) {
        if ((arguments[i] == "--resources" || arguments[i] == "--key") && i + 1 < arguments.size()) {
            (arguments[i] == "--key" ? keyFile : resources) = arguments[i + 1];
            ++i;
        } else if (path.empty() && arguments[i].rfind("--", 0) != 0) {
            path = arguments[i];
        } else {
            return fail(kUsage);
        }
    }
    if (path.empty()) return fail(kUsage);

    engine::FileUtils* files = engine::FileUtils::getInstance();
    // The key is looked up where the game finds its resources, unless a key file is named.
    std::vector<std::string> searchPaths;
    if (!resources.empty()) searchPaths.push_back(resources);
    searchPaths.push_back(WINTROVALE_ASSETS_DIR);
    files->setSearchPaths(searchPaths);
    if (!CorvaneCrypto::loadKeyFromFile(keyFile.empty() ? std::string(CorvaneCrypto::kKeyResourceName) : absolutePath(keyFile)))
        return fail("no preferences key");

    std::string block;
    const std::string absolute = absolutePath(path);
    if (!files->isFileExist(absolute) ||
        !files->getFileData(absolute, block, CorvaneGameManager::kMaxPreferencesFileBytes))
        return fail("cannot read " + path);

    bool complete = false;
    const CorvaneGameManager::PreferenceTable table = CorvaneGameManager::preferencesFromBlock(block, &complete);
    if (!complete) std::fprintf(stderr, "wintrovale-tool: %s did not decode whole; showing what survived\n", path.c_str());
    std::string json = "{";
    bool first = true;
    for (const auto& [key, value] : table) {
        if (!first) json += ", ";
        first = false;
        json += JsonWriter::quoted(key) + ": " + JsonWriter::quoted(value);
    }
    json += "}";
    std::printf("%s\n", json.c_str());
    return 0;
}
