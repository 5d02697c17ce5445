// wintrovale-tool: looks inside the game's data files. Each sub-command prints one JSON line on
// standard output; anything it cannot read gives a message on standard error and exit status 1.

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "ToolCommands.h"
#include "engine/base/AutoreleasePool.h"

namespace {

struct SubCommand {
    const char* name;
    int (*run)(const std::vector<std::string>& arguments);
    const char* usage;
};

// This table drives both the dispatch in main and the list in usage(), so a new command needs just
// a row here. Without the asset generator the last row is not compiled, and "assets-sheet" is then
// answered like an unknown command.
const SubCommand kSubCommands[] = {
    {"plist", runPlistCommand, "plist FILE"},
    {"prefs", runPrefsCommand, "prefs FILE [--resources DIR] [--key FILE]"},
    {"track", runTrackCommand, "track FILE [--resources DIR]"},
    {"track-preview", runTrackPreviewCommand, "track-preview FILE OUT.png [--resources DIR]"},
    {"ghost", runGhostCommand, "ghost FILE"},
    {"loudness", runLoudnessCommand, "loudness FILE.wav|FILE.mp3"},
    {"song-similarity", runSongSimilarityCommand, "song-similarity FILE FILE..."},
    {"spectrogram", runSpectrogramCommand, "spectrogram FILE.wav|FILE.mp3 OUT.png"},
#ifdef WINTROVALE_HAS_ASSET_GENERATOR
    {"assets-sheet", runAssetsSheetCommand, "assets-sheet OUT.png"},
#endif
};

int usage() {
    std::fprintf(stderr, "usage: wintrovale-tool COMMAND ARGUMENTS\n");
    for (const SubCommand& command : kSubCommands) std::fprintf(stderr, "  wintrovale-tool %s\n", command.usage);
    return 1;
}

}  // namespace

int fail(const std::string& message) {
    std::fprintf(stderr, "wintrovale-tool: %s\n", message.c_str());
    return 1;
}

int main(int argc, char** argv) {
    // Must come before the loop: with no command given, argv[1] is not a string that strcmp may
    // read.
    if (argc < 2) return usage();
    for (const SubCommand& command : kSubCommands) {
        if (std::strcmp(argv[1], command.name) != 0) continue;
        // Opened before the command runs and closed after its status has been computed, so the
        // pool's scope spans the command's whole work.
        engine::AutoreleasePool::Scope pool;
        // Drops the program and command names. "track a --resources b" has argc 5 and passes three
        // arguments; a bare "track" passes an empty vector, which the command itself has to
        // reject.
        return command.run(std::vector<std::string>(argv + 2, argv + argc));
    }
    return usage();
}
