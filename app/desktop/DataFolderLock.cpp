#include "app/desktop/DataFolderLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>

DataFolderLock::~DataFolderLock() {
    if (fd >= 0) ::close(fd);
}

DataFolderLock::Result DataFolderLock::lock(const std::string& folder) {
    if (fd >= 0) return Result::kLocked;
    const std::string path =
        folder.empty() || folder.back() == '/' ? folder + kLockFileName : folder + "/" + kLockFileName;
    // O_NOFOLLOW and O_NONBLOCK: a link or a FIFO put under the lock's name neither leads the
    // game elsewhere nor stops it.
    const int opened = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK, 0644);
    if (opened < 0) return Result::kFailed;
    if (::flock(opened, LOCK_EX | LOCK_NB) != 0) {
        const int lockError = errno;
        ::close(opened);
        errno = lockError;
        return lockError == EWOULDBLOCK ? Result::kInUse : Result::kFailed;
    }
    fd = opened;
    return Result::kLocked;
}
