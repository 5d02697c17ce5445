/*
 * Captures log output to check that a call yields one line whether its text ends in a newline or
 * contains one, and that a finished inner capture hands logging back to the outer one.
 */
#include "engine/base/Log.h"

#include <gtest/gtest.h>

using namespace engine;

TEST(LogTest, EveryCallIsOneLineWhateverItsNewlines) {
    LogCapture capture;
    log("Failed to parse %s!!!\n", "the magnitude");
    logLine("two\nparts");
    EXPECT_EQ(capture.lineCount(), 2);
    EXPECT_EQ(capture.text(), "Failed to parse the magnitude!!!\ntwo parts\n");
}

TEST(LogTest, CaptureRestoresThePreviousSink) {
    LogCapture outer;
    {
        LogCapture inner;
        log("inner");
        EXPECT_TRUE(inner.contains("inner"));
    }
    log("outer");
    EXPECT_FALSE(outer.contains("inner"));
    EXPECT_TRUE(outer.contains("outer"));
}
