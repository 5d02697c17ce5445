/*
 * Collects generated files in memory under bare names, then writes them out in name order.
 * commit() makes the folder, writes each file under a temporary name and renames it into place; it
 * stops at the first failure, leaving files already renamed where they are.
 */
#include "OutputFolder.h"

#include <cassert>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <system_error>

#include "AssetSpecs.h"

namespace assetgen {

std::string hdName(const std::string& fileName) {
    const size_t dot = fileName.rfind('.');
    assert(dot != std::string::npos && "hdName: give a file name with an extension");
    // The last dot splits the name: "a.b.png" becomes "a.b-hd.png".
    return fileName.substr(0, dot) + "-hd" + fileName.substr(dot);
}

void OutputFolder::add(const std::string& fileName, std::string bytes) {
    assert(fileName.find('/') == std::string::npos && fileName.find("..") == std::string::npos &&
           "OutputFolder: file names are bare names inside the output folder");
    // emplace() keeps the first file's bytes when the name is already taken.
    const bool inserted = files_.emplace(fileName, std::move(bytes)).second;
    assert(inserted && "OutputFolder: two assets have the same file name; rename one");
    (void)inserted;
}

bool OutputFolder::commit() const {
    std::error_code error;
    std::filesystem::create_directories(path_, error);
    if (error) {
        std::fprintf(stderr, "assetgen: cannot create %s: %s\n", path_.c_str(), error.message().c_str());
        return false;
    }
    for (const auto& [name, bytes] : files_) {
        const std::filesystem::path target = std::filesystem::path(path_) / name;
        const std::filesystem::path temporary = target.string() + ".tmp";
        {
            std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
            out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
            // One check covers opening, writing and flushing, since a stream that failed earlier
            // stays failed. The enclosing block closes the stream before the rename.
            if (!out.flush()) {
                std::fprintf(stderr, "assetgen: cannot write %s\n", temporary.c_str());
                std::filesystem::remove(temporary, error);
                return false;
            }
        }
        std::filesystem::rename(temporary, target, error);
        if (error) {
            std::fprintf(stderr, "assetgen: cannot rename %s: %s\n", temporary.c_str(), error.message().c_str());
            return false;
        }
    }
    return true;
}

}  // namespace assetgen
