#include <cstdio>

#include "JsonWriter.h"
#include "ToolArguments.h"
#include "ToolCommands.h"
#include "engine/base/FileUtils.h"
#include "game/data/CorvaneCrypto.h"
#include "game/shell/CorvaneGameManager.h"

int runPrefsCommand(const std::vector<std::string>& arguments) {
    static const char* kUsage = "usage: wintrovale-tool prefs FILE [--resources DIR] [--key FILE]";
    ToolArguments parsed;
    if (!parseToolArguments(arguments, {"--resources", "--key"}, parsed)) return fail(kUsage);
    const std::string& path = parsed.file;
    const std::string keyFile = parsed.option("--key");

    // The key is looked up where the game finds its resources, unless a key file is named.
    useResourceFolders(parsed.option("--resources"));
    if (!CorvaneCrypto::loadKeyFromFile(keyFile.empty() ? std::string(CorvaneCrypto::kKeyResourceName)
                                                        : engine::FileUtils::absoluteFromWorkingFolder(keyFile)))
        return fail("no preferences key");

    std::string block;
    if (!readInputFile(path, CorvaneGameManager::kMaxPreferencesFileBytes, block)) return fail("cannot read " + path);

    bool complete = false;
    const CorvaneGameManager::PreferenceTable table = CorvaneGameManager::preferencesFromBlock(block, &complete);
    // A block that does not decode whole (another key, a damaged or foreign file) is unreadable input
    // like any other: what survived of it would pass for the player's real preferences.
    if (!complete) return fail(path + " does not decode as a preferences file with this key");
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
