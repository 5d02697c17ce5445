/*
 * Runs the opener with a small recorder program in the browser's place and checks what that
 * program was given. The fixture names the record file in an environment variable, which the
 * started process inherits; the recorder writes its argument count and its last argument there.
 * Refused addresses must return false, log one line and leave no record. The last test takes the
 * same route from the game's contract method through the bridge.
 */
#include "host/desktop/DesktopUrlOpener.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "TestFileSystem.h"
#include "bridge/HostBridge.h"
#include "engine/base/Log.h"
#include "game/contract/HostContract.h"

using host::DesktopUrlOpener;

namespace {

// The recorder's output, once it has written it (at most a few seconds).
std::string waitForRecord(const std::string& path) {
    // 500 rounds of 10 ms give about five seconds before giving up.
    for (int i = 0; i < 500; ++i) {
        // Opened afresh each round, since the file may not exist yet or may be half written. A
        // lone "2\n" already ends in a newline, which is why two newlines are required.
        std::ifstream in(path);
        std::ostringstream text;
        text << in.rdbuf();
        const std::string bytes = text.str();
        // The recorder writes the argument count first and the last argument ends in a newline.
        if (!bytes.empty() && bytes.back() == '\n' && std::count(bytes.begin(), bytes.end(), '\n') >= 2) return bytes;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    // On a timeout the empty string makes the caller's comparison fail instead of hanging the
    // test.
    return std::string();
}

class DesktopUrlOpenerTest : public ::testing::Test {
protected:
    // Set before any opener starts a program, because a child process gets its environment when it
    // starts.
    void SetUp() override { setenv("WINTROVALE_URL_RECORD", dir.file("record").c_str(), 1); }
    void TearDown() override { unsetenv("WINTROVALE_URL_RECORD"); }
    TempDirectory dir;
};

}  // namespace

TEST_F(DesktopUrlOpenerTest, OpensWebAddressesWithExactlyTheProgramAndTheAddress) {
    const char* rows[] = {
        "http://www.qv3trail.example/games-google-play/",
        "HTTPS://example.org",
        "https://example.org/a?b=c&d='e';$(f)*!",  // shell characters reach the opener as they are
        "http://127.0.0.1:8080/x#frag",
    };
    DesktopUrlOpener opener(WINTROVALE_URL_RECORDER);
    for (const char* url : rows) {
        SCOPED_TRACE(url);
        // Without this, waitForRecord() could return the previous row's record before the new one
        // is written.
        std::filesystem::remove(dir.file("record"));
        ASSERT_TRUE(opener.openURL(url));
        EXPECT_EQ(waitForRecord(dir.file("record")), std::string("2\n") + url + "\n");
    }
}

TEST_F(DesktopUrlOpenerTest, RefusesEverythingThatIsNotAWebAddress) {
    // These cover other schemes, a missing host, blanks and line breaks, quotes, backslash,
    // backquote, pipe, bytes outside ASCII and an overlong host. The shell characters in the
    // accepted list above, such as ; and $, are not grounds for refusal.
    const std::string rows[] = {
        "",
        "file:///etc/passwd",
        "javascript:alert(1)",
        "mailto:someone@example.org",
        "ftp://example.org/",
        "--help",
        "http://",
        "http:///path",
        "http://exa mple.org/",
        "http://example.org/\n",
        "http://example.org/\r",
        "http://example.org/\"quoted\"",
        "http://example.org/a\\b",
        "https://example.org/`id`",
        "https://example.org/a|b",
        "http://example.org/\xC3\xA9",
        " http://example.org/",
        "http://" + std::string(3000, 'a') + ".org/",
    };
    DesktopUrlOpener opener(WINTROVALE_URL_RECORDER);
    for (const std::string& url : rows) {
        SCOPED_TRACE(url);
        // A new capture for each row, so the count is that of this one call.
        engine::LogCapture capture;
        EXPECT_FALSE(opener.openURL(url));
        EXPECT_EQ(capture.lineCount(), 1);
    }
    // Gives a recorder started by mistake time to write before its absence is checked.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_FALSE(std::filesystem::exists(dir.file("record")));
}

TEST_F(DesktopUrlOpenerTest, AnOpenerThatCannotStartIsALogLine) {
    // The folder is new and empty, so the program cannot exist; the address itself is valid, which
    // leaves the start as the only thing to fail.
    DesktopUrlOpener opener(dir.file("no-such-opener"));
    engine::LogCapture capture;
    EXPECT_FALSE(opener.openURL("https://example.org/"));
    EXPECT_EQ(capture.lineCount(), 1);
}

TEST_F(DesktopUrlOpenerTest, TheGameReachesItAsGameActivityOpenUrl) {
    auto& bridge = bridge::HostBridge::getInstance();
    // The bridge is one instance for the whole process, so entries left by other tests are cleared
    // first.
    bridge.getNativeBackend().unregisterAll();
    DesktopUrlOpener opener(WINTROVALE_URL_RECORDER);
    opener.registerMethods(bridge.getNativeBackend());
    bridge.callVoid(contract::gameActivity::kOpenURL, {bridge::HostValue::ofString("https://example.org/more")});
    EXPECT_EQ(waitForRecord(dir.file("record")), "2\nhttps://example.org/more\n");
    // Done while the opener still exists, so the shared bridge keeps no entry for a local object.
    DesktopUrlOpener::unregisterMethods(bridge.getNativeBackend());
}
