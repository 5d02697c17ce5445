#include <vector>

#include "engine/base/Log.h"
#include "game/data/CorvaneCrypto.h"
#include "game/data/CorvaneGameUtility.h"
#include "game/shell/CorvaneGameManager.h"

namespace {

constexpr const char* kComponent = "CorvaneGameManager";

}  // namespace

NumberString CorvaneGameManager::getGlobalPreferenceNumber(const std::string& key) const {
    const auto entry = globalPreferences.find(key);
    return entry == globalPreferences.end() ? NumberString() : NumberString(entry->second);
}

void CorvaneGameManager::setGlobalPreferenceNumber(const NumberString& value, const std::string& key, bool writeNow) {
    globalPreferences[key] = value.getStringValue();
    if (writeNow) writePreferencesToFile();
}

std::string CorvaneGameManager::preferencesText(const PreferenceTable& table) {
    std::string text;
    for (const auto& [key, value] : table) {
        text += key;
        text += ',';
        text += value;
        text += ',';
        text += preferenceLineFiller;
        text += '\n';
    }
    return text;
}

CorvaneGameManager::PreferenceTable CorvaneGameManager::preferencesFromText(const std::string& text) {
    PreferenceTable table;
    for (const std::string& line : CorvaneGameUtility::split(text, "\n")) {
        const std::vector<std::string> fields = CorvaneGameUtility::split(line, ",");
        if (fields.size() == 3) table[fields[0]] = fields[1];
    }
    return table;
}

CorvaneGameManager::PreferenceTable CorvaneGameManager::preferencesFromBlock(const std::string& block, bool* complete) {
    return preferencesFromText(CorvaneCrypto::decryptToString(block, complete));
}

void CorvaneGameManager::storeFirstRunPreferences(bool writeNow) {
    setGlobalPreferenceNumber(NumberString(155), "The One Five Five", false);
    setGlobalPreferenceNumber(NumberString(55), "The Five Five", false);
    setGlobalPreferenceNumber(NumberString(255), "The Two Five Five", false);
    setGlobalPreferenceNumber(NumberString(1), "The One", false);
    setGlobalPreferenceNumber(NumberString(true), "The True", writeNow);
}

void CorvaneGameManager::loadPreferencesFromFile() {
    globalPreferences.clear();
    preferencesFileProtected = false;

    if (!CorvaneCrypto::hasKey() && !CorvaneCrypto::loadKeyFromFile()) {
        // Without the key the file can be neither read nor written correctly: run on the defaults
        // and leave whatever is on disk for a run that has its key.
        engine::log("CorvaneGameManager: no preferences key; using the first-run preferences without saving them");
        storeFirstRunPreferences(false);
        preferencesFileProtected = true;
        return;
    }

    CorvaneGameUtility::PlayerFile found = CorvaneGameUtility::PlayerFile::kAbsent;
    const std::string block =
        CorvaneGameUtility::readDataFromFile(preferencesFileName, kMaxPreferencesFileBytes, &found);
    // A file that is there but gave nothing (too large, unreadable) is the player's data, not an
    // empty file: it goes out of the way before anything is written in its place.
    if (found == CorvaneGameUtility::PlayerFile::kUnreadable &&
        !CorvaneGameUtility::moveUnreadableFileAside(preferencesFileName, kComponent)) {
        preferencesFileProtected = true;
    }

    if (block.empty()) {
        storeFirstRunPreferences(!preferencesFileProtected);
        return;
    }

    bool complete = false;
    globalPreferences = preferencesFromBlock(block, &complete);
    // What survived of a damaged or wrongly keyed file is used, but the file itself is kept: the
    // next write would otherwise replace it with the partial table. A shipped copy stays put.
    if (!complete && found == CorvaneGameUtility::PlayerFile::kRead &&
        !CorvaneGameUtility::moveUnreadableFileAside(preferencesFileName, kComponent)) {
        preferencesFileProtected = true;
    }
}

bool CorvaneGameManager::writePreferencesToFile() {
    if (preferencesFileProtected) {
        engine::log("CorvaneGameManager: preferences not written; the file on disk is kept");
        return false;
    }
    const std::string block = CorvaneCrypto::encryptToString(preferencesText(globalPreferences));
    // Every block is at least a zlib header; an empty one means there is no key to write with.
    if (block.empty()) return false;
    return CorvaneGameUtility::writeDataToFile(block.data(), block.size(), preferencesFileName);
}
