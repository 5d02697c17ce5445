// Game code writes the player's files (options, preferences) to the writable folder whenever it
// first needs them, also in tests that never set one. This whole test program therefore gets a
// data home of its own, so that a test run never touches the files of a player on this machine.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

class TestDataHome : public ::testing::Environment {
public:
    TestDataHome() {
        std::string pattern = (std::filesystem::temp_directory_path() / "wintrovale-game-tests-XXXXXX").string();
        if (mkdtemp(pattern.data())) {
            path_ = pattern;
            setenv("XDG_DATA_HOME", path_.c_str(), 1);
        }
    }
    void TearDown() override {
        std::error_code ignored;
        if (!path_.empty()) std::filesystem::remove_all(path_, ignored);
    }

private:
    std::string path_;
};

// Registered before any test runs; gtest owns and deletes it.
::testing::Environment* const dataHome = ::testing::AddGlobalTestEnvironment(new TestDataHome);

}  // namespace
