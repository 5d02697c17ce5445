#include "game/level/LevelBuilder.h"

#include <climits>
#include <cstdlib>

#include "engine/base/FileUtils.h"
#include "engine/base/Log.h"
#include "game/level/LevelVertices.h"

namespace {

// Scripts are parsed a slice at a time, so a script of a million lines never holds a million
// commands in memory at once. Slices end just after a line break: the lines come out the same.
constexpr size_t kScriptSliceBytes = 64 * 1024;

constexpr size_t kMaxReportedProblems = 64;

std::string realPathOf(const std::string& path) {
    char* resolved = ::realpath(path.c_str(), nullptr);
    if (!resolved) return std::string();
    std::string result(resolved);
    std::free(resolved);
    return result;
}

/// Whether `path` (an existing file) lies inside one of the resource folders once every link
/// is followed.
bool resolvesInsideResourceFolders(const std::string& path) {
    const std::string file = realPathOf(path);
    if (file.empty()) return false;
    for (const std::string& folder : engine::FileUtils::getInstance()->getSearchPaths()) {
        std::string root = realPathOf(folder);
        if (root.empty()) continue;
        if (root.back() != '/') root += '/';
        if (file.compare(0, root.size(), root) == 0) return true;
    }
    return false;
}

}  // namespace

LevelBuilder* LevelBuilder::create() { return engine::createAutoreleased<LevelBuilder>(); }

bool LevelBuilder::init() {
    if (!Node::init()) return false;
    startPlatformDepth = 20000;
    calculatingArraySizes = false;
    return true;
}

void LevelBuilder::loadLevelForGamePlay(const std::string& scriptText) {
    if (!levelVertices) {
        engine::log("LevelBuilder: no vertex store set; the level is not built");
        return;
    }
    reported_.clear();
    subScriptTexts_.clear();
    keptSubScriptBytes_ = 0;
    keepSubScriptTexts_ = true;

    calculatingArraySizes = true;
    buildWorld(scriptText);
    calculatingArraySizes = false;
    levelVertices->reinitializeVerticyArraysIfNotCalculatingArraySizes();
    buildWorld(scriptText);
    levelVertices->createGroundCoveringArray();

    keepSubScriptTexts_ = false;
    subScriptTexts_.clear();
}

void LevelBuilder::buildWorld(const std::string& scriptText) {
    if (!levelVertices) {
        engine::log("LevelBuilder: no vertex store set; nothing built");
        return;
    }
    subScriptsThisPass_ = 0;
    subScriptStack_.clear();
    createStartPlatform();
    parseLevelScriptText(scriptText);
    createFinishPlatform();
}

void LevelBuilder::parseLevelScriptText(const std::string& scriptText) {
    size_t start = 0;
    while (start < scriptText.size()) {
        size_t end = scriptText.size();
        if (end - start > kScriptSliceBytes) {
            const size_t lineBreak = scriptText.find('\n', start + kScriptSliceBytes);
            if (lineBreak != std::string::npos) end = lineBreak + 1;
        }
        const LevelScriptCommandList commands =
            CorvaneLevelScriptLoader::parseLevelTextIntoTextLineArray(scriptText.substr(start, end - start));
        executeLevelScriptCommands(commands);
        start = end;
    }
}

void LevelBuilder::parseSubScriptFile(const std::string& fileName) {
    if (subScriptStack_.size() >= static_cast<size_t>(kMaxSubScriptDepth)) {
        report("LevelBuilder: sub-scripts nested deeper than " + std::to_string(kMaxSubScriptDepth) + " at \"" +
               fileName + "\"; skipped");
        return;
    }
    for (const std::string& open : subScriptStack_) {
        if (open == fileName) {
            report("LevelBuilder: sub-script \"" + fileName + "\" includes itself; skipped");
            return;
        }
    }
    if (subScriptsThisPass_ >= kMaxSubScriptsPerPass) {
        report("LevelBuilder: more than " + std::to_string(kMaxSubScriptsPerPass) + " sub-scripts; \"" + fileName +
               "\" and later ones skipped");
        return;
    }
    ++subScriptsThisPass_;

    std::string text;
    if (!readSubScript(fileName, text)) return;
    subScriptStack_.push_back(fileName);
    parseLevelScriptText(text);
    subScriptStack_.pop_back();
}

bool LevelBuilder::readSubScript(const std::string& fileName, std::string& text) {
    if (keepSubScriptTexts_) {
        const auto kept = subScriptTexts_.find(fileName);
        if (kept != subScriptTexts_.end()) {
            text = kept->second;
            return true;
        }
    }
    // Script names come from level files: they may only name resources.
    if (fileName.empty() || engine::FileUtils::isAbsolutePath(fileName) || fileName.find("..") != std::string::npos ||
        !engine::FileUtils::isSafeRelativeName(fileName)) {
        report("LevelBuilder: refusing sub-script \"" + fileName + "\": only resource names may be included");
        return false;
    }
    engine::FileUtils* files = engine::FileUtils::getInstance();
    const std::string path = files->fullPathForFilename(fileName);
    bool found = false;
    if (!path.empty()) {
        if (!resolvesInsideResourceFolders(path)) {
            report("LevelBuilder: refusing sub-script \"" + fileName + "\": it resolves outside the resource folders");
            return false;
        }
        found = files->getFileData(path, text, kMaxSubScriptBytes);
    } else {
        // Not on disk; a file loader (packed resources, tests) may still have it.
        found = files->getFileData(fileName, text, kMaxSubScriptBytes);
    }
    if (!found) {
        text.clear();
        report("LevelBuilder: sub-script \"" + fileName + "\" cannot be read; it adds nothing");
    }
    // A missing file is remembered too, so the filling pass sees what the sizing pass saw.
    if (keepSubScriptTexts_ && keptSubScriptBytes_ + text.size() <= kMaxKeptSubScriptBytes) {
        keptSubScriptBytes_ += text.size();
        subScriptTexts_[fileName] = text;
    }
    return found;
}

void LevelBuilder::report(const std::string& message) {
    if (reported_.size() >= kMaxReportedProblems) return;
    if (reported_.insert(message).second) engine::logLine(message);
}
