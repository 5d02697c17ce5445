#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "TestFileSystem.h"

namespace engine {
class Dictionary;
class Ref;
}  // namespace engine

/// A fresh writable folder and resource folder per test, both under a temporary directory that is
/// removed afterwards. The engine's writable path and search paths point at them while it lives.
class TestFiles {
public:
    TestFiles();
    ~TestFiles();
    TestFiles(const TestFiles&) = delete;
    TestFiles& operator=(const TestFiles&) = delete;

    const std::string& root() const { return root_; }
    /// Ends in '/'.
    const std::string& writable() const { return writable_; }
    /// Ends in '/'.
    const std::string& resources() const { return resources_; }

    /// Points the writable path at a new folder (returned, ending in '/') so deep that a file
    /// `name` and the atomic write's temporary file beside it fit in a path, but no copy kept
    /// aside under a longer name does: keeping a copy then fails, for root too.
    std::string useWritableFolderWhereNothingCanBeKeptAside(const std::string& name);
    /// A FIFO at `path`: opening it for reading the usual way would wait for a writer forever.
    static bool makeFifo(const std::string& path);

    static bool writeFile(const std::string& path, const std::string& bytes);
    static bool readFile(const std::string& path, std::string& bytes);
    static bool exists(const std::string& path);
    /// The names in a folder, sorted ("." and ".." left out).
    static std::vector<std::string> listFolder(const std::string& path);

private:
    TempDirectory directory_;
    std::string root_;
    std::string writable_;
    std::string resources_;
};

/// The result of a program run with a fixed argument list (no shell).
struct ProgramRun {
    int exitStatus = -1;
    std::string out;
    std::string err;
};

/// Runs `arguments[0]` with `arguments`, standard output and error captured through files in
/// `scratchFolder`.
ProgramRun runProgram(const std::vector<std::string>& arguments, const std::string& scratchFolder);

/// The dictionary's content as compact text, so whole results compare in one check: strings in
/// quotes, {key=value;...} and [value,...].
std::string describe(const engine::Ref* object);

/// The options a first run writes, as the game stores them (text values), autoreleased.
engine::Dictionary* firstRunOptions();

/// The default scrambling key from the game's resources, set in CorvaneCrypto.
void useDefaultPreferencesKey();
