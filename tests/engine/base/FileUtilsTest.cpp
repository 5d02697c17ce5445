/*
 * Exercises file lookup, bounded reading, atomic writing and the set-aside copies of damaged files
 * against a real temporary directory. FileUtils is a single shared object, so the fixture restores
 * its search paths, loader and writable path after each test, and scoped helpers do the same for
 * the environment and the application name. Failures are provoked with real means such as FIFOs,
 * plain files in place of folders, file-size limits and a killed child process. Many tests also
 * count log lines, since a refused operation is expected to report itself exactly once.
 */
#include "engine/base/FileUtils.h"

#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "BaseTestSupport.h"
#include "EngineTest.h"
#include "engine/base/ApplicationName.h"
#include "engine/base/Log.h"

using namespace engine;
using basetest::readFile;
using basetest::TempDir;
using basetest::writeFile;

namespace {

/// Names the application for the test's lifetime and puts the old name back.
class ScopedApplicationName {
public:
    // The old name is copied in the initializer list, which runs before the body sets the new one.
    explicit ScopedApplicationName(const char* name) : old_(getApplicationName()) { setApplicationName(name); }
    ~ScopedApplicationName() { setApplicationName(old_); }

private:
    std::string old_;
};

/// Sets an environment variable for the test's lifetime and puts the old value back.
class ScopedEnv {
public:
    // A null value unsets the variable. Only the pointer to the name is kept, so pass a literal or
    // something else that outlives this object.
    ScopedEnv(const char* name, const char* value) : name_(name) {
        const char* old = std::getenv(name);
        // Unset and empty are different states, so the flag is kept apart from the text; otherwise
        // an unset variable would come back as an empty one.
        hadValue_ = old != nullptr;
        // Copied at once, because setenv and unsetenv may invalidate the pointer that getenv
        // returned.
        if (old) old_ = old;
        if (value) {
            setenv(name, value, 1);
        } else {
            unsetenv(name);
        }
    }
    ~ScopedEnv() {
        if (hadValue_) {
            setenv(name_, old_.c_str(), 1);
        } else {
            unsetenv(name_);
        }
    }
    // A copy would restore the variable a second time, possibly after something else had changed
    // it.
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
    const char* name_;
    bool hadValue_ = false;
    std::string old_;
};

// Returns bare names in whatever order the file system lists them, so callers with more than one
// entry have to sort or just count.
std::vector<std::string> entriesOf(const std::string& directory) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(directory)) names.push_back(entry.path().filename());
    return names;
}

class FileUtilsTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        savedSearchPaths_ = files()->getSearchPaths();
    }
    // Undoes the changes to the shared FileUtils before the base fixture is torn down. An empty
    // writable path means "work it out again", so no later test inherits a path into a deleted
    // directory.
    void TearDown() override {
        files()->setSearchPaths(savedSearchPaths_);
        files()->setLoader(nullptr);
        files()->setWritablePath("");
        EngineTest::TearDown();
    }
    static FileUtils* files() { return FileUtils::getInstance(); }

    // GoogleTest builds a new fixture for each test, so every test starts with its own directory.
    TempDir temp;

private:
    std::vector<std::string> savedSearchPaths_;
};

}  // namespace

TEST_F(FileUtilsTest, WritablePathFollowsXdgDataHomeThenHomeAndIsCreated) {
    const std::string xdg = temp.file("xdg/data");
    const std::string home = temp.file("home");
    // HOME points into the temporary directory so that the fallback rows do not create folders in
    // the real home directory.
    ScopedEnv homeVariable("HOME", home.c_str());
    ScopedApplicationName name("Snow Day");
    {
        ScopedEnv xdgVariable("XDG_DATA_HOME", xdg.c_str());
        // Clears the path already worked out; without this the next call would not look at the
        // changed environment.
        files()->setWritablePath("");
        EXPECT_EQ(files()->getWritablePath(), xdg + "/snow-day/");
        EXPECT_TRUE(files()->isDirectoryExist(xdg + "/snow-day"));
    }
    struct Row {
        const char* xdgValue;
    };
    // Unset, empty and relative values all fall back to HOME.
    const Row rows[] = {{nullptr}, {""}, {"relative/data"}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.xdgValue ? row.xdgValue : "(unset)");
        ScopedEnv xdgVariable("XDG_DATA_HOME", row.xdgValue);
        files()->setWritablePath("");
        EXPECT_EQ(files()->getWritablePath(), home + "/.local/share/snow-day/");
        EXPECT_TRUE(files()->isDirectoryExist(home + "/.local/share/snow-day"));
    }
    // The relative value must be ignored altogether, not used to create a folder under the working
    // directory.
    EXPECT_FALSE(std::filesystem::exists("relative/data"));
}

TEST(ApplicationNameTest, TheWritableFolderIsNamedAfterTheApplication) {
    struct Row {
        const char* name;
        const char* folder;
    };
    // Letters become lower case, spaces and slashes become hyphens, and dots, underscores and
    // digits stay. So "../up" turns into the single harmless component "..-up", while ".." and the
    // empty name, which cannot name a folder of their own, become "application".
    const Row rows[] = {
        {"Wintrovale", "wintrovale"}, {"Snow Day 2", "snow-day-2"}, {"a.b_c-D", "a.b_c-d"},
        {"../up", "..-up"},           {"..", "application"},        {"", "application"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        ScopedApplicationName name(row.name);
        EXPECT_EQ(getApplicationName(), row.name);
        EXPECT_EQ(getApplicationFolderName(), row.folder);
    }
}

TEST_F(FileUtilsTest, SetWritablePathAddsTheSlashAndCreatesTheFolderOnFirstUse) {
    const std::string directory = temp.file("a/b/c");
    files()->setWritablePath(directory);
    // Setting the path touches nothing on disk; the folder appears with the first
    // getWritablePath().
    EXPECT_FALSE(files()->isDirectoryExist(directory));
    EXPECT_EQ(files()->getWritablePath(), directory + "/");
    EXPECT_TRUE(files()->isDirectoryExist(directory));
}

TEST_F(FileUtilsTest, AWritablePathThatCannotBeCreatedIsLoggedOnce) {
    // A plain file where a parent folder is needed makes creation fail for every user, root
    // included.
    writeFile(temp.file("plain-file"), "");
    files()->setWritablePath(temp.file("plain-file/data"));
    LogCapture capture;
    // The path is still returned although the folder could not be made, so a caller learns of the
    // failure only when it writes. The second call gives the same answer without a second log
    // line.
    EXPECT_EQ(files()->getWritablePath(), temp.file("plain-file/data/"));
    EXPECT_EQ(files()->getWritablePath(), temp.file("plain-file/data/"));
    EXPECT_EQ(capture.lineCount(), 1);
    EXPECT_TRUE(capture.contains("cannot create the writable directory"));
}

TEST_F(FileUtilsTest, ResourcesAreFoundInTheFirstSearchPathThatHasThem) {
    const std::string first = temp.file("first");
    const std::string second = temp.file("second");
    std::filesystem::create_directories(first + "/sub");
    std::filesystem::create_directories(second);
    writeFile(first + "/both.txt", "from first");
    writeFile(second + "/both.txt", "from second");
    writeFile(second + "/only-second.txt", "second only");
    writeFile(first + "/sub/nested.txt", "nested");
    // The empty entry is dropped and each path ends up with exactly one slash, whether or not it
    // was given with one.
    files()->setSearchPaths({first, "", second + "/"});
    EXPECT_EQ(files()->getSearchPaths(), (std::vector<std::string>{first + "/", second + "/"}));

    struct Row {
        std::string name;
        std::string fullPath;
    };
    const Row rows[] = {
        {"both.txt", first + "/both.txt"},
        {"only-second.txt", second + "/only-second.txt"},
        {"sub/nested.txt", first + "/sub/nested.txt"},
        {"missing.txt", ""},
        {"sub", ""},  // a folder is not a file
        {"", ""},
        {second + "/both.txt", second + "/both.txt"},  // absolute and present
        {second + "/none.txt", ""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(files()->fullPathForFilename(row.name), row.fullPath);
    }

    std::string bytes;
    ASSERT_TRUE(files()->getFileData("both.txt", bytes));
    EXPECT_EQ(bytes, "from first");
    // An absolute name goes straight to its file, although the first search path has a both.txt
    // too.
    ASSERT_TRUE(files()->getFileData(second + "/both.txt", bytes));
    EXPECT_EQ(bytes, "from second");
    EXPECT_FALSE(files()->getFileData("missing.txt", bytes));
    // A failed read empties the buffer, so the bytes of the previous read cannot be taken for the
    // result.
    EXPECT_TRUE(bytes.empty());

    // A new path goes to the end and so has the lowest priority. The folder does not have to
    // exist.
    files()->addSearchPath(temp.file("third"));
    EXPECT_EQ(files()->getSearchPaths().back(), temp.file("third") + "/");
}

TEST_F(FileUtilsTest, SafeRelativeNameTable) {
    struct Row {
        std::string name;
        bool safe;
    };
    // Only a component that is exactly two dots is refused, with either kind of slash as
    // separator; "..a", "a.." and "..." are ordinary names. Absolute and empty names and names
    // with a NUL are refused too. The NUL row passes its length because a plain literal would end
    // at "a".
    const Row rows[] = {
        {"a.png", true},   {"sub/a.png", true},    {"./a", true}, {"..a", true},       {"a..", true},
        {"a/.../b", true}, {"a//b", true},         {"..", false}, {"../a", false},     {"a/../b", false},
        {"a/..", false},   {"/etc/passwd", false}, {"", false},   {"a\\..\\b", false}, {std::string("a\0b", 3), false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(FileUtils::isSafeRelativeName(row.name), row.safe);
    }
}

TEST_F(FileUtilsTest, NamesThatWouldLeaveTheSearchPathsAreNotResolved) {
    const std::string resources = temp.file("resources");
    std::filesystem::create_directories(resources);
    // The file really exists one level above the search path, so a plain join of folder and name
    // would find it.
    writeFile(temp.file("secret.txt"), "outside");
    files()->setSearchPaths({resources});
    LogCapture capture;
    EXPECT_EQ(files()->fullPathForFilename("../secret.txt"), "");
    std::string bytes;
    EXPECT_FALSE(files()->getFileData("../secret.txt", bytes));
    EXPECT_TRUE(bytes.empty());
    // One line from each of the two calls: the refusal is logged every time.
    EXPECT_EQ(capture.lineCount(), 2);
    EXPECT_TRUE(capture.contains("refusing resource name"));
}

TEST_F(FileUtilsTest, FilesOverTheBoundAreRefusedWithALogLine) {
    const std::string path = temp.file("data.bin");
    // One byte over the first bound and exactly at the second, which shows that the bound is
    // inclusive.
    writeFile(path, std::string(101, 'x'));
    // Old content in the buffer shows that a refusal clears it.
    std::string bytes = "stale";
    {
        LogCapture capture;
        EXPECT_FALSE(files()->getFileData(path, bytes, 100));
        EXPECT_TRUE(bytes.empty());
        EXPECT_EQ(capture.lineCount(), 1);
        EXPECT_TRUE(capture.contains("larger than 100 bytes"));
    }
    EXPECT_TRUE(files()->getFileData(path, bytes, 101));
    EXPECT_EQ(bytes.size(), 101u);

    writeFile(temp.file("empty"), "");
    // A bound of 0 still admits an empty file, so success with no bytes has to be told from
    // failure by the return value.
    EXPECT_TRUE(files()->getFileData(temp.file("empty"), bytes, 0));
    EXPECT_TRUE(bytes.empty());
    EXPECT_FALSE(files()->getFileData(temp.path(), bytes));  // a folder
}

TEST_F(FileUtilsTest, OnlyRegularFilesAreReadAndNothingElseMakesTheReadWait) {
    writeFile(temp.file("plain"), "plain bytes");
    std::filesystem::create_directory(temp.file("folder"));
    ASSERT_EQ(::mkfifo(temp.file("fifo").c_str(), 0644), 0);
    // Links are followed and judged by their target, so one link is readable and the other is not.
    std::filesystem::create_symlink(temp.file("fifo"), temp.file("link-to-fifo"));
    std::filesystem::create_symlink(temp.file("plain"), temp.file("link-to-plain"));
    const struct {
        const char* name;
        std::string path;
        FileUtils::ReadResult result;
    } cases[] = {
        {"a regular file", temp.file("plain"), FileUtils::ReadResult::kOk},
        {"a link to one", temp.file("link-to-plain"), FileUtils::ReadResult::kOk},
        // Opening a FIFO for reading the usual way waits for a writer that never comes.
        {"a FIFO", temp.file("fifo"), FileUtils::ReadResult::kUnreadable},
        {"a link to a FIFO", temp.file("link-to-fifo"), FileUtils::ReadResult::kUnreadable},
        {"a folder", temp.file("folder"), FileUtils::ReadResult::kUnreadable},
        {"a character device", "/dev/zero", FileUtils::ReadResult::kUnreadable},
        {"nothing", temp.file("missing"), FileUtils::ReadResult::kMissing},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.name);
        std::string bytes = "stale";
        // A new capture for each row, so that the count below covers just this read.
        LogCapture capture;
        EXPECT_EQ(files()->readFileData(row.path, bytes), row.result);
        EXPECT_EQ(bytes, row.result == FileUtils::ReadResult::kOk ? "plain bytes" : "");
        // Every failure but a missing file has its one line.
        EXPECT_EQ(capture.lineCount(), row.result == FileUtils::ReadResult::kUnreadable ? 1 : 0) << capture.text();
    }
    // As a resource name a FIFO is not found at all.
    files()->setSearchPaths({temp.path()});
    std::string bytes;
    // The search passes over anything but regular files, so the same FIFO that is unreadable by
    // its full path is merely missing by name.
    EXPECT_EQ(files()->readFileData("fifo", bytes), FileUtils::ReadResult::kMissing);
}

TEST_F(FileUtilsTest, KeptAsideCopiesNeverReplaceEachOtherAndTheOldestGoFirst) {
    const std::string path = temp.file("options.plist");
    std::vector<std::string> made;
    for (int i = 1; i <= 7; ++i) {
        const std::string bytes = "damaged " + std::to_string(i);
        writeFile(path, bytes);
        // The second argument is how many copies may remain. The sixth call drops copy 1 and the
        // seventh drops copy 2, which leaves 3 to 7.
        const std::string aside = FileUtils::keepAside(path, 5);
        ASSERT_EQ(aside, path + ".unreadable-" + std::to_string(i));
        // The file is moved, not copied, so the original path is free for a new one.
        EXPECT_FALSE(FileUtils::isAnythingAt(path));
        made.push_back(aside);
    }
    const std::vector<std::string> kept = FileUtils::keptAsideCopies(path);
    // Copies are listed oldest first; skipping the first two of the seven names leaves 3 to 7.
    ASSERT_EQ(kept, std::vector<std::string>(made.begin() + 2, made.end()));
    for (size_t i = 0; i < kept.size(); ++i) EXPECT_EQ(readFile(kept[i]), "damaged " + std::to_string(i + 3));

    // Numbers go on from the highest, past gaps, and ten sorts after nine; other files are not copies.
    writeFile(path + ".unreadable-9", "nine");
    // The leading zero and the missing number keep these two out of the count, so they neither
    // affect the next number nor get deleted.
    writeFile(path + ".unreadable-09", "not a copy");
    writeFile(path + ".unreadable", "an older game's copy");
    writeFile(path, "damaged 10");
    // Copies 3 to 7 and 9 exist, so the next number is 10, not the free 8. That makes seven
    // copies, and the limit of five removes 3 and 4.
    EXPECT_EQ(FileUtils::keepAside(path, 5), path + ".unreadable-10");
    EXPECT_EQ(FileUtils::keptAsideCopies(path),
              (std::vector<std::string>{path + ".unreadable-5", path + ".unreadable-6", path + ".unreadable-7",
                                        path + ".unreadable-9", path + ".unreadable-10"}));
    EXPECT_EQ(readFile(path + ".unreadable-09"), "not a copy");
    EXPECT_EQ(readFile(path + ".unreadable"), "an older game's copy");
}

TEST_F(FileUtilsTest, KeepingAsideWhatIsNotThereMovesNothing) {
    const std::string path = temp.file("progress.plist");
    // Cleared first so that ENOENT can only come from this call; errno is how a caller tells
    // "nothing there" from a failed move.
    errno = 0;
    EXPECT_EQ(FileUtils::keepAside(path), "");
    EXPECT_EQ(errno, ENOENT);
    EXPECT_TRUE(entriesOf(temp.path()).empty());
    // Anything at all is moved, not only regular files.
    ASSERT_EQ(::mkfifo(path.c_str(), 0644), 0);
    EXPECT_EQ(FileUtils::keepAside(path), path + ".unreadable-1");
    EXPECT_EQ(entriesOf(temp.path()), std::vector<std::string>{"progress.plist.unreadable-1"});
}

TEST_F(FileUtilsTest, TheTemporaryFileOfAKilledSaveIsFoundAndRemoved) {
    const std::string path = temp.file("race.dat");
    writeFile(path, "the old race");
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // Killed part-way through the write, as by a power cut or a kill -9, before any rename.
        rlimit noCore{0, 0};
        // The signal's default action would dump core, and a core file is unwanted here.
        setrlimit(RLIMIT_CORE, &noCore);
        rlimit limited{4096, 4096};
        // A write that would go beyond 4096 bytes now raises SIGXFSZ, whose default action kills
        // the child. The 100000 bytes below therefore cannot be finished, and no cleanup code gets
        // to run.
        setrlimit(RLIMIT_FSIZE, &limited);
        std::signal(SIGXFSZ, SIG_DFL);
        FileUtils::writeFileAtomically(path, std::string(100000, 'n'));
        // Reached only if the write did not kill the child, and then the signal check in the
        // parent fails. _exit skips destructors and exit handlers that belong to the parent, such
        // as the removal of the temporary directory.
        _exit(0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGXFSZ) << status;
    ASSERT_EQ(entriesOf(temp.path()).size(), 2u) << "the save left its temporary file";

    // Each decoy misses one trait of a real temporary file: this one has no leading dot, the next
    // has five characters after the hyphen instead of six, and the third is a folder. Only the
    // child's leftover may be removed.
    writeFile(temp.file("notes.tmp-abcdef"), "not a temporary file of ours");
    writeFile(temp.file(".race.dat.tmp-abcde"), "too short a random part");
    std::filesystem::create_directory(temp.file(".folder.tmp-abcdef"));
    EXPECT_EQ(FileUtils::removeAbandonedTemporaryFiles(temp.path()), 1u);
    std::vector<std::string> left = entriesOf(temp.path());
    std::sort(left.begin(), left.end());
    EXPECT_EQ(left,
              (std::vector<std::string>{".folder.tmp-abcdef", ".race.dat.tmp-abcde", "notes.tmp-abcdef", "race.dat"}));
    EXPECT_EQ(readFile(path), "the old race");
}

TEST_F(FileUtilsTest, ALoaderReplacesTheFileSystem) {
    std::vector<std::string> asked;
    // These folders need not exist: with a loader set, the paths are only strings that it is asked
    // about.
    files()->setSearchPaths({"/pack/a", "/pack/b"});
    // The loader holds a reference to the local list, so it is taken out again before the test
    // ends.
    files()->setLoader([&](const std::string& fullPath, std::string& bytes) {
        asked.push_back(fullPath);
        if (fullPath == "/pack/b/frames.plist") {
            bytes = "packed";
            return true;
        }
        if (fullPath == "/pack/a/big") {
            bytes.assign(50, 'b');
            return true;
        }
        return false;
    });
    std::string bytes;
    ASSERT_TRUE(files()->getFileData("frames.plist", bytes));
    EXPECT_EQ(bytes, "packed");
    // The loader is asked in search order until it says yes; the refusal for the first path is not
    // an error.
    EXPECT_EQ(asked, (std::vector<std::string>{"/pack/a/frames.plist", "/pack/b/frames.plist"}));

    asked.clear();
    EXPECT_FALSE(files()->getFileData("/elsewhere/x", bytes));
    // An absolute name is passed on unchanged and just once, without the search paths.
    EXPECT_EQ(asked, (std::vector<std::string>{"/elsewhere/x"}));

    asked.clear();
    EXPECT_FALSE(files()->getFileData("../frames.plist", bytes));
    // Names are checked before the loader is asked, so a loader does not get to see one that
    // climbs out.
    EXPECT_TRUE(asked.empty());

    {
        LogCapture capture;
        // The size bound also holds for bytes from a loader: it supplies 50 and 49 are allowed.
        EXPECT_FALSE(files()->getFileData("big", bytes, 49));
        EXPECT_TRUE(capture.contains("larger than 49 bytes"));
    }

    writeFile(temp.file("disk.txt"), "disk");
    files()->setLoader(nullptr);
    ASSERT_TRUE(files()->getFileData(temp.file("disk.txt"), bytes));
    EXPECT_EQ(bytes, "disk");
}

TEST_F(FileUtilsTest, AtomicWriteReplacesTheWholeFileAndLeavesNoTemporaryFile) {
    const std::string path = temp.file("progress.plist");
    ASSERT_TRUE(FileUtils::writeFileAtomically(path, "first version"));
    EXPECT_EQ(readFile(path), "first version");
    // Going from short to long to empty shows that the content is replaced as a whole; an
    // overwrite in place without truncation would leave a tail of the longer version.
    const std::string bigger(200000, 'z');
    ASSERT_TRUE(FileUtils::writeFileAtomically(path, bigger));
    EXPECT_EQ(readFile(path), bigger);
    ASSERT_TRUE(FileUtils::writeFileAtomically(path, ""));
    EXPECT_EQ(readFile(path), "");
    EXPECT_EQ(entriesOf(temp.path()), (std::vector<std::string>{"progress.plist"}));
    struct stat info;
    ASSERT_EQ(stat(path.c_str(), &info), 0);
    // Temporary files are commonly created readable by their owner only, so the final permissions
    // are checked separately.
    EXPECT_EQ(info.st_mode & 0777, 0644u);
}

TEST_F(FileUtilsTest, AtomicWriteFailuresReturnFalseAndKeepWhatWasThere) {
    writeFile(temp.file("plain-file"), "a file, not a folder");
    // The inner folder makes the target non-empty, so even an attempt to remove it first and then
    // write would fail.
    std::filesystem::create_directories(temp.file("a-folder/inside"));
    struct Row {
        const char* what;
        std::string path;
    };
    const Row rows[] = {
        {"missing folder", temp.file("no-such-folder/options.plist")},
        {"parent is a file", temp.file("plain-file/options.plist")},
        {"target is a folder", temp.file("a-folder")},
        {"no file name", temp.path() + "/"},
        {"unwritable file system", "/proc/wintrovale-options.plist"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        LogCapture capture;
        EXPECT_FALSE(FileUtils::writeFileAtomically(row.path, "new bytes"));
        // Each failure is reported once, whichever step it stopped at.
        EXPECT_EQ(capture.lineCount(), 1);
    }
    EXPECT_EQ(readFile(temp.file("plain-file")), "a file, not a folder");
    EXPECT_TRUE(std::filesystem::is_directory(temp.file("a-folder/inside")));
    auto entries = entriesOf(temp.path());
    std::sort(entries.begin(), entries.end());
    // No row may leave a temporary file behind, not even the one whose target turns out to be a
    // folder.
    EXPECT_EQ(entries, (std::vector<std::string>{"a-folder", "plain-file"}));
}

TEST_F(FileUtilsTest, AtomicWriteIntoAReadOnlyFolderFails) {
    if (geteuid() == 0) GTEST_SKIP() << "root writes into read-only folders; the /proc row covers this as root";
    const std::string folder = temp.file("locked");
    std::filesystem::create_directories(folder);
    writeFile(folder + "/options.plist", "old");
    // Without write permission on the folder no temporary file can be created in it, and nothing
    // can be renamed there.
    ASSERT_EQ(chmod(folder.c_str(), 0555), 0);
    EXPECT_FALSE(FileUtils::writeFileAtomically(folder + "/options.plist", "new"));
    // Permissions come back before the checks, so that the temporary directory can be deleted
    // afterwards.
    chmod(folder.c_str(), 0755);
    EXPECT_EQ(readFile(folder + "/options.plist"), "old");
}

TEST_F(FileUtilsTest, AFullDiskLeavesTheOldFileUntouched) {
    const std::string path = temp.file("race.dat");
    writeFile(path, "the old race");
    // A file-size limit makes write() fail part-way exactly as a full disk does.
    rlimit saved;
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    // With SIGXFSZ ignored, write() returns an error instead of killing the process, so the error
    // path of the save runs here, unlike in the test with the killed child.
    const auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit limited = saved;
    // Only the soft limit is lowered; a process without privileges could not raise the hard limit
    // again.
    limited.rlim_cur = 4096;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limited), 0);
    // Kept outside the block so that the result is checked only after the limit is lifted. The
    // limit holds for the whole process, so a test report going to a file could hit it too.
    bool written;
    {
        LogCapture capture;
        written = FileUtils::writeFileAtomically(path, std::string(100000, 'n'));
        EXPECT_EQ(capture.lineCount(), 1);
    }
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, previousHandler);
    EXPECT_FALSE(written);
    EXPECT_EQ(readFile(path), "the old race");
    // A save that fails but lives on has to remove its own temporary file.
    EXPECT_EQ(entriesOf(temp.path()), (std::vector<std::string>{"race.dat"}));
}

TEST_F(FileUtilsTest, CreateDirectoriesMakesEveryLevel) {
    EXPECT_TRUE(FileUtils::createDirectories(temp.file("x/y/z")));
    EXPECT_TRUE(files()->isDirectoryExist(temp.file("x/y/z")));
    // An existing folder counts as success, and the trailing slash does not add an empty level.
    EXPECT_TRUE(FileUtils::createDirectories(temp.file("x/y/z/")));  // already there
    writeFile(temp.file("file"), "");
    EXPECT_FALSE(FileUtils::createDirectories(temp.file("file/sub")));
    EXPECT_FALSE(FileUtils::createDirectories(""));
}
