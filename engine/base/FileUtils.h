#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

namespace engine {

/// Where files are: resources (looked up in the search paths, in order) and the writable directory
/// for what the player keeps. One per process.
class FileUtils {
public:
    static FileUtils* getInstance();

    /// The writable directory, ending in '/', created on first use: the one set with
    /// setWritablePath, else `$XDG_DATA_HOME/NAME/` (when XDG_DATA_HOME is an absolute path), else
    /// `$HOME/.local/share/NAME/`, where NAME is the application's folder name (ApplicationName.h).
    std::string getWritablePath();
    /// Replaces the writable directory (the desktop's --data-dir, tests); an empty one restores the
    /// default.
    void setWritablePath(const std::string& directory);

    /// Each directory gets a trailing '/' if it has none; empty entries are dropped.
    void setSearchPaths(const std::vector<std::string>& directories);
    void addSearchPath(const std::string& directory);
    const std::vector<std::string>& getSearchPaths() const { return searchPaths_; }

    /// The full path of a resource: `name` itself if it is absolute and exists, otherwise the first
    /// search path that has it. Empty if none does. A relative name that is not safe
    /// (isSafeRelativeName) is never resolved: empty, with a log line.
    std::string fullPathForFilename(const std::string& name) const;
    /// A regular file (or a link to one) exists at `path`.
    bool isFileExist(const std::string& path) const;
    bool isDirectoryExist(const std::string& path) const;

    /// Reads a whole file (a resource name or a path); false if it is missing or unreadable.
    /// Files larger than `maxBytes` are refused with a log line, so bad input cannot exhaust memory.
    /// Only regular files are read; anything else at the path (a FIFO, a device, a folder) is
    /// unreadable, and opening it never blocks.
    /// With a Loader set, it is asked for the absolute path, or for each search path + name in turn.
    bool getFileData(const std::string& nameOrPath, std::string& bytes, size_t maxBytes = kDefaultMaxBytes) const {
        return readFileData(nameOrPath, bytes, maxBytes) == ReadResult::kOk;
    }

    /// How a read ended. Every outcome but kOk and kMissing has already been logged (one line), so
    /// a caller that logs its own line does so only for kMissing.
    enum class ReadResult { kOk, kMissing, kTooLarge, kUnsafeName, kUnreadable };
    /// getFileData with the reason for a failure; `bytes` is empty unless kOk.
    ReadResult readFileData(const std::string& nameOrPath, std::string& bytes,
                            size_t maxBytes = kDefaultMaxBytes) const;

    /// Replaces how files are read (tests, packed assets). An empty function restores the file system.
    using Loader = std::function<bool(const std::string& fullPath, std::string& bytes)>;
    void setLoader(Loader loader);

    /// Replaces the file at `path` with `bytes` so that it is either the old file or the whole new
    /// one, never a part: writes a temporary file in the same folder, flushes it to disk and renames
    /// it over `path`. The folder must exist. False (old file untouched, one log line) on failure.
    static bool writeFileAtomically(const std::string& path, const std::string& bytes);

    /// True when `name` stays inside whatever folder it is resolved in: not empty, not absolute, no
    /// ".." component, no backslash or NUL. Names from level scripts and remote configuration are
    /// checked with this before they are used.
    static bool isSafeRelativeName(const std::string& name);
    static bool isAbsolutePath(const std::string& path) { return !path.empty() && path[0] == '/'; }
    /// A path a user typed (a command-line argument), made absolute against the working folder:
    /// relative names given to this class are resource names, not the user's paths. Unchanged when
    /// already absolute, empty, or the working folder cannot be read.
    static std::string absoluteFromWorkingFolder(const std::string& path);

    /// Something is at `path`: a file of any kind, a folder, or a link (even a dangling one).
    static bool isAnythingAt(const std::string& path);

    /// Moves whatever is at `path` beside it as "NAME.unreadable-N", N one above the highest copy
    /// kept so far, never replacing anything; then removes the oldest copies beyond `keep`. Returns
    /// the new path, or empty (errno set, nothing moved) when it could not be moved.
    static std::string keepAside(const std::string& path, size_t keep = kKeptCopiesPerFile);
    /// The copies of `path` that keepAside made and that are still there, oldest first.
    static std::vector<std::string> keptAsideCopies(const std::string& path);
    /// Removes the temporary files writeFileAtomically leaves in `directory` when the process dies
    /// before its rename. Only call it while no other process writes there. Returns how many went.
    static size_t removeAbandonedTemporaryFiles(const std::string& directory);

    /// mkdir -p; true if the directory exists afterwards.
    static bool createDirectories(const std::string& path);

    static constexpr size_t kDefaultMaxBytes = 64u << 20;
    /// How many unreadable copies of one file keepAside keeps.
    static constexpr size_t kKeptCopiesPerFile = 5;
    static constexpr const char* kKeptAsideInfix = ".unreadable-";

private:
    std::string writablePath_;
    bool writablePathReady_ = false;  // creation of writablePath_ has been tried
    std::vector<std::string> searchPaths_;
    Loader loader_;
};

}  // namespace engine
