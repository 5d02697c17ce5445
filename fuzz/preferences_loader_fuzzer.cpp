// The preferences loader: a stored block (first byte even) or a plain text that is encoded first
// (first byte odd, so the line parser sees arbitrary text) gives a table, never a crash; every
// entry it keeps is one the writer can write back to the same table.

#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "game/data/CorvaneCrypto.h"
#include "game/shell/CorvaneGameManager.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool keyLoaded = CorvaneCrypto::loadKeyFromFile(WINTROVALE_ASSETS_DIR "/preferences.key");
    if (!keyLoaded) std::abort();
    if (size == 0) return 0;
    const std::string rest(reinterpret_cast<const char*>(data) + 1, size - 1);
    const std::string block = (data[0] & 1) ? CorvaneCrypto::encryptToString(rest) : rest;
    const CorvaneGameManager::PreferenceTable table = CorvaneGameManager::preferencesFromBlock(block);
    for (const auto& [key, value] : table) {
        if (key.empty() || value.empty()) std::abort();
        if (key.find_first_of(",\n") != std::string::npos || value.find_first_of(",\n") != std::string::npos)
            std::abort();
    }
    const std::string written = CorvaneCrypto::encryptToString(CorvaneGameManager::preferencesText(table));
    if (CorvaneGameManager::preferencesFromBlock(written) != table) std::abort();
    return 0;
}
