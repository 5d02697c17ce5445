// The game's files checked against readers and writers nobody here wrote: Python's plistlib and zlib.

#include <gtest/gtest.h>

#include "data/TestFiles.h"
#include "engine/base/Array.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/base/Dictionary.h"
#include "engine/base/String.h"
#include "engine/runtime/Director.h"
#include "game/data/CorvaneCrypto.h"
#include "game/data/CorvaneGameUtility.h"
#include "game/shell/CorvaneGameManager.h"

namespace {

// The script's first argument selects what it does: "write-plist", "read-plist" or "decode-prefs".
// The paths follow it.
const std::string kScript = WINTROVALE_FIXTURES "/game/data/plist_interop.py";

class InteroperabilityTest : public ::testing::Test {
protected:
    // The key and the director are shared by the whole process and outlive the test, so they are
    // reset here to keep them from reaching the next one.
    void TearDown() override {
        CorvaneCrypto::clearKey();
        engine::Director::getInstance()->reset();
    }
    // Runs the script and waits for it to end. Its output is collected in the root folder, outside
    // the writable and resource folders that the game code uses. A failing script does not fail
    // the test by itself, so callers check exitStatus and show err.
    ProgramRun python(const std::vector<std::string>& arguments) {
        std::vector<std::string> command = {WINTROVALE_PYTHON, kScript};
        command.insert(command.end(), arguments.begin(), arguments.end());
        return runProgram(command, files.root());
    }

    TestFiles files;
};

TEST_F(InteroperabilityTest, PropertyListWrittenByPlistlibReadsToTheSameValues) {
    const ProgramRun run = python({"write-plist", files.writable() + "fromPython.plist"});
    ASSERT_EQ(run.exitStatus, 0) << run.err;
    engine::AutoreleasePool::Scope pool;
    engine::Dictionary* read = CorvaneGameUtility::createCCDictionaryWithContentsOfFile("fromPython.plist");
    // Every value comes back as text: true and false as "1" and "0", numbers as their decimal
    // digits, and escaped characters as themselves. If the file could not be read, describe gives
    // "none" for the null pointer, so the test fails with a readable difference instead of a
    // crash.
    EXPECT_EQ(describe(read),
              "{count=\"42\";empty=\"\";emptyDict={};kOptionsMusicGain=\"0.25\";"
              "name=\"Spirit Mountain & <Buffalo River>\";negative=\"-7\";"
              "nested={inner={deep=\"yes\";};list=[\"a\",\"1\",[\"2.5\",\"b\",],];};off=\"0\";on=\"1\";ratio=\"0.5\";"
              "unicode=\"b\xC3\xA4r \xE2\x9D\x84\";}");
}

TEST_F(InteroperabilityTest, OptionsFileWrittenByTheGameReadsInPlistlib) {
    engine::AutoreleasePool::Scope pool;
    engine::Dictionary* options = firstRunOptions();
    ASSERT_TRUE(CorvaneGameUtility::saveDictionaryToFile(options, "optionsConfig.plist"));
    ProgramRun run = python({"read-plist", files.writable() + "optionsConfig.plist"});
    ASSERT_EQ(run.exitStatus, 0) << run.err;
    // The gains are strings in the file, not numbers, which is why "0.50" keeps its last zero. The
    // expected keys are in sorted order, not in the order in which they were set.
    EXPECT_EQ(run.out,
              "{\"kOptionsMusicGain\": \"0.25\", \"kOptionsSoundEffectGain\": \"0.2\", "
              "\"kOptionsTiltSensitivity\": \"0.50\", \"kTouchControlEnabled\": \"1\"}\n");

    // Nested containers and text that XML has to escape survive the trip as well.
    engine::Dictionary* progress = engine::Dictionary::create();
    engine::Dictionary* inner = engine::Dictionary::create();
    inner->setObject(engine::String::create("a & b < c > d"), "text");
    progress->setObject(inner, "inner");
    // The empty string at the end must stay an element of the list and not vanish.
    progress->setObject(engine::Array::create({engine::String::create("0_1"), engine::String::create("")}), "list");
    ASSERT_TRUE(CorvaneGameUtility::saveDictionaryToFile(progress, "progress.plist"));
    run = python({"read-plist", files.writable() + "progress.plist"});
    ASSERT_EQ(run.exitStatus, 0) << run.err;
    EXPECT_EQ(run.out, "{\"inner\": {\"text\": \"a & b < c > d\"}, \"list\": [\"0_1\", \"\"]}\n");
}

// The script gets the same key file that the game loads, so the two sides share nothing but the
// key and the file. The key is loaded before the manager stores a value.
TEST_F(InteroperabilityTest, PreferencesFileDecodesWithZlibAfterUnscramblingWithTheDefaultKey) {
    useDefaultPreferencesKey();
    auto* manager = new CorvaneGameManager();
    manager->setGlobalPreferenceNumber(NumberString(0.75f), "alpha", false);
    manager->setGlobalPreferenceNumber(NumberString("x"), "Zeta", true);
    const std::string filler = CorvaneGameManager::preferenceLineFiller;
    ProgramRun run = python({"decode-prefs", files.writable() + CorvaneGameManager::preferencesFileName,
                             WINTROVALE_ASSETS_DIR "/preferences.key"});
    ASSERT_EQ(run.exitStatus, 0) << run.err;
    // Lines have the form key,value,filler and are ordered by the bytes of the key, so "Zeta"
    // comes before "alpha". Ordering whole lines would differ: "The One Five Five" would precede
    // "The One", because a space sorts before a comma. The "The ..." entries are not set by this
    // test but come from the manager, and "alpha" is there although it was set with false.
    EXPECT_EQ(run.out, "The Five Five,55," + filler + "\n" + "The One,1," + filler + "\n" + "The One Five Five,155," +
                           filler + "\n" + "The True,1," + filler + "\n" + "The Two Five Five,255," + filler + "\n" +
                           "Zeta,x," + filler + "\n" + "alpha,0.75," + filler + "\n");
    // The manager was made with new and is in no pool, so the test gives up its reference itself.
    manager->release();
}

}  // namespace
