/*
 * Resolves resource names against an ordered list of folders, reads files up to a size limit, and
 * replaces or sets aside files on disk. A read checks the name, then goes either to the installed
 * loader or to the file system, where the opened descriptor is checked before its bytes are taken.
 * Writes go through a temporary file and a rename, so readers of the target see old or new content
 * whole. The writable folder is chosen and created lazily, and setting a new one makes the next
 * getWritablePath call try creation again. Several helpers report failure through errno, so its
 * value is saved or used before other calls can change it.
 */
#include "engine/base/FileUtils.h"

#include <dirent.h>
#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <utility>

#include "engine/base/ApplicationName.h"
#include "engine/base/Log.h"

namespace engine {
namespace {

// An empty string stays empty instead of becoming "/", the root folder. setWritablePath relies on
// this, since an empty path there means "use the default".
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
        // The user database is the fallback when HOME is unset or relative. getpwuid returns
        // storage that later calls may overwrite, so the folder is copied into a string at once.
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
        // write may accept fewer bytes than asked for, so each round continues after those already
        // taken: for 100 bytes with 60 accepted, the next call offers the remaining 40. A signal
        // that interrupts the call only causes a retry.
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
    // The hint is capped so that a large reported size cannot reserve more than the limit.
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
        // Passing the limit also returns true: the caller has to compare the size itself. The
        // limit is tested after a whole chunk is appended, so with a limit of 100 a large file can
        // leave up to 65536 bytes here.
        if (bytes.size() > maxBytes) return true;
    }
}

constexpr const char* kTemporaryInfix = ".tmp-";
constexpr size_t kTemporaryRandomLength = 6;  // the XXXXXX of mkostemp

// The slash is kept so that a name can be appended directly: "saves/a.plist" gives "saves/", while
// a bare "a.plist" gives ".".
std::string directoryOf(const std::string& path) {
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string(".") : path.substr(0, slash + 1);
}

std::string fileNameOf(const std::string& path) {
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

/// The names in `directory`, without "." and ".."; empty when it cannot be listed.
std::vector<std::string> namesIn(const std::string& directory) {
    std::vector<std::string> names;
    DIR* listing = ::opendir(directory.c_str());
    if (!listing) return names;
    while (const dirent* entry = ::readdir(listing)) {
        const std::string name = entry->d_name;
        if (name != "." && name != "..") names.push_back(name);
    }
    ::closedir(listing);
    return names;
}

/// The N of "prefix" + N, N all decimal digits without a leading zero; 0 when `name` is not one.
unsigned long long keptCopyNumber(const std::string& name, const std::string& prefix) {
    if (name.size() <= prefix.size() || name.compare(0, prefix.size(), prefix) != 0) return 0;
    const std::string digits = name.substr(prefix.size());
    // Eighteen digits always fit in unsigned long long, so the sum below cannot overflow. Refusing
    // a leading zero gives each number one spelling and leaves 0 free to mean "not a copy".
    if (digits.size() > 18 || digits[0] == '0') return 0;
    unsigned long long number = 0;
    for (char c : digits) {
        if (c < '0' || c > '9') return 0;
        number = number * 10 + static_cast<unsigned>(c - '0');
    }
    return number;
}

/// The kept copies of `path` with their numbers, oldest (lowest number) first.
std::vector<std::pair<unsigned long long, std::string>> numberedCopies(const std::string& path) {
    const std::string directory = directoryOf(path);
    const std::string prefix = fileNameOf(path) + FileUtils::kKeptAsideInfix;
    std::vector<std::pair<unsigned long long, std::string>> copies;
    for (const std::string& name : namesIn(directory)) {
        if (const unsigned long long number = keptCopyNumber(name, prefix)) {
            // For a bare file name the directory is ".", which would turn the name into a hidden
            // file if put in front of it. Leaving it out also returns copies in the same form as
            // `path`.
            copies.emplace_back(number, (path.find('/') == std::string::npos ? std::string() : directory) + name);
        }
    }
    // Pairs compare by number first, so copy 10 follows copy 9; sorting by name would put it
    // before copy 2.
    std::sort(copies.begin(), copies.end());
    return copies;
}

/// rename that fails with EEXIST instead of replacing `to`.
bool renameWithoutReplacing(const std::string& from, const std::string& to) {
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return true;
    // These two errors mean that the flag or the call is not supported. Any other error, EEXIST
    // included, is final and stays in errno for keepAside to examine.
    if (errno != EINVAL && errno != ENOSYS) return false;
    // A file system without the flag: the check and the rename are not one step, but the names
    // are new numbers that nothing else makes.
    struct stat info;
    // lstat does not follow links, so a dangling link at `to` also counts as taken.
    if (::lstat(to.c_str(), &info) == 0) {
        errno = EEXIST;
        return false;
    }
    return ::rename(from.c_str(), to.c_str()) == 0;
}

}  // namespace

FileUtils* FileUtils::getInstance() {
    static FileUtils instance;
    return &instance;
}

std::string FileUtils::getWritablePath() {
    // Empty means that no folder has been set, so the default is worked out on first use and then
    // kept.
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
    // Makes the next getWritablePath call try to create the new folder; nothing is created here.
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
    // An absolute name bypasses both the search paths and the relative-name check.
    if (isAbsolutePath(name)) return isFileExist(name) ? name : std::string();
    if (!isSafeRelativeName(name)) {
        log("FileUtils: refusing resource name \"%s\": it would leave the resource folders", name.c_str());
        return std::string();
    }
    // The order of the search paths is their priority: a file in an earlier folder hides one of
    // the same name in a later folder.
    for (const auto& directory : searchPaths_) {
        std::string candidate = directory + name;
        if (isFileExist(candidate)) return candidate;
    }
    return std::string();
}

bool FileUtils::isFileExist(const std::string& path) const {
    struct stat info;
    // stat follows links, so a link to a regular file passes and a dangling one does not.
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
    // Checked here as well as in fullPathForFilename, because the loader branch never calls that
    // method and because its empty result could not be told apart from a missing file.
    if (!absolute && !isSafeRelativeName(nameOrPath)) {
        log("FileUtils: refusing resource name \"%s\": it would leave the resource folders", nameOrPath.c_str());
        return ReadResult::kUnsafeName;
    }

    // An installed loader replaces the file system entirely: when it declines every candidate, the
    // result is kMissing even if the file exists on disk.
    if (loader_) {
        std::vector<std::string> candidates;
        if (absolute) {
            candidates.push_back(nameOrPath);
        } else {
            for (const auto& directory : searchPaths_) candidates.push_back(directory + nameOrPath);
        }
        for (const auto& candidate : candidates) {
            if (!loader_(candidate, bytes)) continue;
            // The loader is not told the limit, so the size can only be tested after it has filled
            // the buffer. An oversize result ends the search instead of moving on to the next
            // folder.
            if (bytes.size() > maxBytes) {
                log("FileUtils: %s is larger than %zu bytes; not read", candidate.c_str(), maxBytes);
                bytes.clear();
                return ReadResult::kTooLarge;
            }
            return ReadResult::kOk;
        }
        // A loader that returned false may still have put something in the buffer.
        bytes.clear();
        return ReadResult::kMissing;
    }

    const std::string path = absolute ? nameOrPath : fullPathForFilename(nameOrPath);
    if (path.empty()) return ReadResult::kMissing;
    // O_NONBLOCK: opening a FIFO for reading would otherwise wait for a writer, forever. What
    // the name really is gets checked on the opened descriptor, so it cannot change in between.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        // The file can disappear between the lookup and the open, and that counts as missing,
        // without a log line.
        if (errno == ENOENT || errno == ENOTDIR) return ReadResult::kMissing;
        log("FileUtils: cannot open %s: %s", path.c_str(), std::strerror(errno));
        return ReadResult::kUnreadable;
    }
    struct stat info;
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        log("FileUtils: %s is not a regular file; not read", path.c_str());
        return ReadResult::kUnreadable;
    }
    // An oversize file is refused before any of it is read. The size is tested again after
    // reading, since the file may have grown since fstat.
    if (static_cast<unsigned long long>(info.st_size) > maxBytes) {
        ::close(fd);
        log("FileUtils: %s is larger than %zu bytes; not read", path.c_str(), maxBytes);
        return ReadResult::kTooLarge;
    }
    const bool readOk = readBounded(fd, bytes, maxBytes, static_cast<size_t>(info.st_size));
    // close may overwrite errno, so the read error is saved for the message below.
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
    std::string temporary =
        (slash == std::string::npos ? std::string() : directory) + "." + fileName + kTemporaryInfix + "XXXXXX";
    // mkostemp writes the random letters over the X's in place, so it needs the string's own
    // buffer, and `temporary` then holds the real name.
    const int fd = ::mkostemp(&temporary[0], O_CLOEXEC);
    if (fd < 0) {
        log("FileUtils: cannot write %s: %s", path.c_str(), std::strerror(errno));
        return false;
    }
    // mkostemp makes the file private; player files get the usual permissions of a new file.
    const bool written = ::fchmod(fd, 0644) == 0 && writeAll(fd, bytes) && ::fsync(fd) == 0;
    const int writeError = errno;
    // close can report a write error that was held back until then, so its result counts as part
    // of the write.
    const bool closed = ::close(fd) == 0;
    if (!written || !closed) {
        ::unlink(temporary.c_str());
        log("FileUtils: cannot write %s: %s", path.c_str(), std::strerror(written ? errno : writeError));
        return false;
    }
    // The bytes were flushed before this rename, so a crash cannot leave the target name on
    // content that never reached the disk. On failure the target is untouched and only the
    // temporary file has to go.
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
    // If the working folder cannot be read or does not fit the buffer, the path is returned still
    // relative.
    if (!::getcwd(directory, sizeof directory)) return path;
    return std::string(directory) + "/" + path;
}

bool FileUtils::isSafeRelativeName(const std::string& name) {
    if (name.empty() || name[0] == '/') return false;
    if (name.find('\\') != std::string::npos || name.find('\0') != std::string::npos) return false;
    size_t start = 0;
    // Whole components are compared, so "a/../b" is refused at its second component while "..a/b"
    // passes. The size check in the loop condition ends it once `start` has moved past the last
    // component.
    while (start <= name.size()) {
        size_t end = name.find('/', start);
        if (end == std::string::npos) end = name.size();
        if (name.compare(start, end - start, "..") == 0) return false;
        start = end + 1;
    }
    return true;
}

bool FileUtils::isAnythingAt(const std::string& path) {
    struct stat info;
    return !path.empty() && ::lstat(path.c_str(), &info) == 0;
}

std::string FileUtils::keepAside(const std::string& path, size_t keep) {
    const std::string fileName = fileNameOf(path);
    if (fileName.empty() || fileName == "." || fileName == "..") {
        errno = EINVAL;
        return std::string();
    }
    const std::vector<std::pair<unsigned long long, std::string>> before = numberedCopies(path);
    // One above the highest number, not the first gap: with copies 3 and 5 left the next is 6, so
    // numbers keep showing age.
    unsigned long long number = before.empty() ? 1 : before.back().first + 1;
    std::string aside;
    bool moved = false;
    // Another copy appearing under the chosen number (a second game) only moves the number on.
    for (int attempt = 0; attempt < 100 && !moved; ++attempt, ++number) {
        aside = path + kKeptAsideInfix + std::to_string(number);
        moved = renameWithoutReplacing(path, aside);
        // Only a taken name is worth another try. For other errors errno is left as the rename set
        // it, for the caller to read.
        if (!moved && errno != EEXIST) return std::string();
    }
    if (!moved) return std::string();
    std::vector<std::pair<unsigned long long, std::string>> copies = numberedCopies(path);
    // Written as a sum because `copies.size() - keep` would wrap around with fewer copies than
    // `keep`. With 7 copies and a keep of 5, indexes 0 and 1 go, the two oldest; with 3 copies
    // none do.
    for (size_t i = 0; i + keep < copies.size(); ++i) {
        std::error_code ignored;
        // A copy may be a folder, hence remove_all. A failed removal is ignored, since the move
        // has already succeeded, and a later call will find the copy again.
        std::filesystem::remove_all(copies[i].second, ignored);
    }
    return aside;
}

std::vector<std::string> FileUtils::keptAsideCopies(const std::string& path) {
    std::vector<std::string> paths;
    for (auto& copy : numberedCopies(path)) paths.push_back(std::move(copy.second));
    return paths;
}

size_t FileUtils::removeAbandonedTemporaryFiles(const std::string& directory) {
    const std::string folder = withTrailingSlash(directory);
    size_t removed = 0;
    for (const std::string& name : namesIn(folder)) {
        // ".NAME.tmp-XXXXXX", as writeFileAtomically names them; nothing else is touched.
        const size_t infix = name.rfind(kTemporaryInfix);
        // The last infix is used because NAME may contain the same text. An infix position of at
        // least 2 leaves room for the dot and one character of NAME.
        if (name.size() < 2 || name[0] != '.' || infix == std::string::npos || infix < 2) continue;
        // Exactly six characters must follow the infix: ".save.tmp-a1B2c3" has 16 characters, the
        // infix starts at 5 and is 5 long, and 16 - 5 - 5 = 6.
        if (name.size() - infix - std::strlen(kTemporaryInfix) != kTemporaryRandomLength) continue;
        struct stat info;
        const std::string path = folder + name;
        // lstat looks at the entry itself, so a link or folder with a matching name is left alone.
        if (::lstat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) continue;
        if (::unlink(path.c_str()) == 0) ++removed;
    }
    return removed;
}

bool FileUtils::createDirectories(const std::string& path) {
    if (path.empty()) return false;
    std::string partial;
    size_t start = 0;
    while (start < path.size()) {
        size_t end = path.find('/', start);
        if (end == std::string::npos) end = path.size();
        partial = path.substr(0, end);
        // Each longer prefix is made in turn: "/a/b" gives "", which is skipped, then "/a", then
        // "/a/b". EEXIST is accepted because the upper folders usually exist already.
        if (!partial.empty() && ::mkdir(partial.c_str(), 0755) != 0 && errno != EEXIST) return false;
        start = end + 1;
    }
    struct stat info;
    // EEXIST is also reported when a plain file has the name, so this last check makes sure that
    // the result is a folder.
    return ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

}  // namespace engine
