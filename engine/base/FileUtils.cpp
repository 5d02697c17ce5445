#include "engine/base/FileUtils.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "engine/base/ApplicationName.h"
#include "engine/base/Log.h"

namespace engine {
namespace {

std::string withTrailingSlash(std::string directory) {
    if (!directory.empty() && directory.back() != '/') directory += '/';
    return directory;
}

std::string defaultWritablePath() {
    // XDG says a relative XDG_DATA_HOME is invalid and must be ignored.
    const char* dataHome = std::getenv("XDG_DATA_HOME");
    const std::string folder = getApplicationFolderName() + "/";
    if (dataHome && dataHome[0] == '/') return withTrailingSlash(dataHome) + folder;
    const char* home = std::getenv("HOME");
    std::string homeDirectory = home && home[0] == '/' ? home : "";
    if (homeDirectory.empty()) {
        if (const passwd* entry = getpwuid(getuid())) {
            if (entry->pw_dir && entry->pw_dir[0] == '/') homeDirectory = entry->pw_dir;
        }
    }
    if (homeDirectory.empty()) {
        log("FileUtils: neither XDG_DATA_HOME nor HOME is set; keeping player files in ./%s", folder.c_str());
        return "./" + folder;
    }
    return withTrailingSlash(homeDirectory) + ".local/share/" + folder;
}

bool writeAll(int fd, const std::string& bytes) {
    size_t written = 0;
    while (written < bytes.size()) {
        const ssize_t result = ::write(fd, bytes.data() + written, bytes.size() - written);
        if (result < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        written += static_cast<size_t>(result);
    }
    return true;
}

/// Reads at most `maxBytes` + 1 bytes, so that an oversize file is noticed even when its size was
/// not known up front (a file growing while it is read, a pipe).
bool readBounded(int fd, std::string& bytes, size_t maxBytes, size_t sizeHint) {
    bytes.clear();
    bytes.reserve(sizeHint < maxBytes ? sizeHint : maxBytes);
    char chunk[64 * 1024];
    while (true) {
        const ssize_t result = ::read(fd, chunk, sizeof chunk);
        if (result < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        if (result == 0) return true;
        bytes.append(chunk, static_cast<size_t>(result));
        if (bytes.size() > maxBytes) return true;
    }
}

}  // namespace

FileUtils* FileUtils::getInstance() {
    static FileUtils instance;
    return &instance;
}

std::string FileUtils::getWritablePath() {
    if (writablePath_.empty()) {
        writablePath_ = defaultWritablePath();
        writablePathReady_ = false;
    }
    if (!writablePathReady_) {
        // Tried once per path: a folder that cannot be made is logged once, and the writes into it
        // fail (and log) on their own.
        writablePathReady_ = true;
        if (!createDirectories(writablePath_)) {
            log("FileUtils: cannot create the writable directory %s", writablePath_.c_str());
        }
    }
    return writablePath_;
}

void FileUtils::setWritablePath(const std::string& directory) {
    writablePath_ = withTrailingSlash(directory);
    writablePathReady_ = false;
}

void FileUtils::setSearchPaths(const std::vector<std::string>& directories) {
    searchPaths_.clear();
    for (const auto& directory : directories) addSearchPath(directory);
}

void FileUtils::addSearchPath(const std::string& directory) {
    if (directory.empty()) return;
    searchPaths_.push_back(withTrailingSlash(directory));
}

std::string FileUtils::fullPathForFilename(const std::string& name) const {
    if (name.empty()) return std::string();
    if (isAbsolutePath(name)) return isFileExist(name) ? name : std::string();
    if (!isSafeRelativeName(name)) {
        log("FileUtils: refusing resource name \"%s\": it would leave the resource folders", name.c_str());
        return std::string();
    }
    for (const auto& directory : searchPaths_) {
        std::string candidate = directory + name;
        if (isFileExist(candidate)) return candidate;
    }
    return std::string();
}

bool FileUtils::isFileExist(const std::string& path) const {
    struct stat info;
    return !path.empty() && ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

bool FileUtils::isDirectoryExist(const std::string& path) const {
    struct stat info;
    return !path.empty() && ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

FileUtils::ReadResult FileUtils::readFileData(const std::string& nameOrPath, std::string& bytes,
                                              size_t maxBytes) const {
    bytes.clear();
    if (nameOrPath.empty()) return ReadResult::kMissing;
    const bool absolute = isAbsolutePath(nameOrPath);
    if (!absolute && !isSafeRelativeName(nameOrPath)) {
        log("FileUtils: refusing resource name \"%s\": it would leave the resource folders", nameOrPath.c_str());
        return ReadResult::kUnsafeName;
    }

    if (loader_) {
        std::vector<std::string> candidates;
        if (absolute) {
            candidates.push_back(nameOrPath);
        } else {
            for (const auto& directory : searchPaths_) candidates.push_back(directory + nameOrPath);
        }
        for (const auto& candidate : candidates) {
            if (!loader_(candidate, bytes)) continue;
            if (bytes.size() > maxBytes) {
                log("FileUtils: %s is larger than %zu bytes; not read", candidate.c_str(), maxBytes);
                bytes.clear();
                return ReadResult::kTooLarge;
            }
            return ReadResult::kOk;
        }
        bytes.clear();
        return ReadResult::kMissing;
    }

    const std::string path = absolute ? nameOrPath : fullPathForFilename(nameOrPath);
    if (path.empty()) return ReadResult::kMissing;
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        if (errno == ENOENT || errno == ENOTDIR) return ReadResult::kMissing;
        log("FileUtils: cannot open %s: %s", path.c_str(), std::strerror(errno));
        return ReadResult::kUnreadable;
    }
    struct stat info;
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        // A folder (or a device) under a file's name is as good as no file.
        return ReadResult::kMissing;
    }
    if (static_cast<unsigned long long>(info.st_size) > maxBytes) {
        ::close(fd);
        log("FileUtils: %s is larger than %zu bytes; not read", path.c_str(), maxBytes);
        return ReadResult::kTooLarge;
    }
    const bool readOk = readBounded(fd, bytes, maxBytes, static_cast<size_t>(info.st_size));
    const int readError = errno;
    ::close(fd);
    if (!readOk) {
        log("FileUtils: cannot read %s: %s", path.c_str(), std::strerror(readError));
        bytes.clear();
        return ReadResult::kUnreadable;
    }
    if (bytes.size() > maxBytes) {
        log("FileUtils: %s is larger than %zu bytes; not read", path.c_str(), maxBytes);
        bytes.clear();
        return ReadResult::kTooLarge;
    }
    return ReadResult::kOk;
}

void FileUtils::setLoader(Loader loader) { loader_ = std::move(loader); }

bool FileUtils::writeFileAtomically(const std::string& path, const std::string& bytes) {
    const size_t slash = path.rfind('/');
    const std::string directory = slash == std::string::npos ? std::string(".") : path.substr(0, slash + 1);
    const std::string fileName = slash == std::string::npos ? path : path.substr(slash + 1);
    if (fileName.empty() || fileName == "." || fileName == "..") {
        log("FileUtils: cannot write \"%s\": not a file name", path.c_str());
        return false;
    }
    // The temporary file sits beside the target so that the rename stays on one file system and
    // is atomic; a dot keeps it out of directory listings should a crash leave it behind.
    std::string temporary = (slash == std::string::npos ? std::string() : directory) + "." + fileName + ".tmp-XXXXXX";
    const int fd = ::mkostemp(&temporary[0], O_CLOEXEC);
    if (fd < 0) {
        log("FileUtils: cannot write %s: %s", path.c_str(), std::strerror(errno));
        return false;
    }
    // mkostemp makes the file private; player files get the usual permissions of a new file.
    const bool written = ::fchmod(fd, 0644) == 0 && writeAll(fd, bytes) && ::fsync(fd) == 0;
    const int writeError = errno;
    const bool closed = ::close(fd) == 0;
    if (!written || !closed) {
        ::unlink(temporary.c_str());
        log("FileUtils: cannot write %s: %s", path.c_str(), std::strerror(written ? errno : writeError));
        return false;
    }
    if (::rename(temporary.c_str(), path.c_str()) != 0) {
        const int renameError = errno;
        ::unlink(temporary.c_str());
        log("FileUtils: cannot replace %s: %s", path.c_str(), std::strerror(renameError));
        return false;
    }
    // Make the rename itself durable; a failure here leaves a complete file, so it is not an error.
    const int directoryFd = ::open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (directoryFd >= 0) {
        ::fsync(directoryFd);
        ::close(directoryFd);
    }
    return true;
}

std::string FileUtils::absoluteFromWorkingFolder(const std::string& path) {
    if (path.empty() || isAbsolutePath(path)) return path;
    char directory[4096];
    if (!::getcwd(directory, sizeof directory)) return path;
    return std::string(directory) + "/" + path;
}

bool FileUtils::isSafeRelativeName(const std::string& name) {
    if (name.empty() || name[0] == '/') return false;
    if (name.find('\\') != std::string::npos || name.find('\0') != std::string::npos) return false;
    size_t start = 0;
    while (start <= name.size()) {
        size_t end = name.find('/', start);
        if (end == std::string::npos) end = name.size();
        if (name.compare(start, end - start, "..") == 0) return false;
        start = end + 1;
    }
    return true;
}

bool FileUtils::createDirectories(const std::string& path) {
    if (path.empty()) return false;
    std::string partial;
    size_t start = 0;
    while (start < path.size()) {
        size_t end = path.find('/', start);
        if (end == std::string::npos) end = path.size();
        partial = path.substr(0, end);
        if (!partial.empty() && ::mkdir(partial.c_str(), 0755) != 0 && errno != EEXIST) return false;
        start = end + 1;
    }
    struct stat info;
    return ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

}  // namespace engine
