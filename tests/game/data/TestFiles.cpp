/*
 * Support for the data tests: temporary folders, small file helpers, a way to run another program,
 * and printable forms of engine objects. A TestFiles object redirects the engine's one FileUtils
 * instance to its own folders and clears the paths again when it is destroyed. Because that
 * instance is shared, two such objects alive together would overwrite each other's paths.
 */
#include "data/TestFiles.h"

#include <dirent.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>

#include "engine/base/Array.h"
#include "engine/base/Dictionary.h"
#include "engine/base/FileUtils.h"
#include "engine/base/String.h"
#include "game/data/CorvaneCrypto.h"

// POSIX leaves it to the program to declare this; runProgram hands it on so that the child sees
// the same environment.
extern char** environ;

TestFiles::TestFiles() {
    // A constructor can't use the ASSERT_ macros, since they return from the function.
    if (directory_.path().empty()) ADD_FAILURE() << "cannot make a temporary folder";
    // All folder names end in a slash, because callers append file names directly.
    root_ = directory_.path() + "/";
    writable_ = root_ + "writable/";
    resources_ = root_ + "resources/";
    std::filesystem::create_directories(writable_);
    std::filesystem::create_directories(resources_);
    engine::FileUtils::getInstance()->setWritablePath(writable_);
    engine::FileUtils::getInstance()->setSearchPaths({resources_});
}

TestFiles::~TestFiles() {
    engine::FileUtils::getInstance()->setWritablePath("");
    engine::FileUtils::getInstance()->setSearchPaths({});
}

// Returns a writable folder so deep that NAME and its temporary file fit into a path but the kept
// copy does not. FileUtils uses it from here on, while writable() still names the earlier folder,
// so callers need the returned path.
std::string TestFiles::useWritableFolderWhereNothingCanBeKeptAside(const std::string& name) {
    // The temporary file is ".NAME.tmp-XXXXXX" (12 more), the kept copy "NAME.unreadable-1" (13).
    const size_t longestPath = PATH_MAX - 1;
    // With PATH_MAX 4096 and the name "stuck", the folder gets 4095 - 12 - 5 = 4078 bytes. The
    // temporary file then ends at exactly 4095, and the kept copy would need 4096.
    const size_t folderLength = longestPath - 12 - name.size();
    std::string folder = root_ + "deep/";
    while (folderLength - folder.size() > 202) folder += std::string(200, 'd') + "/";
    // Each round of the loop adds 201 bytes and runs only while more than 202 are missing, so 2 to
    // 202 remain here. The last folder name is therefore 1 to 201 characters long, never empty and
    // below the usual limit of 255 for one name.
    folder += std::string(folderLength - folder.size() - 1, 'e') + "/";
    std::filesystem::create_directories(folder);
    engine::FileUtils::getInstance()->setWritablePath(folder);
    return folder;
}

bool TestFiles::makeFifo(const std::string& path) { return ::mkfifo(path.c_str(), 0644) == 0; }

bool TestFiles::writeFile(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(out);
}

bool TestFiles::readFile(const std::string& path, std::string& bytes) {
    std::ifstream in(path, std::ios::binary);
    // If the file can't be opened, bytes keeps what it held before.
    if (!in) return false;
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return true;
}

bool TestFiles::exists(const std::string& path) {
    struct stat info;
    return ::stat(path.c_str(), &info) == 0;
}

// The iterator gives entries in no fixed order, so they are sorted to let tests compare with a
// written list. It leaves out only "." and "..", so hidden temporary files are listed too.
std::vector<std::string> TestFiles::listFolder(const std::string& path) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(path))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// Output goes to files rather than pipes, so the child can't block on a full pipe while waitpid
// waits for it. The first argument must be the path of the program, because posix_spawn does not
// search PATH.
ProgramRun runProgram(const std::vector<std::string>& arguments, const std::string& scratchFolder) {
    ProgramRun run;
    const std::string outPath = scratchFolder + "program.out";
    const std::string errPath = scratchFolder + "program.err";
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    std::vector<char*> argv;
    // The pointers lead into the caller's strings, which have to stay unchanged until the program
    // has been started.
    for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) {
        ADD_FAILURE() << "cannot start " << arguments[0];
        return run;
    }
    int status = 0;
    // A program ended by a signal has no exit status, so the field keeps its initial value.
    if (::waitpid(pid, &status, 0) == pid && WIFEXITED(status)) run.exitStatus = WEXITSTATUS(status);
    TestFiles::readFile(outPath, run.out);
    TestFiles::readFile(errPath, run.err);
    std::remove(outPath.c_str());
    std::remove(errPath.c_str());
    return run;
}

// A failed ASSERT returns only from this function: the test is marked as failed, but its caller
// goes on. The key stays loaded until it is cleared.
void useDefaultPreferencesKey() {
    ASSERT_TRUE(CorvaneCrypto::loadKeyFromFile(WINTROVALE_ASSETS_DIR "/preferences.key"));
}

// Calls itself for nested containers and puts a mark after every entry, the last one too: a list
// of "a" and "b" becomes ["a","b",]. Text is not escaped, null gives none and other types give a
// question mark.
std::string describe(const engine::Ref* object) {
    if (!object) return "none";
    if (const auto* text = dynamic_cast<const engine::String*>(object)) return "\"" + text->getString() + "\"";
    if (const auto* dictionary = dynamic_cast<const engine::Dictionary*>(object)) {
        std::string out = "{";
        for (const auto& [key, value] : *dictionary) out += key + "=" + describe(value) + ";";
        return out + "}";
    }
    if (const auto* array = dynamic_cast<const engine::Array*>(object)) {
        std::string out = "[";
        for (const engine::Ref* value : *array) out += describe(value) + ",";
        return out + "]";
    }
    return "?";
}

// The values are text, as the options file stores them. Callers open a pool scope first and do not
// release the result.
engine::Dictionary* firstRunOptions() {
    engine::Dictionary* options = engine::Dictionary::create();
    options->setObject(engine::String::create("0.2"), "kOptionsSoundEffectGain");
    options->setObject(engine::String::create("0.25"), "kOptionsMusicGain");
    options->setObject(engine::String::create("0.50"), "kOptionsTiltSensitivity");
    options->setObject(engine::String::create("1"), "kTouchControlEnabled");
    return options;
}
