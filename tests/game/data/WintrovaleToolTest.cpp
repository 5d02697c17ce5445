// wintrovale-tool run as a program: one JSON line on standard output, errors on standard error.

#include <gtest/gtest.h>

#include "data/TestFiles.h"
#include "engine/runtime/Director.h"
#include "game/data/CorvaneCrypto.h"
#include "game/data/CorvaneGameUtility.h"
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

    // Another key decodes nothing: the game would see no entries, and the tool says why.
    ASSERT_TRUE(TestFiles::writeFile(files.root() + "other.key", std::string(128, '7')));
    run = tool({"prefs", path, "--key", files.root() + "other.key"});
    EXPECT_EQ(run.exitStatus, 0);
    EXPECT_EQ(run.out, "{}\n");
    EXPECT_NE(run.err.find("did not decode whole"), std::string::npos);

    // The key is also found in a resource folder given on the command line.
    ASSERT_TRUE(TestFiles::writeFile(files.resources() + CorvaneCrypto::kKeyResourceName, std::string(128, '7')));
    run = tool({"prefs", path, "--resources", files.resources()});
    EXPECT_EQ(run.out, "{}\n");
}

TEST_F(WintrovaleToolTest, GhostPrintsTheSamplesTheRacerWouldReplay) {
    tVehicleGhostCoords samples[3];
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
        samples[i].riderFrame = i == 1 ? 250 : 14;
        samples[i].trackRotation = -5;
        samples[i].suspensionScale = 0.75f;
        samples[i].raceTime = 0.25f * i;
    }
    // The third record is damaged, and a partial fourth follows: two samples are replayed.
    std::string bytes = tVehicleGhostCoords::encodeRecords(samples, 3);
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
    EXPECT_EQ(tool({"ghost", files.root() + "empty"}).out, "{\"count\":0,\"samples\":[]}\n");
}

TEST_F(WintrovaleToolTest, UnreadableInputGoesToStandardErrorWithStatusOne) {
    ASSERT_TRUE(TestFiles::writeFile(files.root() + "notxml", "just text"));
    ASSERT_TRUE(TestFiles::writeFile(files.root() + "huge", std::string(50u << 20, '\0')));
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
        EXPECT_EQ(run.exitStatus, 1);
        EXPECT_EQ(run.out, "");
        EXPECT_FALSE(run.err.empty());
    }
}

}  // namespace
