#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace host {

/// Moves a file the game cannot take in out of the way before it is replaced, under a numbered name
/// beside it ("NAME.kept-1", "NAME.kept-2", ...). A copy never replaces an earlier one; only the
/// newest kMaxKept are kept, the oldest going first.
class KeptFileCopies {
public:
    /// Renames `path` to the next numbered name; returns that name, or empty when the file could not
    /// be moved (it is then left where it was).
    static std::string keepAside(const std::string& path);
    /// The kept copies of `path` that exist, oldest first.
    static std::vector<std::string> list(const std::string& path);

    static constexpr size_t kMaxKept = 5;
    static constexpr const char* kSuffix = ".kept-";
};

}  // namespace host
