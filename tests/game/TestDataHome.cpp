// Game code writes the player's files (options, preferences) to the writable folder whenever it
// first needs them, also in tests that never set one. This whole test program therefore gets a
// data home of its own, so that a test run never touches the files of a player on this machine.
#include <gtest/gtest.h>

#include <cstdlib>

#include "TestFileSystem.h"

namespace {

class TestDataHome : public ::testing::Environment {
public:
    TestDataHome() {
        if (!home.path().empty()) setenv("XDG_DATA_HOME", home.path().c_str(), 1);
    }

private:
    TempDirectory home;
};

// Registered before any test runs; gtest owns and deletes it.
::testing::Environment* const dataHome = ::testing::AddGlobalTestEnvironment(new TestDataHome);

}  // namespace
