#pragma once

#include <cstdlib>
#include <filesystem>
#include <string>

/// A fresh directory under the system's temporary folder, removed with everything in it at the end.
class TempDirectoryForGame {
public:
    TempDirectoryForGame() {
        std::string pattern = (std::filesystem::temp_directory_path() / "wintrovale-services-XXXXXX").string();
        if (mkdtemp(pattern.data())) path_ = pattern;
    }
    ~TempDirectoryForGame() {
        std::error_code ignored;
        if (!path_.empty()) std::filesystem::remove_all(path_, ignored);
    }
    TempDirectoryForGame(const TempDirectoryForGame&) = delete;
    TempDirectoryForGame& operator=(const TempDirectoryForGame&) = delete;

    const std::string& path() const { return path_; }

private:
    std::string path_;
};
