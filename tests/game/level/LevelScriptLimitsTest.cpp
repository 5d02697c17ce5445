// How the builder reads scripts that are saved in another form than LF-ended 8-bit text, and
// how it bounds what one track may cost however its scripts are nested.

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <string>
#include <vector>

#include "LevelTestSupport.h"
#include "TestFileSystem.h"
#include "engine/base/Array.h"
#include "engine/base/Dictionary.h"
#include "engine/base/Log.h"

namespace {

/// Every build on a new vertex store and look settings, as every race has: signs and settings
/// of an earlier build must not count for the next.
class LevelScriptLimitsTest : public LevelBuildTest {
protected:
    // Takes a reference on the new store before giving up the one on the old store, so `vertices`
    // holds exactly one reference when TearDown releases it. A failed ASSERT here returns from
    // this helper only; the calling test goes on.
    void freshBuild(const std::string& script) {
        LevelVertices* store = LevelVertices::create();
        ASSERT_TRUE(store);
        store->retain();
        vertices->release();
        vertices = store;
        // The builder was given the address of `look` in SetUp, so assigning a default value
        // resets the settings in place and the builder needs no new pointer. The store is a new
        // object, so it does have to be set again.
        look = LevelLookSettings();
        builder->setLevelVertices(vertices);
        build(script);
    }
};

/// `bytes` bytes of lines that name no command, each ending with LF.
std::string padding(size_t bytes) {
    // Cuts the size into lines of at most 1000 bytes, the LF counted in: 2500 gives lines of 1000,
    // 1000 and 500 bytes. A remainder of 1 is a lone LF, and 0 gives an empty string, so the
    // length is always exactly `bytes`.
    std::string text;
    text.reserve(bytes);
    while (bytes > 0) {
        const size_t line = std::min<size_t>(bytes, 1000);
        text.append(line - 1, 'x');
        text += '\n';
        bytes -= line;
    }
    return text;
}

// Binary mode keeps CR, LF and NUL bytes as they are, so the file has exactly the size of `bytes`.
// The stream closes on return, before a build reads the file.
void writeFile(const std::string& path, const std::string& bytes) {
    std::ofstream file(path, std::ios::binary);
    file << bytes;
}

// The line end follows the last line too, so a `lineEnd` of ",\r" puts a trailing comma on every
// line.
std::string joined(const std::vector<std::string>& lines, const std::string& lineEnd) {
    std::string text;
    for (const std::string& line : lines) text += line + lineEnd;
    return text;
}

std::string replaceAll(std::string text, const std::string& from, const std::string& to) {
    // The search goes on behind the inserted text. The blanks case replaces "," by a text that
    // holds a comma itself, and searching from `at` again would find that comma for ever.
    for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
    return text;
}

// Each row writes the same six commands in another form and must give the same track as the plain
// LF form, without a log line.
TEST_F(LevelScriptLimitsTest, OtherLineEndsMarksBlanksAndTrailingCommasReadAsMeant) {
    const std::vector<std::string> lines = {"point,200,10",        "vsp",
                                            "vehicleShadow_a,300", "sign,arrow.png,1,2,0,post.png,1,1,0",
                                            "point,400,-20",       "script,outer"};
    std::vector<std::string> trailingCommas;
    std::vector<std::string> blanks;
    for (const std::string& line : lines) {
        trailingCommas.push_back(line + ",");
        // "point,200,10" becomes blank, tab, "point ,", tab, " 200 ,", tab, " 10 ": there are
        // blanks or tabs before and after every field, the command name included.
        blanks.push_back(" \t" + replaceAll(line, ",", " ,\t ") + " ");
    }
    freshBuild(joined(lines, "\n"));
    const std::vector<engine::Point> expected = scriptPoints();
    const engine::Point expectedStart = vertices->vehicleStartPoint;
    // The reference build is checked for its own counts first. If it had lost a command, rows that
    // lose the same one would still compare equal.
    ASSERT_EQ(expected.size(), 5u);
    ASSERT_EQ(vertices->signs->count(), 2u);

    struct Row {
        const char* name;
        std::string script;
    };
    const Row rows[] = {
        {"CR LF", joined(lines, "\r\n")},
        {"CR only", joined(lines, "\r")},
        {"UTF-8 byte-order mark", "\xEF\xBB\xBF" + joined(lines, "\n")},
        {"byte-order mark and CR LF", "\xEF\xBB\xBF" + joined(lines, "\r\n")},
        {"trailing commas", joined(trailingCommas, "\n")},
        {"blanks around every field", joined(blanks, "\n")},
        {"all of them", "\xEF\xBB\xBF" + joined(blanks, ",\r")},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Made before the build and anew for each row, so it counts just the lines that this build
        // logs.
        engine::LogCapture capture;
        freshBuild(row.script);
        EXPECT_EQ(capture.lineCount(), 0) << capture.text();
        EXPECT_EQ(scriptPoints(), expected);
        EXPECT_EQ(vertices->vehicleStartPoint, expectedStart);
        // The script says 300, which wraps in a byte: 300 - 256 = 44.
        EXPECT_EQ(vertices->vehicleShadowColor.a, 44);
        ASSERT_TRUE(vertices->signs);
        ASSERT_EQ(vertices->signs->count(), 2u);
        // The script's own sign line comes before `script,outer`, so index 0 is the arrow sign and
        // not the one that the sub-script adds.
        const auto* sign = dynamic_cast<engine::Dictionary*>(vertices->signs->objectAtIndex(0));
        ASSERT_TRUE(sign);
        EXPECT_EQ(sign->stringForKey("signSpriteName"), "arrow.png");
        EXPECT_EQ(sign->stringForKey("postSpriteName"), "post.png");
        EXPECT_EQ(sign->floatForKey("signScaleY"), 2.0f);
    }
}

// One empty last field is dropped only when the command has too many fields with it. A surplus
// field that holds a value, as in "point,200,0,1", is not dropped, and the line then gives no
// command.
TEST_F(LevelScriptLimitsTest, AnEmptyLastValueThatFitsKeepsItsMeaning) {
    // An alpha lies between 0 and 255, so -1 can't be mistaken for an expected value. It stands
    // for the store's default.
    const int unset = -1;
    struct Row {
        const char* script;
        int shadowAlpha;
        size_t points;
    };
    const Row rows[] = {
        {"vehicleShadow_a,300\nvehicleShadow_a,", 0, 0},  // two fields: the value is empty, so 0
        {"vehicleShadow_a,300,", 44, 0},                  // one field too many: the comma is dropped
        {"vehicleShadow_a,300,,", unset, 0},              // two too many: no command
        {"point,200,0,,", unset, 0},
        {"point,200,", unset, 1},  // fits as it stands: dy is empty
        {"point,200,0,1", unset, 0},
    };
    // Read before the first build, while the store from SetUp still has its default colour.
    const int defaultAlpha = vertices->vehicleShadowColor.a;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.script);
        freshBuild(row.script);
        EXPECT_EQ(vertices->vehicleShadowColor.a, row.shadowAlpha == unset ? defaultAlpha : row.shadowAlpha);
        EXPECT_EQ(scriptPoints().size(), row.points);
    }
}

TEST_F(LevelScriptLimitsTest, Utf16ScriptsGiveNoCommandsAndOneLineSayingSo) {
    // The byte-order mark of little-endian UTF-16; the loop below therefore puts the character's
    // byte first and the zero byte second.
    std::string utf16 = "\xFF\xFE";
    // The braces make a string of two characters. With parentheses the same arguments would mean
    // `c` copies of NUL.
    for (char c : std::string("point,200,0\nvsp\n")) utf16 += std::string{c, '\0'};
    TempDirectory folder;
    ASSERT_FALSE(folder.path().empty());
    writeFile(folder.file("wide"), utf16);
    engine::FileUtils::getInstance()->setSearchPaths({folder.path()});

    // The first script is UTF-16 itself. The second is plain text that includes the UTF-16 file,
    // so only the sub-script is lost: its own point is missing, but the point line after the
    // include still counts.
    for (const std::string& script : {utf16, std::string("script,wide\npoint,200,0\n")}) {
        SCOPED_TRACE(script.size());
        engine::LogCapture capture;
        freshBuild(script);
        EXPECT_EQ(scriptPoints().size(), script == utf16 ? 0u : 1u);
        EXPECT_EQ(capture.lineCount(), 1);
        EXPECT_TRUE(capture.contains("UTF-16")) << capture.text();
    }
}

TEST_F(LevelScriptLimitsTest, ScriptTextIsBoundedPerTrackWhateverTheNesting) {
    TempDirectory folder;
    ASSERT_FALSE(folder.path().empty());
    engine::FileUtils::getInstance()->setSearchPaths({folder.path()});
    // Two include lines of 11 bytes each, so 22 bytes of the budget go to the track's own text.
    const std::string script = "script,big\nscript,big\n";
    const std::string lastLine = "point,200,0\n";
    struct Row {
        const char* name;
        size_t extraBytes;
        size_t points;
        int logLines;
    };
    // Two copies of the sub-script and the track's own text fill the budget exactly; one byte more
    // leaves out the last line of the second copy.
    const Row rows[] = {{"at the bound", 0, 2, 0}, {"one byte past", 1, 1, 1}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // At the bound, 22 + 2 * ((bound - 22) / 2) is the whole budget, given that the bound is
        // even. In the second row both copies grow by one byte, which puts the total two bytes
        // over.
        const size_t subScriptBytes = (LevelBuilder::kMaxScriptBytes - script.size()) / 2 + row.extraBytes;
        // The point line stands at the very end of the file, so a copy adds its point only if it
        // was read to the end. Its 12 bytes are taken off the padding to keep the file at the
        // computed size.
        writeFile(folder.file("big"), padding(subScriptBytes - lastLine.size()) + lastLine);
        engine::LogCapture capture;
        freshBuild(script);
        // The two track counters have to agree even when the script was cut short.
        EXPECT_EQ(vertices->raceTrackVertCount, vertices->raceTrackVertArraySize);
        EXPECT_EQ(scriptPoints().size(), row.points);
        EXPECT_EQ(capture.lineCount(), row.logLines) << capture.text();
        if (row.logLines) {
            EXPECT_TRUE(capture.contains("bytes of text")) << capture.text();
        }
    }

    // A sub-script of a quarter of the budget included a thousand times costs no more than the budget.
    writeFile(folder.file("big"), padding(LevelBuilder::kMaxScriptBytes / 4 - lastLine.size()) + lastLine);
    // Four quarters alone would use up the budget, but these 1000 lines take 11000 bytes of it.
    // The fourth copy therefore loses its end, where the point stands, and three points are left.
    std::string thousand;
    for (int i = 0; i < 1000; ++i) thousand += "script,big\n";
    engine::LogCapture capture;
    freshBuild(thousand);
    EXPECT_EQ(scriptPoints().size(), 3u);
    EXPECT_EQ(capture.lineCount(), 1) << capture.text();
}

// The point is the last command of each script, so it shows whether the command at that position
// was still carried out: it is number `bound` in the first row and `bound` + 1 in the second.
TEST_F(LevelScriptLimitsTest, CommandsAreBoundedPerTrack) {
    const int bound = LevelBuilder::kMaxCommandsPerPass;
    struct Row {
        const char* name;
        int commandsBefore;
        size_t points;
        int logLines;
    };
    const Row rows[] = {{"at the bound", bound - 1, 1, 0}, {"one past", bound, 0, 1}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        std::string script;
        script.reserve(4u * static_cast<size_t>(row.commandsBefore) + 16);
        // `vsp` adds no track point and takes four bytes with its LF. The whole script has to stay
        // below the text bound, or that bound would cut it first.
        for (int i = 0; i < row.commandsBefore; ++i) script += "vsp\n";
        // Blank lines and free text are no commands, so they cost nothing here.
        script += "\nfree text\npoint,200,0\n";
        engine::LogCapture capture;
        freshBuild(script);
        EXPECT_EQ(vertices->raceTrackVertCount, vertices->raceTrackVertArraySize);
        EXPECT_EQ(scriptPoints().size(), row.points);
        EXPECT_EQ(capture.lineCount(), row.logLines) << capture.text();
        if (row.logLines) {
            EXPECT_TRUE(capture.contains("commands")) << capture.text();
        }
    }
}

TEST_F(LevelScriptLimitsTest, SignsStopAtTheirBoundWithOneLine) {
    struct Row {
        int signLines;
        int logLines;
    };
    const Row rows[] = {
        {LevelBuilder::kMaxSigns, 0}, {LevelBuilder::kMaxSigns + 1, 1}, {LevelBuilder::kMaxSigns + 50, 1}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.signLines);
        std::string script = "point,200,0\n";
        // The number in each sprite name tells which signs were kept. The last one stored must be
        // number kMaxSigns - 1, so the first signs stay and later ones don't replace them.
        for (int i = 0; i < row.signLines; ++i) script += "sign,s" + std::to_string(i) + ".png,1,1,0,post.png,1,1,0\n";
        engine::LogCapture capture;
        freshBuild(script);
        ASSERT_TRUE(vertices->signs);
        ASSERT_EQ(vertices->signs->count(), static_cast<size_t>(LevelBuilder::kMaxSigns));
        const auto* last =
            dynamic_cast<engine::Dictionary*>(vertices->signs->objectAtIndex(vertices->signs->count() - 1));
        ASSERT_TRUE(last);
        EXPECT_EQ(last->stringForKey("signSpriteName"), "s" + std::to_string(LevelBuilder::kMaxSigns - 1) + ".png");
        EXPECT_EQ(capture.lineCount(), row.logLines) << capture.text();
    }
}

// Every sub-script adds one point, so the number of points is the number of sub-scripts that were
// read.
TEST_F(LevelScriptLimitsTest, SubScriptsStopAtTheirBoundWithOneLine) {
    TempDirectory folder;
    ASSERT_FALSE(folder.path().empty());
    const int bound = LevelBuilder::kMaxSubScriptsPerPass;
    // Three files more than the bound, so that every include line below names a file that exists.
    // A log line can then not come from a missing file.
    for (int i = 0; i < bound + 3; ++i) writeFile(folder.file("s" + std::to_string(i)), "point,200,0\n");
    engine::FileUtils::getInstance()->setSearchPaths({folder.path()});
    struct Row {
        int scriptLines;
        int logLines;
    };
    const Row rows[] = {{bound, 0}, {bound + 1, 1}, {bound + 3, 1}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.scriptLines);
        std::string script;
        for (int i = 0; i < row.scriptLines; ++i) script += "script,s" + std::to_string(i) + "\n";
        engine::LogCapture capture;
        freshBuild(script);
        EXPECT_EQ(scriptPoints().size(), static_cast<size_t>(bound));
        EXPECT_EQ(capture.lineCount(), row.logLines) << capture.text();
    }
}

TEST_F(LevelScriptLimitsTest, TrackScriptsAreReadOnlyFromInsideTheResourceFolders) {
    TempDirectory folder;
    const std::string& root = folder.path();
    ASSERT_FALSE(root.empty());
    ASSERT_EQ(::mkdir((root + "/resources").c_str(), 0755), 0);
    writeFile(root + "/outside", "point,200,0\n");
    writeFile(root + "/resources/1_4", "point,400,0\n");
    // Nothing but line ends: the size decides whether these two files are read, at the bound and
    // one byte above it.
    writeFile(root + "/resources/2_0", std::string(LevelBuilder::kMaxScriptBytes, '\n'));
    writeFile(root + "/resources/2_1", std::string(LevelBuilder::kMaxScriptBytes + 1, '\n'));
    ASSERT_EQ(::symlink((root + "/outside").c_str(), (root + "/resources/0_0").c_str()), 0);
    // A relative link target is resolved from the link's own folder, so this leads to the same
    // outside file as the absolute link above.
    ASSERT_EQ(::symlink("../outside", (root + "/resources/0_1").c_str()), 0);
    ASSERT_EQ(::symlink("1_4", (root + "/resources/0_2").c_str()), 0);
    engine::FileUtils::getInstance()->setSearchPaths({root + "/resources"});

    struct Row {
        const char* name;
        bool read;
        const char* problem;
        size_t bytes;
    };
    const Row rows[] = {
        {"1_4", true, "", 12},
        {"0_2", true, "", 12},  // a link that stays inside
        {"0_0", false, "resolves outside the resource folders", 0},
        {"0_1", false, "resolves outside the resource folders", 0},
        {"../outside", false, "only resource names", 0},
        {"2_0", true, "", LevelBuilder::kMaxScriptBytes},
        {"2_1", false, "", 0},  // larger than any script
        {"9_9", false, "", 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Both strings start with old content to show that each call replaces them: a refused
        // script leaves the text empty, and a row without a problem text leaves `problem` empty.
        std::string text = "left over";
        std::string problem = "left over";
        EXPECT_EQ(LevelBuilder::readScriptResource(row.name, text, problem), row.read);
        EXPECT_EQ(text.size(), row.bytes);
        // True if the expected text has a first character. A file that is too large and one that
        // doesn't exist both fail without a problem text.
        if (*row.problem) {
            EXPECT_NE(problem.find(row.problem), std::string::npos) << problem;
        } else {
            EXPECT_EQ(problem, "");
        }
    }
}

}  // namespace
