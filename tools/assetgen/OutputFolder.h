#pragma once

#include <map>
#include <string>

namespace assetgen {

/// The folder the generator writes into. Files are collected first and written at the end, each
/// through a temporary file and a rename, so a failed run never leaves half a sheet behind.
class OutputFolder {
public:
    explicit OutputFolder(std::string path) : path_(std::move(path)) {}

    /// Queues a file; a name must be a bare file name and is queued once.
    void add(const std::string& fileName, std::string bytes);
    /// Writes every queued file; false (with one message on standard error) on the first failure.
    bool commit() const;

    const std::map<std::string, std::string>& files() const { return files_; }

private:
    std::string path_;
    std::map<std::string, std::string> files_;
};

}  // namespace assetgen
