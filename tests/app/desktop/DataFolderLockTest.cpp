/*
 * Checks that a data folder can be held by one DataFolderLock at a time, across processes and
 * within one, and that the lock ends with its holder. A forked child plays the second game and
 * hands its result back as an exit status. Further cases put something else where the lock file
 * belongs and look at the result.
 */
#include "app/desktop/DataFolderLock.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>

#include "TestFileSystem.h"

namespace {

/// What a second process gets when it asks for the lock of `folder`.
DataFolderLock::Result lockInAnotherProcess(const std::string& folder) {
    const pid_t child = fork();
    if (child == 0) {
        DataFolderLock lock;
        // _exit skips the exit handlers and stream buffers copied from the test runner, which
        // would otherwise run or be written twice.
        _exit(static_cast<int>(lock.lock(folder)));
    }
    int status = 0;
    // A fork that failed or a child that died by a signal also reads as kFailed, so it can't pass
    // for kLocked or kInUse.
    if (child < 0 || waitpid(child, &status, 0) != child || !WIFEXITED(status)) return DataFolderLock::Result::kFailed;
    return static_cast<DataFolderLock::Result>(WEXITSTATUS(status));
}

}  // namespace

TEST(DataFolderLockTest, OneGameAtATimePerFolder) {
    TempDirectory first;
    TempDirectory second;
    {
        // The inner scope ends this lock before the last check, which needs the folder free again.
        DataFolderLock lock;
        ASSERT_EQ(lock.lock(first.path()), DataFolderLock::Result::kLocked);
        EXPECT_EQ(lockInAnotherProcess(first.path()), DataFolderLock::Result::kInUse);
        EXPECT_EQ(lockInAnotherProcess(first.path() + "/"), DataFolderLock::Result::kInUse);
        EXPECT_EQ(lockInAnotherProcess(second.path()), DataFolderLock::Result::kLocked);
        // Within one process a second lock is a second game too.
        DataFolderLock again;
        EXPECT_EQ(again.lock(first.path()), DataFolderLock::Result::kInUse);
    }
    // Gone with its holder; the file itself may stay.
    EXPECT_EQ(lockInAnotherProcess(first.path()), DataFolderLock::Result::kLocked);
}

TEST(DataFolderLockTest, WhatIsInTheWayOfTheLockFileNeitherHangsNorIsFollowed) {
    TempDirectory folder;
    TempDirectory elsewhere;
    const std::string lockPath = folder.file(DataFolderLock::kLockFileName);
    const struct {
        const char* name;
        bool (*make)(const std::string& lockPath, const std::string& elsewhere);
        DataFolderLock::Result result;
    } cases[] = {
        {"a FIFO", [](const std::string& p, const std::string&) { return ::mkfifo(p.c_str(), 0644) == 0; },
         DataFolderLock::Result::kLocked},
        {"a link",
         [](const std::string& p, const std::string& e) { return ::symlink((e + "/x").c_str(), p.c_str()) == 0; },
         DataFolderLock::Result::kFailed},
        {"a folder", [](const std::string& p, const std::string&) { return ::mkdir(p.c_str(), 0755) == 0; },
         DataFolderLock::Result::kFailed},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.name);
        // Clears the previous row's obstacle. remove_all deletes a link itself and not its target,
        // and accepts a path that doesn't exist.
        std::filesystem::remove_all(lockPath);
        ASSERT_TRUE(row.make(lockPath, elsewhere.path()));
        DataFolderLock lock;
        EXPECT_EQ(lock.lock(folder.path()), row.result);
        // Opening the link for creation would have made x in the other folder.
        EXPECT_FALSE(std::filesystem::exists(elsewhere.file("x")));
    }
    DataFolderLock missing;
    EXPECT_EQ(missing.lock(folder.file("no-such-folder")), DataFolderLock::Result::kFailed);
}
