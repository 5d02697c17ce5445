/*
 * Parses short input scripts, one event per line, and checks the events that come out or the error
 * text that is reported. A line holds a frame number, a control name and that control's own
 * arguments. Parsing fills an event list sorted by frame, whatever order the lines were written
 * in. Bad scripts make the parser return false and name the offending line in the error string.
 */
#include "app/desktop/InputScript.h"

#include <gtest/gtest.h>

TEST(InputScriptTest, ReadsControlsAndTiltInFrameOrder) {
    std::vector<InputEvent> events;
    std::string error;
    ASSERT_TRUE(
        parseInputScript("# start\n"
                         "120 gas down\n"
                         "  30 tilt 0.25 -0.5 -0.8   # lean\n"
                         "\n"
                         "120 forward down\n"
                         "300 gas up\n",
                         events, error))
        << error;
    // Six lines give four events: the comment line and the blank line yield nothing, and the
    // indentation and trailing comment on the tilt line are ignored.
    ASSERT_EQ(events.size(), 4u);
    // The tilt line is written second but has the lowest frame, so it moves to the front.
    EXPECT_EQ(events[0].frame, 30u);
    EXPECT_EQ(events[0].control, InputEvent::Control::Tilt);
    EXPECT_DOUBLE_EQ(events[0].y, -0.5);
    // Both events are at frame 120, so the sort has to be stable to keep gas before forward.
    EXPECT_EQ(events[1].control, InputEvent::Control::Gas) << "same-frame lines keep their order";
    EXPECT_EQ(events[2].control, InputEvent::Control::Forward);
    EXPECT_TRUE(events[2].down);
    EXPECT_FALSE(events[3].down);
}

TEST(InputScriptTest, ReadsTapsAndTheBackKey) {
    std::vector<InputEvent> events;
    std::string error;
    // A tap takes a position and no state, while backkey takes no arguments at all. The lines are
    // written in reverse to check the sort again.
    ASSERT_TRUE(parseInputScript("200 tap 640.5 90\n150 backkey\n", events, error)) << error;
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0].frame, 150u);
    EXPECT_EQ(events[0].control, InputEvent::Control::BackKey);
    EXPECT_EQ(events[1].control, InputEvent::Control::Tap);
    EXPECT_DOUBLE_EQ(events[1].x, 640.5);
    EXPECT_DOUBLE_EQ(events[1].y, 90);
}

TEST(InputScriptTest, ReadsTouchesGoingDownMovingAndLifting) {
    std::vector<InputEvent> events;
    std::string error;
    ASSERT_TRUE(parseInputScript("12 touch 300 80 up\n10 touch 100.5 80 down\n11 touch 200 81 move\n", events, error))
        << error;
    // A touch has three states held in two flags: down sets only down, move sets only move, and up
    // leaves both false. Code that reads a touch must therefore check move before taking a false
    // down as a lift.
    const struct {
        unsigned frame;
        double x, y;
        bool down, move;
    } expected[] = {{10, 100.5, 80, true, false}, {11, 200, 81, false, true}, {12, 300, 80, false, false}};
    ASSERT_EQ(events.size(), 3u);
    for (size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(events[i].control, InputEvent::Control::Touch);
        EXPECT_EQ(events[i].frame, expected[i].frame);
        EXPECT_DOUBLE_EQ(events[i].x, expected[i].x);
        EXPECT_DOUBLE_EQ(events[i].y, expected[i].y);
        EXPECT_EQ(events[i].down, expected[i].down);
        EXPECT_EQ(events[i].move, expected[i].move);
    }
}

// Key names are matched without regard to case, as "left" and "r" show, and Return maps to the
// Enter key.
TEST(InputScriptTest, ReadsKeysByTheirNamesInTheWindowsKeyTable) {
    const struct {
        const char* line;
        engine::Key key;
        bool down;
    } rows[] = {
        {"3 key Right down", engine::Key::Right, true},   {"3 key left up", engine::Key::Left, false},
        {"3 key Up down", engine::Key::Up, true},         {"3 key Down down", engine::Key::Down, true},
        {"3 key Return down", engine::Key::Enter, true},  {"3 key Space down", engine::Key::Space, true},
        {"3 key Escape down", engine::Key::Escape, true}, {"3 key Backspace up", engine::Key::Backspace, false},
        {"3 key R down", engine::Key::R, true},           {"3 key r down", engine::Key::R, true},
        {"3 key D down", engine::Key::D, true},           {"3 key Keypad Enter", engine::Key::Unknown, false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.line);
        std::vector<InputEvent> events;
        std::string error;
        const bool read = parseInputScript(std::string(row.line) + "\n", events, error);
        // Unknown in the table marks a row that must fail to parse, so none of the event checks
        // below apply to it.
        if (row.key == engine::Key::Unknown) {
            // A name with a space in it reads as a name and a state, and the state is wrong.
            EXPECT_FALSE(read);
            continue;
        }
        ASSERT_TRUE(read) << error;
        ASSERT_EQ(events.size(), 1u);
        EXPECT_EQ(events[0].frame, 3u);
        EXPECT_EQ(events[0].control, InputEvent::Control::Key);
        EXPECT_EQ(events[0].key, row.key);
        EXPECT_EQ(events[0].down, row.down);
    }
}

// Covers unknown controls and states, missing or extra arguments, numbers that are not finite, a
// negative frame and keys that are not accepted. F11 and Q are refused just as a made-up name is.
TEST(InputScriptTest, NamesTheLineItCannotRead) {
    const struct {
        const char* text;
        const char* line;
    } cases[] = {
        {"10 gas sideways\n", "line 1"},
        {"ok gas down\n", "line 1"},
        {"1 gas down\n2 jump down\n", "line 2"},
        {"5 tilt 1 2\n", "line 1"},
        {"5 tilt 1 2 nan\n", "line 1"},
        {"5 gas down now\n", "line 1"},
        {"5\n", "line 1"},
        {"-5 gas down\n", "line 1"},
        {"5 tap 10\n", "line 1"},
        {"5 tap 10 inf\n", "line 1"},
        {"1 backkey\n5 backkey twice\n", "line 2"},
        {"5 touch 10 20\n", "line 1"},
        {"5 touch 10 20 press\n", "line 1"},
        {"1 touch 1 2 down\n5 touch nan 20 move\n", "line 2"},
        {"5 touch 10 20 up again\n", "line 1"},
        {"5 key Return\n", "line 1"},
        {"5 key Return pressed\n", "line 1"},
        {"1 key R down\n5 key NoSuchKey down\n", "line 2"},
        {"5 key F11 down\n", "line 1"},
        {"5 key Q down\n", "line 1"},
        {"5 key R down twice\n", "line 1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        std::vector<InputEvent> events;
        std::string error;
        EXPECT_FALSE(parseInputScript(c.text, events, error));
        // Lines are counted from 1. The two-line scripts have a good first line, which shows that
        // the number belongs to the bad line and not to the start of the script.
        EXPECT_NE(error.find(c.line), std::string::npos) << error;
    }
}
