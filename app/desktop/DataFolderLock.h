#pragma once

#include <string>

/// Keeps a second game off a data folder that a running game uses: both would save the same
/// player files and the last one to write would win. The lock is an flock on a file in the
/// folder, held until this object goes; the system drops it when the process ends in any way.
class DataFolderLock {
public:
    enum class Result { kLocked, kInUse, kFailed };

    DataFolderLock() = default;
    ~DataFolderLock();
    DataFolderLock(const DataFolderLock&) = delete;
    DataFolderLock& operator=(const DataFolderLock&) = delete;

    /// Takes the lock of `folder` (which must exist) without waiting. kInUse when another process
    /// holds it; kFailed (errno set) when the lock file cannot be opened or locked.
    Result lock(const std::string& folder);

    /// The lock file's name inside the folder.
    static constexpr const char* kLockFileName = ".lock";

private:
    int fd = -1;
};
