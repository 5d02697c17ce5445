/*
 * Checks how level text becomes commands, each a list of string fields. Text is first cut into
 * lines, then each line into fields at commas, and a field holding one `~` into two. The tests
 * take these stages apart: `parseLevelScriptTextLines` gets ready-made lines, while
 * `parseLevelTextIntoTextLineArray` gets raw text with its line ends, byte-order mark or wrong
 * encoding. Field contents stay text throughout, and a log capture shows which inputs are
 * reported.
 */
#include "game/level/CorvaneLevelScriptLoader.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/base/Log.h"

namespace {

using Fields = std::vector<std::string>;

TEST(CorvaneLevelScriptLoader, SplitsLinesIntoFields) {
    struct Row {
        const char* line;
        Fields fields;
        int logLines;
    };
    // A field with two or more `~` is dropped whole and logged once, so later fields move up:
    // `x,1~2~3,4` leaves `x` and `4`. Blanks are cut at the ends of fields and of both halves of a
    // wave, but kept inside, as in `a b`. The last row's eight waves give 3 + 8 × 2 = 19 fields.
    const Row rows[] = {
        {"point,200,0", {"point", "200", "0"}, 0},
        {"point,200,0,", {"point", "200", "0", ""}, 0},
        {"", {""}, 0},
        {",,", {"", "", ""}, 0},
        {"x,1~2,3", {"x", "1", "2", "3"}, 0},
        {"x,1~2~3,4", {"x", "4"}, 1},
        {"x,~,4", {"x", "", "", "4"}, 0},
        {"x,1~2~3,4~5~6,7", {"x", "7"}, 2},
        {" point , 200 ,\t0 ", {"point", "200", "0"}, 0},
        {"sign, arrow.png ,1,1,0,post.png,1,1,0", {"sign", "arrow.png", "1", "1", "0", "post.png", "1", "1", "0"}, 0},
        {"point,200,0, ", {"point", "200", "0", ""}, 0},
        {"x,1 ~ 2,3", {"x", "1", "2", "3"}, 0},
        {"x,a b,3", {"x", "a b", "3"}, 0},
        {"hillSegments, 30, 0.05, 40~12, 10~3,0~1,0~1,0~1,0~1,0~1,0~1",
         {"hillSegments", "30", "0.05", "40", "12", "10", "3", "0", "1", "0", "1", "0", "1", "0", "1", "0", "1", "0",
          "1"},
         0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.line);
        // Made anew for each row, so that its line count belongs to that row alone.
        engine::LogCapture capture;
        const LevelScriptCommandList commands = CorvaneLevelScriptLoader::parseLevelScriptTextLines({row.line});
        ASSERT_EQ(commands.size(), 1u);
        EXPECT_EQ(commands[0], row.fields);
        EXPECT_EQ(capture.lineCount(), row.logLines);
        if (row.logLines) {
            EXPECT_TRUE(capture.contains("Failed to parse the magnitude and frequency of a sign wave!!!"));
        }
    }
}

TEST(CorvaneLevelScriptLoader, KeepsBlankLinesButNoEmptyLastLine) {
    struct Row {
        const char* name;
        std::string text;
        std::vector<Fields> commands;
    };
    // A line feed ends a line and does not begin another, so two of them give two blank lines, not
    // three. Carriage returns separate lines only when the text has no line feed; otherwise one at
    // a line's end vanishes and one in the middle stays in its field.
    const Row rows[] = {
        {"middle line empty", "a,1\n\nb,2", {{"a", "1"}, {""}, {"b", "2"}}},
        {"ends with LF", "a,1\nb,2\n", {{"a", "1"}, {"b", "2"}}},
        {"only LFs", "\n\n", {{""}, {""}}},
        {"CR LF", "point,200,0\r\nvsp\r\n", {{"point", "200", "0"}, {"vsp"}}},
        {"CR LF, no LF at the end", "vsp\r\nvsp\r", {{"vsp"}, {"vsp"}}},
        {"CR only", "point,200,0\rvsp\r\rx\r", {{"point", "200", "0"}, {"vsp"}, {""}, {"x"}}},
        {"lone CR in an LF text stays", "a\rb,1\nvsp\n", {{"a\rb", "1"}, {"vsp"}}},
        {"UTF-8 byte-order mark", "\xEF\xBB\xBFvsp\npoint,200,0", {{"vsp"}, {"point", "200", "0"}}},
        {"UTF-8 byte-order mark, CR only", "\xEF\xBB\xBFvsp\rvsp", {{"vsp"}, {"vsp"}}},
        {"UTF-8 text", "sign,\xC3\xA9t\xC3\xA9.png\n", {{"sign", "\xC3\xA9t\xC3\xA9.png"}}},
        {"empty", "", {}},
        {"embedded NUL", std::string("a,\0b\n", 5), {{"a", std::string("\0b", 2)}}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const LevelScriptCommandList commands = CorvaneLevelScriptLoader::parseLevelTextIntoTextLineArray(row.text);
        // Has to stop the test on a mismatch, as the loop below indexes both lists by the same i.
        ASSERT_EQ(commands.size(), row.commands.size());
        for (size_t i = 0; i < commands.size(); ++i) EXPECT_EQ(commands[i], row.commands[i]);
    }
}

TEST(CorvaneLevelScriptLoader, Utf16TextGivesNoCommandsAndSaysSo) {
    // The explicit lengths are needed because a string built from a bare literal would end at its
    // first zero byte: a 2-byte mark plus 4 characters of 2 bytes make 10.
    const std::string vspLittleEndian("\xFF\xFEv\0s\0p\0\n\0", 10);
    const std::string vspBigEndian("\xFE\xFF\0v\0s\0p\0\n", 10);
    // The digits are written as `\x32` and `\x30` because a plain 2 or 0 right after `\0` would be
    // read as part of that octal escape. Twelve characters of 2 bytes make 24.
    const std::string pointWithoutMark("p\0o\0i\0n\0t\0,\0\x32\0\x30\0\x30\0,\0\x30\0\n\0", 24);
    for (const std::string& text : {vspLittleEndian, vspBigEndian, pointWithoutMark}) {
        // Names the text by its first byte, 255, 254 or 112, since the text itself does not print
        // well.
        SCOPED_TRACE(static_cast<int>(static_cast<unsigned char>(text[0])));
        engine::LogCapture capture;
        EXPECT_TRUE(CorvaneLevelScriptLoader::parseLevelTextIntoTextLineArray(text).empty());
        EXPECT_EQ(capture.lineCount(), 1);
        EXPECT_TRUE(capture.contains("UTF-16")) << capture.text();
        EXPECT_NE(CorvaneLevelScriptLoader::unreadableTextReason(text), "");
    }
    // A single 0xFF byte is not a mark; it takes the pair FF FE or FE FF.
    EXPECT_EQ(CorvaneLevelScriptLoader::unreadableTextReason("\xFFvsp\n"), "");
    EXPECT_EQ(CorvaneLevelScriptLoader::unreadableTextReason("\xEF\xBB\xBFvsp\n"), "");
    // A stray zero byte in 8-bit text is no sign of UTF-16.
    EXPECT_EQ(CorvaneLevelScriptLoader::unreadableTextReason(std::string("point,200,0\nx,\0b\n", 17)), "");
}

TEST(CorvaneLevelScriptLoader, LongLinesAndFieldsStayWhole) {
    // Far beyond a 300-character field buffer: every character lands in its field, none elsewhere.
    const std::string longField(5000, 'z');
    // The last field is 301 characters, just one past 300, and the wave before it must still be
    // split in two between its long neighbours.
    const std::string line = "sign," + longField + ",1~2," + std::string(301, '7');
    const LevelScriptCommandList commands = CorvaneLevelScriptLoader::parseLevelTextIntoTextLineArray(line + "\n");
    ASSERT_EQ(commands.size(), 1u);
    EXPECT_EQ(commands[0], (Fields{"sign", longField, "1", "2", std::string(301, '7')}));
}

TEST(CorvaneLevelScriptLoader, DelimiterSplittingAndCharacterSearch) {
    const char text[] = "a,,b,";
    // The length decides where the text ends, not the terminating zero: 5 characters end in a
    // comma and so give a fourth, empty field, while 3 characters are `a,,` and give three fields.
    EXPECT_EQ(CorvaneLevelScriptLoader::parseStringWithDelimiter(text, 5, ','), (Fields{"a", "", "b", ""}));
    EXPECT_EQ(CorvaneLevelScriptLoader::parseStringWithDelimiter(text, 3, ','), (Fields{"a", "", ""}));
    EXPECT_EQ(CorvaneLevelScriptLoader::parseStringWithDelimiter(text, 0, ','), (Fields{""}));
    EXPECT_TRUE(CorvaneLevelScriptLoader::stringContainsCharacter(std::string("ab~"), '~'));
    // `b` is at index 3, so a length of 2 stops before it and a length of 4 just takes it in.
    EXPECT_FALSE(CorvaneLevelScriptLoader::stringContainsCharacter(text, 2, 'b'));
    EXPECT_TRUE(CorvaneLevelScriptLoader::stringContainsCharacter(text, 4, 'b'));
}

}  // namespace
