/*
 * Checks how parseDesktopOptions turns a command line into a DesktopOptions, or refuses it with a
 * message. The tests pass their words through one helper that builds the argument list, then read
 * the mode and values, or the error. They cover single values, the autopilot in four modes, and
 * words or combinations that must be turned down.
 */
#include "app/desktop/DesktopOptions.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// The words are taken by value because the program name is put in front, where argv[0] belongs;
// the parser gets the count with it. For --headless alone that count is 2.
bool parse(std::vector<const char*> words, DesktopOptions& options, std::string& error) {
    words.insert(words.begin(), "wintrovale");
    return parseDesktopOptions(static_cast<int>(words.size()), words.data(), options, error);
}

}  // namespace

TEST(DesktopOptionsTest, ModesAndValues) {
    DesktopOptions options;
    std::string error;
    ASSERT_TRUE(parse({"--headless", "--track", "1_4", "--frames", "600", "--input", "in.txt", "--trace", "/tmp/t.csv"},
                      options, error))
        << error;
    EXPECT_EQ(options.mode, DesktopOptions::Mode::Headless);
    // The track word is the terrain, an underscore and the track, so 1_4 must split into 1 and 4.
    EXPECT_EQ(options.terrain, 1u);
    EXPECT_EQ(options.track, 4u);
    EXPECT_EQ(options.frames, 600u);
    // Relative paths are the user's, against the working folder; absolute ones stay.
    ASSERT_FALSE(options.inputFile.empty());
    EXPECT_EQ(options.inputFile.front(), '/');
    // The working folder differs between machines, so just the leading slash and the last seven
    // characters are compared.
    EXPECT_EQ(options.inputFile.substr(options.inputFile.size() - 7), "/in.txt");
    EXPECT_EQ(options.traceFile, "/tmp/t.csv");

    DesktopOptions window;
    ASSERT_TRUE(parse({"--scale", "2", "--window", "800x480", "--fullscreen"}, window, error)) << error;
    EXPECT_EQ(window.mode, DesktopOptions::Mode::Window);
    EXPECT_EQ(window.scale, 2.0f);
    EXPECT_EQ(window.windowSize, engine::Size(800, 480));
    // Terrain 0 is also what --track 0_0 would give, so this flag is what tells a default from a
    // choice.
    EXPECT_FALSE(window.trackGiven);
    EXPECT_EQ(window.terrain, 0u) << "the first track unless told otherwise";
}

TEST(DesktopOptionsTest, TheAutopilotRidesInEveryMode) {
    const struct {
        std::vector<const char*> words;
        DesktopOptions::Mode mode;
    } rows[] = {
        {{"--autopilot"}, DesktopOptions::Mode::Window},
        {{"--headless", "--track", "0_0", "--autopilot"}, DesktopOptions::Mode::Headless},
        {{"--autopilot", "--screenshot", "x.png", "--frames", "300"}, DesktopOptions::Mode::Screenshot},
        {{"--benchmark", "--track", "0_0", "--autopilot"}, DesktopOptions::Mode::Benchmark},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.words.front());
        DesktopOptions options;
        std::string error;
        ASSERT_TRUE(parse(row.words, options, error)) << error;
        EXPECT_EQ(options.mode, row.mode);
        EXPECT_TRUE(options.autopilot);
        EXPECT_TRUE(options.inputFile.empty());
    }
    DesktopOptions plain;
    std::string error;
    ASSERT_TRUE(parse({"--headless"}, plain, error)) << error;
    EXPECT_FALSE(plain.autopilot);
    // The same words without --input are accepted above, so the refusal comes from the pair, and
    // the message has to name the option.
    ASSERT_FALSE(parse({"--headless", "--autopilot", "--input", "in.txt"}, plain, error));
    EXPECT_NE(error.find("--autopilot"), std::string::npos) << error;
}

TEST(DesktopOptionsTest, RefusesWhatItCannotRead) {
    // Some rows hold a good word in the wrong company: --screenshot lacks the --frames it has in
    // the accepted row above, and --input stands without --headless. The last two rows put
    // --autopilot before and after --input, so the order must not matter.
    const std::vector<std::vector<const char*>> cases = {
        {"--track", "14"},
        {"--track", "a_b"},
        {"--track"},
        {"--scale", "3"},
        {"--window", "10x10"},
        {"--window", "wide"},
        {"--frames", "0"},
        {"--frames", "-5"},
        {"--screenshot", "x.png"},
        {"--headless", "--benchmark"},
        {"--input", "in.txt"},
        {"--bogus"},
        {"--headless", "--fullscreen"},
        // Not the default folder: that holds the player's own files.
        {"--data-dir", ""},
        {"--headless", "--data-dir", ""},
        // The autopilot and an input script would both play the player.
        {"--headless", "--autopilot", "--input", "in.txt"},
        {"--benchmark", "--input", "in.txt", "--autopilot"},
    };
    for (const auto& words : cases) {
        std::string trace;
        for (const char* w : words) trace += std::string(w) + " ";
        SCOPED_TRACE(trace);
        // Fresh options and a fresh error for each row keep an earlier message from satisfying the
        // check below.
        DesktopOptions options;
        std::string error;
        EXPECT_FALSE(parse(words, options, error));
        EXPECT_FALSE(error.empty());
    }
}
