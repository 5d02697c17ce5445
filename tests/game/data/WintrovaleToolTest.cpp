// wintrovale-tool run as a program: one JSON line on standard output, errors on standard error.

#include <gtest/gtest.h>

#include "data/TestFiles.h"
#include "engine/runtime/Director.h"
#include "game/data/CorvaneCrypto.h"
#include "game/shell/CorvaneGameManager.h"

namespace {

class WintrovaleToolTest : public ::testing::Test {
protected:
    void TearDown() override {
        CorvaneCrypto::clearKey();
        engine::Director::getInstance()->reset();
    }
    ProgramRun tool(const std::vector<std::string>& arguments) {
        std::vector<std::string> command = {WINTROVALE_TOOL};
        command.insert(command.end(), arguments.begin(), arguments.end());
        return runProgram(command, files.root());
    }
    std::string writePreferences() {
        useDefaultPreferencesKey();
        auto* manager = new CorvaneGameManager();
        manager->setGlobalPreferenceNumber(NumberString("say \"hi\""), "quote", true);
        manager->release();
        return files.writable() + CorvaneGameManager::preferencesFileName;
    }

    TestFiles files;
};

TEST_F(WintrovaleToolTest, PlistPrintsTheDictionaryTheGameReads) {
    const ProgramRun run = tool({"plist", WINTROVALE_FIXTURES "/game/data/nested.plist"});
    EXPECT_EQ(run.exitStatus, 0) << run.err;
    EXPECT_EQ(run.out,
              "{\"kLevelProgressRaceCountKey\": \"12\", \"terrain\": {\"name\": \"Canterbury \\\"one\\\"\", "
              "\"tracks\": [\"0_0\", \"1\", \"2.5\"]}, \"unlocked\": \"0\"}\n");
}

TEST_F(WintrovaleToolTest, PrefsPrintsTheDecodedEntries) {
    const std::string path = writePreferences();
    ProgramRun run = tool({"prefs", path});
    EXPECT_EQ(run.exitStatus, 0) << run.err;
    EXPECT_EQ(run.out,
              "{\"The Five Five\": \"55\", \"The One\": \"1\", \"The One Five Five\": \"155\", \"The True\": \"1\", "
              "\"The Two Five Five\": \"255\", \"quote\": \"say \\\"hi\\\"\"}\n");

    // The key is also found in a resource folder given on the command line.
    ASSERT_TRUE(TestFiles::writeFile(files.resources() + CorvaneCrypto::kKeyResourceName, std::string(128, '7')));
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
        EXPECT_NE(run.err.find(row.file), std::string::npos) << run.err;
    }
    // The same key file decodes the whole file.
    const ProgramRun whole = tool({"prefs", path, "--key", gameKey});
    EXPECT_EQ(whole.exitStatus, 0) << whole.err;
    EXPECT_NE(whole.out.find("\"quote\""), std::string::npos);
}

TEST_F(WintrovaleToolTest, UnreadableInputGoesToStandardErrorWithStatusOne) {
    ASSERT_TRUE(TestFiles::writeFile(files.root() + "notxml", "just text"));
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
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.name);
        const ProgramRun run = tool(row.arguments);
        EXPECT_EQ(run.exitStatus, 1);
        EXPECT_EQ(run.out, "");
        EXPECT_FALSE(run.err.empty());
    }
}

}  // namespace
