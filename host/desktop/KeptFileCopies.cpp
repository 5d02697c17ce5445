#include "host/desktop/KeptFileCopies.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <system_error>
#include <utility>

namespace host {
namespace {

// Copy numbers past this are not recognised, so a stray name cannot push the next number to overflow.
constexpr size_t kMaxNumberDigits = 9;

struct Kept {
    unsigned long number;
    std::string path;
};

std::vector<Kept> keptCopies(const std::string& path) {
    std::vector<Kept> found;
    const std::filesystem::path original(path);
    const std::string prefix = original.filename().string() + KeptFileCopies::kSuffix;
    std::filesystem::path folder = original.parent_path();
    if (folder.empty()) folder = ".";
    std::error_code error;
    for (std::filesystem::directory_iterator entry(folder, error), end; !error && entry != end;
         entry.increment(error)) {
        const std::string name = entry->path().filename().string();
        if (name.size() <= prefix.size() || name.compare(0, prefix.size(), prefix) != 0) continue;
        const std::string digits = name.substr(prefix.size());
        if (digits.size() > kMaxNumberDigits || digits.find_first_not_of("0123456789") != std::string::npos) continue;
        found.push_back({std::stoul(digits), entry->path().string()});
    }
    std::sort(found.begin(), found.end(), [](const Kept& a, const Kept& b) { return a.number < b.number; });
    return found;
}

// Renames without ever replacing `to`; false with errno set otherwise.
bool renameWithoutReplacing(const std::string& from, const std::string& to) {
    if (renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return true;
    if (errno != EINVAL && errno != ENOSYS) return false;
    // A file system without the no-replace rename: a hard link fails the same way on a taken name.
    if (::link(from.c_str(), to.c_str()) != 0) return false;
    if (::unlink(from.c_str()) != 0) {
        const int saved = errno;
        ::unlink(to.c_str());
        errno = saved;
        return false;
    }
    return true;
}

}  // namespace

std::string KeptFileCopies::keepAside(const std::string& path) {
    const std::vector<Kept> earlier = keptCopies(path);
    unsigned long number = earlier.empty() ? 1 : earlier.back().number + 1;
    std::string kept;
    // A name taken since the listing (another copy of the game) moves on to the next number.
    for (int attempt = 0; attempt < 100; ++attempt, ++number) {
        const std::string candidate = path + kSuffix + std::to_string(number);
        if (renameWithoutReplacing(path, candidate)) {
            kept = candidate;
            break;
        }
        if (errno != EEXIST) return std::string();
    }
    if (kept.empty()) return std::string();
    std::vector<Kept> all = keptCopies(path);
    for (size_t i = 0; i + kMaxKept < all.size(); ++i) std::remove(all[i].path.c_str());
    return kept;
}

std::vector<std::string> KeptFileCopies::list(const std::string& path) {
    std::vector<std::string> paths;
    for (Kept& copy : keptCopies(path)) paths.push_back(std::move(copy.path));
    return paths;
}

}  // namespace host
