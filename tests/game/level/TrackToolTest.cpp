/*
 * Runs the level tool as a separate process and checks its exit status, its JSON and the pictures
 * it writes. Each test puts together a shell command, runs it through a pipe and searches the
 * captured text. The redirections in the command decide whether the tool's messages are dropped,
 * mixed in or caught alone. One test also builds the same track in this process and compares the
 * two.
 */
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <utility>

#include "LevelTestSupport.h"
#include "TestFileSystem.h"

namespace {

struct ToolRun {
    std::string output;
    // Stays -1 when the pipe can't be opened or the command doesn't exit normally. A real exit
    // code is never negative, so the checks for 0 and 1 then fail.
    int status = -1;
};

ToolRun run(const std::string& command) {
    ToolRun result;
    FILE* pipe = ::popen(command.c_str(), "r");
    if (!pipe) return result;
    char buffer[65536];
    size_t got;
    while ((got = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) result.output.append(buffer, got);
    // Called only after the output was read to its end: closing the pipe earlier could stop a
    // command that is still writing. The result is a wait status, from which the exit code has to
    // be extracted.
    const int status = ::pclose(pipe);
    result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return result;
}

// The single quotes keep paths with spaces in one piece. Messages are dropped, so the captured
// output is standard output alone.
std::string trackCommand(const std::string& script) {
    return std::string("'") + WINTROVALE_LEVEL_TOOL + "' track '" + levelFixtures() + script + "' --resources '" +
           levelFixtures() + "resources' 2>/dev/null";
}

TEST(TrackTool, PrintsTheBuiltTrackAsOneJsonLine) {
    const ToolRun tool = run(trackCommand("sample_track"));
    ASSERT_EQ(tool.status, 0);
    const std::string& json = tool.output;
    // `rfind` from position 0 can match only at the very start, so this tests the beginning of the
    // output without searching the rest.
    EXPECT_EQ(json.rfind("{\"track\": [[0,5000],[0,-20000],[20000,-20000],[21000,-20000],[21200,-20500],", 0), 0u);
    EXPECT_EQ(json.find('\n'), json.size() - 1) << "one line";
    // Nine significant digits.
    EXPECT_NE(json.find("\"startMarkPoint\": [21800,-20000]"), std::string::npos);
    EXPECT_NE(json.find("\"cover\": [[0,5000],[0,-20000],[200,-20000],"), std::string::npos);
    EXPECT_NE(json.find("\"vehicleShadowColor\": [0,0,0,44]"), std::string::npos);
    EXPECT_NE(json.find("\"scoreBoardPoint\": ["), std::string::npos);
    // Compared as text, so the order of the keys and the spacing count too. The sign's x is left
    // open.
    EXPECT_NE(json.find("\"signs\": [{\"postScaleX\": 1, \"postScaleY\": 2, \"postSpriteName\": \"post.png\", "
                        "\"rotation\": -5, \"signRotation\": 10, \"signScaleX\": 1.5, \"signScaleY\": 1.5, "
                        "\"signSpriteName\": \"arrow.png\", \"x\": "),
              std::string::npos);
    EXPECT_NE(
        json.find("\"settings\": {\"parallaxFrontSpeed\": 0, \"parallaxMiddleSpeed\": 0, \"parallaxBackSpeed\": 7.5, "),
        std::string::npos);
    EXPECT_NE(json.find("\"vehicleTint\": [200,100,50], \"terrainSkyTopColor\": [10,20,30,255]"), std::string::npos);
    // The two closing braces end the settings and the whole object, so nothing may follow this
    // entry.
    EXPECT_NE(json.find("\"parallax_tint_back\": [255,255,255]}}"), std::string::npos);
}

TEST(TrackTool, AgreesWithTheBuilder) {
    // The tool and a builder in this process make the same track, point for point, to 9 digits.
    engine::AutoreleasePool::Scope pool;
    engine::FileUtils::getInstance()->setSearchPaths({levelFixtures() + "resources"});
    // Vertices and builder are used without a retain here. They depend on the pool scope above,
    // which lasts until the end of the test.
    LevelVertices* vertices = LevelVertices::create();
    LevelBuilder* builder = LevelBuilder::create();
    LevelLookSettings look;
    builder->setLevelVertices(vertices);
    builder->setLevelLookSettings(&look);
    std::string script;
    // The builder takes the script's text and not its path, so the file is read here first, from
    // the same fixture that the tool gets.
    ASSERT_TRUE(engine::FileUtils::getInstance()->getFileData(levelFixtures() + "sample_track", script));
    builder->loadLevelForGamePlay(script);

    std::string expected = "\"track\": [";
    for (int i = 0; i < vertices->raceTrackVertCount; ++i) {
        char text[64];
        // Nine significant digits identify a float exactly, so equal text means equal points. The
        // longest entry has 34 characters, well within the buffer.
        std::snprintf(text, sizeof text, "%s[%.9g,%.9g]", i ? "," : "",
                      vertices->raceTrackVerts[static_cast<size_t>(i)].x,
                      vertices->raceTrackVerts[static_cast<size_t>(i)].y);
        expected += text;
    }
    // The closing bracket is part of the comparison, so a tool track with further points at its
    // end would not match.
    expected += "]";
    const ToolRun tool = run(trackCommand("sample_track"));
    ASSERT_EQ(tool.status, 0);
    EXPECT_NE(tool.output.find(expected), std::string::npos);
}

TEST(TrackTool, UnreadableInputFailsWithNothingOnStandardOutput) {
    const ToolRun missing = run(trackCommand("no_such_file"));
    EXPECT_EQ(missing.status, 1);
    EXPECT_EQ(missing.output, "");
    // Here the command names no script at all, and the result has to be the same as for a missing
    // one.
    const ToolRun noFile = run(std::string("'") + WINTROVALE_LEVEL_TOOL + "' track 2>/dev/null");
    EXPECT_EQ(noFile.status, 1);
    EXPECT_EQ(noFile.output, "");
}

/// Width and height from a PNG's header, or (0, 0) when the file is no PNG.
std::pair<uint32_t, uint32_t> pngSize(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    // 24 bytes reach just to the end of the height: 8 of signature, 4 of chunk length, "IHDR" at
    // 12, width at 16 and height at 20. A missing or shorter file makes the read fail, which gives
    // (0, 0).
    unsigned char header[24] = {};
    file.read(reinterpret_cast<char*>(header), sizeof header);
    static const unsigned char kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    if (!file || std::memcmp(header, kSignature, 8) != 0 || std::memcmp(header + 12, "IHDR", 4) != 0) return {0, 0};
    const auto bigEndian = [&](int at) {
        // PNG stores the highest byte first: 0, 0, 4, 176 is 4 * 256 + 176 = 1200. Each byte is
        // widened to unsigned before the shift, since a byte from 128 up would not fit a signed
        // int when shifted by 24.
        return (uint32_t{header[at]} << 24) | (uint32_t{header[at + 1]} << 16) | (uint32_t{header[at + 2]} << 8) |
               uint32_t{header[at + 3]};
    };
    return {bigEndian(16), bigEndian(20)};
}

TEST(TrackPreviewTool, DrawsThePictureAndSaysWhatIsOnIt) {
    TempDirectory folder;
    ASSERT_FALSE(folder.path().empty());
    // Named as a track of the third area, so it takes that area's colours.
    std::ofstream(folder.file("2_5")) << "sign,signJump.png,5,5,0,signPostWood.png,5,5,0\n"
                                         "smoothJump,2000,400\n"
                                         "sign,signCrevasse.png,5,5,0,signPostWood.png,5,5,0\n"
                                         "crevas,0,300,500\n"
                                         "sign,signJump.png,5,5,0,signPostWood.png,5,5,0\n"
                                         "point,4000,-800\n"
                                         // A crevasse counts by its shape, sign or none.
                                         "crevas,700,100,900\n";
    const std::string picture = folder.file("preview.png");
    const ToolRun tool = run(std::string("'") + WINTROVALE_LEVEL_TOOL + "' track-preview '" + folder.file("2_5") +
                             "' '" + picture + "' --resources '" + folder.path() + "' 2>/dev/null");
    ASSERT_EQ(tool.status, 0);
    EXPECT_EQ(pngSize(picture), std::make_pair(1200u, 320u));
    EXPECT_EQ(tool.output.find('\n'), tool.output.size() - 1) << "one line";
    EXPECT_NE(tool.output.find("\"width\": 1200, \"height\": 320, \"area\": 2, "), std::string::npos) << tool.output;
    // The script has three sign lines, two of them with signJump.png, and two `crevas` lines, of
    // which only the first has a crevasse sign before it.
    EXPECT_NE(tool.output.find("\"signs\": 3, \"jumps\": 2, \"crevasses\": 2}"), std::string::npos) << tool.output;
    // The ride runs from the start point to the finish line: the platforms' own lengths plus the script's.
    EXPECT_NE(tool.output.find("\"length\": "), std::string::npos);
    // The comma belongs to the searched text, so only a length of exactly 0 is ruled out and not
    // one that begins with that digit.
    EXPECT_EQ(tool.output.find("\"length\": 0,"), std::string::npos) << tool.output;
}

TEST(TrackPreviewTool, BadInputFailsWithAMessageAndNoPicture) {
    TempDirectory folder;
    ASSERT_FALSE(folder.path().empty());
    std::ofstream(folder.file("1_1")) << "point,400,0\n";
    const std::string tool = std::string("'") + WINTROVALE_LEVEL_TOOL + "' track-preview ";
    const std::string picture = folder.file("out.png");
    const struct {
        const char* name;
        std::string arguments;
        const char* message;
    } rows[] = {
        {"a missing script", "'" + folder.file("no_such_track") + "' '" + picture + "'", "cannot read"},
        {"no picture named", "'" + folder.file("1_1") + "'", "usage: wintrovale-tool track-preview"},
        {"an unknown option", "'" + folder.file("1_1") + "' '" + picture + "' --scale 2", "usage:"},
        {"a picture in a missing folder", "'" + folder.file("1_1") + "' '" + folder.file("none/out.png") + "'",
         "cannot write"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        // The order of the redirections matters: standard error goes to the pipe first, and only
        // then is standard output thrown away. The other way round, both would be lost. The
        // command runs a second time below to catch standard output alone.
        const ToolRun errors = run(tool + row.arguments + " 2>&1 >/dev/null");
        EXPECT_EQ(errors.status, 1);
        EXPECT_NE(errors.output.find(row.message), std::string::npos) << errors.output;
        const ToolRun out = run(tool + row.arguments + " 2>/dev/null");
        EXPECT_EQ(out.output, "") << "nothing on standard output";
        // `pngSize` gives (0, 0) for a file that doesn't exist, and also for one that was begun
        // without a full PNG header.
        EXPECT_EQ(pngSize(picture), std::make_pair(0u, 0u)) << "no picture written";
    }
}

/// `bytes` bytes of text lines that name no command.
std::string freeText(size_t bytes) {
    // Puts an LF at index 999, 1999 and so on, so lines are 1000 bytes long with their LF. The
    // size is exactly `bytes`, and the last line has no LF unless `bytes` is a multiple of 1000.
    std::string text(bytes, 'x');
    for (size_t i = 999; i < bytes; i += 1000) text[i] = '\n';
    return text;
}

TEST(TrackTool, ReadsScriptsByTheGamesOwnLimits) {
    TempDirectory folder;
    ASSERT_FALSE(folder.path().empty());
    const std::string tool = std::string("'") + WINTROVALE_LEVEL_TOOL + "' track '";
    // Messages go into the same text as the JSON here, because the test looks for both in one run.
    const std::string resources = "' --resources '" + folder.path() + "' 2>&1";
    // A sub-script of half the budget included three times: the third is left out, with one line.
    std::ofstream(folder.file("big"), std::ios::binary) << freeText(LevelBuilder::kMaxScriptBytes / 2);
    std::ofstream(folder.file("track")) << "script,big\nscript,big\nscript,big\n";
    const ToolRun bounded = run(tool + folder.file("track") + resources);
    // Running out of the text budget is no failure: the tool still prints the track made from what
    // was read.
    EXPECT_EQ(bounded.status, 0);
    EXPECT_NE(bounded.output.find("bytes of text; the rest is left out"), std::string::npos) << bounded.output;
    EXPECT_NE(bounded.output.find("{\"track\": [[0,5000]"), std::string::npos);

    struct Row {
        size_t bytes;
        int status;
    };
    // The track's own file is treated differently from sub-scripts: one byte above the bound and
    // the tool fails, where included text is only cut.
    const Row rows[] = {{LevelBuilder::kMaxScriptBytes, 0}, {LevelBuilder::kMaxScriptBytes + 1, 1}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.bytes);
        // Opening the stream empties the file of the row before, and the temporary closes it at
        // the end of this statement, before the tool runs.
        std::ofstream(folder.file("long"), std::ios::binary) << freeText(row.bytes);
        EXPECT_EQ(run(tool + folder.file("long") + resources).status, row.status);
    }
}

}  // namespace
