// wintrovale-tool run as a program: one JSON line on standard output, errors on standard error.

#include <gtest/gtest.h>

#include "data/TestFiles.h"
#include "engine/runtime/Director.h"
#include "game/data/CorvaneCrypto.h"
#include "game/data/CorvaneGameUtility.h"
#include "game/shell/CorvaneGameManager.h"

namespace {

// The tool runs as a process of its own, so engine state set up here does not reach it; what a
// test wants it to see must go through files and arguments.
class WintrovaleToolTest : public ::testing::Test {
protected:
    void TearDown() override {
        // writePreferences sets the key for the whole process, so it is cleared here to keep it
        // from leaking into later tests.
        CorvaneCrypto::clearKey();
        engine::Director::getInstance()->reset();
    }
    ProgramRun tool(const std::vector<std::string>& arguments) {
        // The program's path has to come first, since runProgram starts arguments[0] and hands
        // over the whole list.
        std::vector<std::string> command = {WINTROVALE_TOOL};
        command.insert(command.end(), arguments.begin(), arguments.end());
        return runProgram(command, files.root());
    }
    std::string writePreferences() {
        // The key has to be in place before the manager exists, so that what it stores is
        // scrambled with the key the tool will look for.
        useDefaultPreferencesKey();
        auto* manager = new CorvaneGameManager();
        // The quotes in the value make the tool escape it. This is the only entry added here; the
        // other five that the prefs test expects come from the manager itself.
        manager->setGlobalPreferenceNumber(NumberString("say \"hi\""), "quote", true);
        // Made with new and not autoreleased, so the reference held here has to be given back by
        // hand.
        manager->release();
        return files.writable() + CorvaneGameManager::preferencesFileName;
    }

    TestFiles files;
};

TEST_F(WintrovaleToolTest, PlistPrintsTheDictionaryTheGameReads) {
    const ProgramRun run = tool({"plist", WINTROVALE_FIXTURES "/game/data/nested.plist"});
    EXPECT_EQ(run.exitStatus, 0) << run.err;
    // Numbers and booleans of the property list come out as quoted text, as in "12" and "0", and
    // nested dictionaries and arrays keep their shape.
    EXPECT_EQ(run.out,
              "{\"kLevelProgressRaceCountKey\": \"12\", \"terrain\": {\"name\": \"Canterbury \\\"one\\\"\", "
              "\"tracks\": [\"0_0\", \"1\", \"2.5\"]}, \"unlocked\": \"0\"}\n");
}

TEST_F(WintrovaleToolTest, PlistTextBeyondAsciiStaysUtf8AndWhatIsNotUtf8BecomesAnEscape) {
    const struct {
        const char* name;
        std::string text;  // as it stands in the property list
        std::string json;  // as the tool prints it
    } rows[] = {
        {"two bytes", "Zo\xC3\xAB \xC5\x81ukasz", "\"Zo\xC3\xAB \xC5\x81ukasz\""},
        {"three bytes", "\xE9\x9B\xAA \xE2\x80\x93", "\"\xE9\x9B\xAA \xE2\x80\x93\""},
        {"four bytes", "\xF0\x9F\x8F\x82!", "\"\xF0\x9F\x8F\x82!\""},
        {"a lone continuation byte", "a\x80z", "\"a\\ufffdz\""},
        {"a sequence cut short", "\xE9\x9Bz", "\"\\ufffd\\ufffdz\""},
        {"a four-byte sequence cut at the end", "x\xF0\x9F\x8F", "\"x\\ufffd\\ufffd\\ufffd\""},
        {"an overlong sequence", "\xC0\xAF", "\"\\ufffd\\ufffd\""},
        {"an overlong three-byte sequence", "\xE0\x80\xAF", "\"\\ufffd\\ufffd\\ufffd\""},
        {"a surrogate", "\xED\xA0\x80", "\"\\ufffd\\ufffd\\ufffd\""},
        {"beyond U+10FFFF", "\xF4\x90\x80\x80", "\"\\ufffd\\ufffd\\ufffd\\ufffd\""},
        {"a control character after a letter", "\xC3\xAB\x01", "\"\xC3\xAB\\u0001\""},
        {"quotes, backslash and a tab beside a letter", "\xC3\xAB\"\\\t", "\"\xC3\xAB\\\"\\\\\\t\""},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const std::string path = files.root() + "names.plist";
        // The text goes into the XML as it is, so a row must not contain < or &, which would
        // change the markup.
        ASSERT_TRUE(TestFiles::writeFile(path,
                                         "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>"
                                         "<key>name</key><string>" +
                                             row.text + "</string></dict></plist>\n"));
        const ProgramRun run = tool({"plist", path});
        EXPECT_EQ(run.exitStatus, 0) << run.err;
        EXPECT_EQ(run.out, "{\"name\": " + row.json + "}\n");
    }
}

TEST_F(WintrovaleToolTest, PrefsPrintsTheDecodedEntries) {
    const std::string path = writePreferences();
    // No key is named here, so the tool has to find the game's own key by itself.
    ProgramRun run = tool({"prefs", path});
    EXPECT_EQ(run.exitStatus, 0) << run.err;
    EXPECT_EQ(run.out,
              "{\"The Five Five\": \"55\", \"The One\": \"1\", \"The One Five Five\": \"155\", \"The True\": \"1\", "
              "\"The Two Five Five\": \"255\", \"quote\": \"say \\\"hi\\\"\"}\n");

    // The key is also found in a resource folder given on the command line.
    ASSERT_TRUE(TestFiles::writeFile(files.resources() + CorvaneCrypto::kKeyResourceName, std::string(128, '7')));
    // The same file that decoded above must now fail, because the folder holds a different key of
    // 128 sevens. Success would mean that the folder was ignored.
    run = tool({"prefs", path, "--resources", files.resources()});
    EXPECT_EQ(run.exitStatus, 1);
    EXPECT_EQ(run.out, "");
    EXPECT_NE(run.err.find("does not decode"), std::string::npos) << run.err;
}

TEST_F(WintrovaleToolTest, PreferencesThatDoNotDecodeWholeAreUnreadableInput) {
    const std::string path = writePreferences();
    std::string block;
    ASSERT_TRUE(TestFiles::readFile(path, block));
    ASSERT_GT(block.size(), 8u);
    const std::string gameKey = WINTROVALE_ASSETS_DIR "/preferences.key";
    ASSERT_TRUE(TestFiles::writeFile(files.root() + "other.key", std::string(128, '7')));
    ASSERT_TRUE(TestFiles::writeFile(files.root() + "half", block.substr(0, block.size() / 2)));
    ASSERT_TRUE(TestFiles::writeFile(files.root() + "empty", ""));
    ASSERT_TRUE(TestFiles::writeFile(files.root() + "text", "The One,1,x\n"));
    const struct {
        const char* name;
        std::string file;
        std::string key;
    } rows[] = {
        {"another key", path, files.root() + "other.key"},
        {"cut in half", files.root() + "half", gameKey},
        {"empty", files.root() + "empty", gameKey},
        {"plain text", files.root() + "text", gameKey},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const ProgramRun run = tool({"prefs", row.file, "--key", row.key});
        EXPECT_EQ(run.exitStatus, 1);
        EXPECT_EQ(run.out, "");
        // The message has to name the preferences file even where only the key is wrong.
        EXPECT_NE(run.err.find(row.file), std::string::npos) << run.err;
    }
    // The same key file decodes the whole file.
    const ProgramRun whole = tool({"prefs", path, "--key", gameKey});
    // Decoding the untouched file with gameKey shows that the three rows using that key failed
    // because of their content.
    EXPECT_EQ(whole.exitStatus, 0) << whole.err;
    EXPECT_NE(whole.out.find("\"quote\""), std::string::npos);
}

TEST_F(WintrovaleToolTest, GhostPrintsTheSamplesTheRacerWouldReplay) {
    tVehicleGhostCoords samples[3];
    // The values are exact in binary, so they print with few digits: body x is 100.5, 201 and
    // 301.5, and the second sample's race time is 0.25.
    for (int i = 0; i < 3; ++i) {
        samples[i].bodyX = 100.5f * (i + 1);
        samples[i].bodyY = -20;
        samples[i].frontX = 1;
        samples[i].frontY = 2;
        samples[i].rearX = 3;
        samples[i].rearY = 4;
        samples[i].bodyRotation = -12.25f;
        samples[i].frontRotation = 0.5f;
        samples[i].rearRotation = 720;
        // The middle sample carries frame 250, which must not end the replay.
        samples[i].riderFrame = i == 1 ? 250 : 14;
        samples[i].trackRotation = -5;
        samples[i].suspensionScale = 0.75f;
        samples[i].raceTime = 0.25f * i;
    }
    // The third record is damaged, and a partial fourth follows: two samples are replayed.
    std::string bytes = tVehicleGhostCoords::encodeRecords(samples, 3);
    // Body x of the third record sits at bytes 120 to 123, low byte first. Setting the top two to
    // 7f c0 turns 301.5, the word 0x4396c000, into 0x7fc0c000, a NaN.
    bytes[2 * 60 + 3] = '\x7f';
    bytes[2 * 60 + 2] = '\xc0';
    bytes += std::string(30, '\0');
    ASSERT_TRUE(TestFiles::writeFile(files.root() + "computer_0_0_0", bytes));
    const ProgramRun run = tool({"ghost", files.root() + "computer_0_0_0"});
    EXPECT_EQ(run.exitStatus, 0) << run.err;
    EXPECT_EQ(
        run.out,
        "{\"count\":2,\"samples\":["
        "{\"bodyX\":100.5,\"bodyY\":-20,\"frontX\":1,\"frontY\":2,\"rearX\":3,\"rearY\":4,\"bodyRotation\":-12.25,"
        "\"frontRotation\":0.5,\"rearRotation\":720,\"riderFrame\":14,\"trackRotation\":-5,"
        "\"suspensionScale\":0.75,\"raceTime\":0},"
        "{\"bodyX\":201,\"bodyY\":-20,\"frontX\":1,\"frontY\":2,\"rearX\":3,\"rearY\":4,\"bodyRotation\":-12.25,"
        "\"frontRotation\":0.5,\"rearRotation\":720,\"riderFrame\":250,\"trackRotation\":-5,"
        "\"suspensionScale\":0.75,\"raceTime\":0.25}]}\n");

    ASSERT_TRUE(TestFiles::writeFile(files.root() + "empty", ""));
    // An empty file is a run without samples and still prints a result, whereas a missing file is
    // an error.
    EXPECT_EQ(tool({"ghost", files.root() + "empty"}).out, "{\"count\":0,\"samples\":[]}\n");
}

TEST_F(WintrovaleToolTest, UnreadableInputGoesToStandardErrorWithStatusOne) {
    ASSERT_TRUE(TestFiles::writeFile(files.root() + "notxml", "just text"));
    ASSERT_TRUE(TestFiles::writeFile(files.root() + "huge", std::string(50u << 20, '\0')));
    // The file notxml exists, so the prefs rows that use it reach the handling of the key option.
    // The root folder itself serves as the folder given in place of race data.
    const struct {
        const char* name;
        std::vector<std::string> arguments;
    } cases[] = {
        {"no command", {}},
        {"unknown command", {"frobnicate"}},
        {"plist without a file", {"plist"}},
        {"missing plist", {"plist", files.root() + "missing.plist"}},
        {"plist that is not a property list", {"plist", files.root() + "notxml"}},
        {"missing preferences", {"prefs", files.root() + "missing"}},
        {"preferences with a missing key file", {"prefs", files.root() + "notxml", "--key", files.root() + "nokey"}},
        {"option without its value", {"prefs", files.root() + "notxml", "--key"}},
        {"ghost without a file", {"ghost"}},
        {"missing race data", {"ghost", files.root() + "missing"}},
        {"a folder as race data", {"ghost", files.root()}},
        {"50 MB of race data", {"ghost", files.root() + "huge"}},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.name);
        const ProgramRun run = tool(row.arguments);
        // Bad usage and bad input share status 1, and standard output stays empty so that a caller
        // never parses half a result.
        EXPECT_EQ(run.exitStatus, 1);
        EXPECT_EQ(run.out, "");
        EXPECT_FALSE(run.err.empty());
    }
}

}  // namespace
