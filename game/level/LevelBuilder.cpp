/*
 * Builds a level by running its script twice between a start and a finish platform, first with
 * calculatingArraySizes set and then without. Script text goes slice by slice through the loader
 * to executeLevelScriptCommands, and sub-scripts come back through the same parser, so all nesting
 * levels share one budget per pass. Both passes must meet the same commands, which is why the
 * limits start afresh in each pass and sub-script texts are kept between them. The vertex store
 * has to be set before a load.
 */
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

// Bounds both the log lines and the set of messages remembered to avoid repeats.
constexpr size_t kMaxReportedProblems = 64;

// With a null buffer realpath allocates its result, which must be freed here. A path that cannot
// be resolved gives an empty string.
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
        // An unresolved folder must not go on: with only a slash added it would be the prefix of
        // every absolute path.
        if (root.empty()) continue;
        // The closing slash makes the prefix end at a folder boundary, so "/res/levels" does not
        // admit "/res/levels-old/a".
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
    // Cleared once per load and not per pass, so a problem met in both passes is logged once.
    reported_.clear();
    subScriptTexts_.clear();
    keptSubScriptBytes_ = 0;
    keepSubScriptTexts_ = true;

    calculatingArraySizes = true;
    buildWorld(scriptText);
    // The flag has to be down before the vertex store is called and the second pass starts.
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
    // Both passes start from the same counts, so a script over a limit is cut at the same place in
    // each. An unreadable script still leaves the start and finish platforms.
    subScriptsThisPass_ = 0;
    scriptBytesThisPass_ = 0;
    commandsThisPass_ = 0;
    passBudgetSpent_ = false;
    subScriptStack_.clear();
    createStartPlatform();
    parseLevelScriptText(scriptText);
    createFinishPlatform();
}

void LevelBuilder::parseLevelScriptText(const std::string& scriptText) {
    const std::string reason = CorvaneLevelScriptLoader::unreadableTextReason(scriptText);
    if (!reason.empty()) {
        report("LevelBuilder: a level script is not read: " + reason);
        return;
    }
    const std::string text = CorvaneLevelScriptLoader::readScriptText(scriptText);
    size_t start = 0;
    while (start < text.size() && !passBudgetSpent_) {
        size_t end = text.size();
        if (end - start > kScriptSliceBytes) {
            // The search starts 64 KiB in, so a slice runs on to the end of the line it reaches
            // and no line is split. With no further line break the rest of the text is one slice.
            const size_t lineBreak = text.find('\n', start + kScriptSliceBytes);
            if (lineBreak != std::string::npos) end = lineBreak + 1;
        }
        // Worked out anew for each slice, since sub-scripts draw on the same count. No slice
        // larger than this is ever added, so the subtraction cannot go below zero.
        const size_t allowed = kMaxScriptBytes - scriptBytesThisPass_;
        if (end - start > allowed) {
            // Cut after the last whole line that still fits, the same in both passes.
            const size_t lineBreak = allowed > 0 ? text.rfind('\n', start + allowed - 1) : std::string::npos;
            end = lineBreak != std::string::npos && lineBreak >= start ? lineBreak + 1 : start;
            spendPassBudget("LevelBuilder: the track's scripts hold more than " + std::to_string(kMaxScriptBytes) +
                            " bytes of text; the rest is left out");
        }
        // Not even one whole line fitted.
        if (end == start) break;
        scriptBytesThisPass_ += end - start;
        executeLevelScriptCommands(CorvaneLevelScriptLoader::splitScriptText(text.substr(start, end - start)));
        start = end;
    }
}

void LevelBuilder::parseSubScriptFile(const std::string& fileName) {
    if (passBudgetSpent_) return;
    if (subScriptStack_.size() >= static_cast<size_t>(kMaxSubScriptDepth)) {
        report("LevelBuilder: sub-scripts nested deeper than " + std::to_string(kMaxSubScriptDepth) + " at \"" +
               fileName + "\"; skipped");
        return;
    }
    // Only sub-scripts still open are compared, so one file may be used several times in a row.
    // Names are compared as written; a loop through different spellings is left to the depth
    // limit.
    for (const std::string& open : subScriptStack_) {
        if (open == fileName) {
            report("LevelBuilder: sub-script \"" + fileName + "\" includes itself; skipped");
            return;
        }
    }
    if (subScriptsThisPass_ >= kMaxSubScriptsPerPass) {
        // One line for the lot, whatever the names of the sub-scripts left out.
        report("LevelBuilder: more than " + std::to_string(kMaxSubScriptsPerPass) +
               " sub-scripts; the later ones are skipped");
        return;
    }
    // Counted before reading, so a missing or refused sub-script uses up a place too.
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
            // A file remembered as missing comes back as true with empty text. Parsing that runs
            // no commands, so the outcome equals the false of its first read.
            text = kept->second;
            return true;
        }
    }
    std::string problem;
    const bool found = readScriptResource(fileName, text, problem);
    if (!problem.empty()) {
        report("LevelBuilder: refusing sub-script \"" + fileName + "\": " + problem);
        return false;
    }
    if (!found) report("LevelBuilder: sub-script \"" + fileName + "\" cannot be read; it adds nothing");
    // A missing file is remembered too, so the filling pass sees what the sizing pass saw.
    if (keepSubScriptTexts_ && keptSubScriptBytes_ + text.size() <= kMaxKeptSubScriptBytes) {
        // Texts beyond the limit are not kept and are read again when next needed. Refused names
        // never get this far and are checked anew each time.
        keptSubScriptBytes_ += text.size();
        subScriptTexts_[fileName] = text;
    }
    return found;
}

// There are three outcomes: true with the text, false with a problem when the name is refused, and
// false without one when nothing could be read. readSubScript words its report by that difference
// and remembers only the unrefused ones.
bool LevelBuilder::readScriptResource(const std::string& name, std::string& text, std::string& problem) {
    text.clear();
    problem.clear();
    // Script names come from level files: they may only name resources.
    if (name.empty() || engine::FileUtils::isAbsolutePath(name) || name.find("..") != std::string::npos ||
        !engine::FileUtils::isSafeRelativeName(name)) {
        problem = "only resource names may be included";
        return false;
    }
    engine::FileUtils* files = engine::FileUtils::getInstance();
    const std::string path = files->fullPathForFilename(name);
    bool found = false;
    if (!path.empty()) {
        // The name check sees only the spelling; a link inside a resource folder can still lead
        // out of it.
        if (!resolvesInsideResourceFolders(path)) {
            problem = "it resolves outside the resource folders";
            return false;
        }
        found = files->getFileData(path, text, kMaxScriptBytes);
    } else {
        // Not on disk; a file loader (packed resources, tests) may still have it.
        found = files->getFileData(name, text, kMaxScriptBytes);
    }
    if (!found) text.clear();
    return found;
}

// The flag ends the slice loops of all open scripts and turns away further sub-scripts until
// buildWorld lowers it, whether or not the message is logged.
void LevelBuilder::spendPassBudget(const std::string& message) {
    passBudgetSpent_ = true;
    report(message);
}

void LevelBuilder::report(const std::string& message) {
    if (reported_.size() >= kMaxReportedProblems) return;
    // insert tells whether the message is new, so a repeated one is not logged again.
    if (reported_.insert(message).second) engine::logLine(message);
}
