#pragma once

#include <functional>
#include <string>
#include <vector>

namespace engine {

/// Where files are: resources (looked up in the search paths, in order) and the writable directory
/// for what the player keeps. One per process.
class FileUtils {
public:
    static FileUtils* getInstance();

    /// The writable directory, ending in '/', created on first use.
    std::string getWritablePath();
    /// Replaces the writable directory (the desktop's --data-dir, tests).
    void setWritablePath(const std::string& directory);

    void setSearchPaths(const std::vector<std::string>& directories);
    void addSearchPath(const std::string& directory);
    const std::vector<std::string>& getSearchPaths() const { return searchPaths_; }

    /// The full path of a resource: `name` itself if it is absolute and exists, otherwise the first
    /// search path that has it. Empty if none does.
    std::string fullPathForFilename(const std::string& name) const;
    bool isFileExist(const std::string& path) const;

    /// Reads a whole file (a resource name or a path); false if it is missing or unreadable.
    /// Files larger than `maxBytes` are refused with a log line, so bad input cannot exhaust memory.
    bool getFileData(const std::string& nameOrPath, std::string& bytes, size_t maxBytes = kDefaultMaxBytes) const;

    /// Replaces how files are read (tests, packed assets). An empty function restores the file system.
    using Loader = std::function<bool(const std::string& fullPath, std::string& bytes)>;
    void setLoader(Loader loader);

    static constexpr size_t kDefaultMaxBytes = 64u << 20;

private:
    std::string writablePath_;
    std::vector<std::string> searchPaths_;
    Loader loader_;
};

}  // namespace engine
