/*
 * Checks how CorvaneGameManager loads, saves and protects its encrypted preferences file. A
 * manager loads in its constructor, so a test first puts the key and the files in place, then
 * calls makeManager(), and then compares the table in memory, the bytes on disk and the copies
 * kept aside. A second makeManager() in the same test plays the part of the next start of the
 * game. The key is static state of CorvaneCrypto, shared by managers and by the helpers that
 * decode files, so a test that changes it also changes what both can read from then on.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <random>

#include "EngineTest.h"
#include "data/TestFiles.h"
#include "engine/base/FileUtils.h"
#include "engine/base/Log.h"
#include "game/data/CorvaneCrypto.h"
#include "game/shell/CorvaneGameManager.h"

namespace {

using Table = CorvaneGameManager::PreferenceTable;

// The table a manager must end up with when it finds nothing it can use. Tests compare it whole,
// so a sixth entry fails them just as a wrong value does.
const Table kFirstRun = {{"The One Five Five", "155"},
                         {"The Five Five", "55"},
                         {"The Two Five Five", "255"},
                         {"The One", "1"},
                         {"The True", "1"}};

// Owns the managers a test makes and finds the files they write. Pointers from makeManager() stay
// valid until TearDown(), so several managers can live side by side in one test.
class CorvaneGameManagerPreferencesTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        useDefaultPreferencesKey();
    }
    void TearDown() override {
        // Undoes SetUp() in reverse: managers go while the engine is still set up, then the key,
        // so that neither carries over into the next test of the same process.
        for (CorvaneGameManager* manager : managers) manager->release();
        CorvaneCrypto::clearKey();
        EngineTest::TearDown();
    }
    /// A manager as the game makes it at start: its constructor loads the preferences.
    CorvaneGameManager* makeManager() {
        // Recorded before it is handed out, so that TearDown() can release it; the tests
        // themselves must not.
        managers.push_back(new CorvaneGameManager());
        return managers.back();
    }
    // Joined without a separator, so writable() has to end in one.
    std::string path() const { return files.writable() + CorvaneGameManager::preferencesFileName; }
    std::string fileBytes() const {
        std::string bytes;
        TestFiles::readFile(path(), bytes);
        return bytes;
    }
    // Decodes with the key set at the time of the call, so the text only makes sense under the key
    // the file was written with.
    std::string decodedFile() const { return CorvaneCrypto::decryptToString(fileBytes()); }
    /// The bytes of the one copy of the file kept aside; false when there is not exactly one.
    bool keptCopy(std::string& bytes) const {
        // Clearing first means that a caller who gets false because there are no copies, or
        // several, is not left with old bytes. The size test comes before copies[0] is touched.
        const std::vector<std::string> copies = engine::FileUtils::keptAsideCopies(path());
        bytes.clear();
        return copies.size() == 1 && TestFiles::readFile(copies[0], bytes);
    }
    void removeKeptCopies() const {
        // remove_all rather than remove, because a kept copy can be a folder, as in the test with
        // a FIFO and a folder.
        for (const std::string& copy : engine::FileUtils::keptAsideCopies(path())) std::filesystem::remove_all(copy);
    }

    TestFiles files;
    std::vector<CorvaneGameManager*> managers;
};

TEST_F(CorvaneGameManagerPreferencesTest, FirstRunStoresAndWritesTheFiveEntries) {
    CorvaneGameManager* manager = makeManager();
    EXPECT_EQ(manager->getGlobalPreferences(), kFirstRun);
    EXPECT_EQ(manager->getGlobalPreferenceNumber("The One Five Five").intValue(), 155);
    EXPECT_TRUE(manager->getGlobalPreferenceNumber("The True").boolValue());
    const std::string filler = CorvaneGameManager::preferenceLineFiller;
    EXPECT_EQ(filler, "selectAlpsBackground-hd.pngselectAlpsCloudsBackground-hd.pngselectDesertBackground-hd.png");
    // One line per entry: key, value, filler. The lines come in key order and not in the order of
    // kFirstRun, so "The One" stands before "The One Five Five", a prefix sorting ahead of the
    // longer key.
    EXPECT_EQ(decodedFile(), "The Five Five,55," + filler + "\nThe One,1," + filler + "\nThe One Five Five,155," +
                                 filler + "\nThe True,1," + filler + "\nThe Two Five Five,255," + filler + "\n");
    // Listing the whole folder also proves that the save left no temporary file and no kept copy
    // behind.
    EXPECT_EQ(TestFiles::listFolder(files.writable()),
              std::vector<std::string>{CorvaneGameManager::preferencesFileName});
}

TEST_F(CorvaneGameManagerPreferencesTest, ValuesSurviveAWriteAndTheNextStart) {
    CorvaneGameManager* first = makeManager();
    // 0.1 has no exact float form. The check below wants the short text "0.1" back, not the digits
    // of the widened value. Passing false keeps both changes in memory until the explicit write.
    first->setGlobalPreferenceNumber(NumberString(0.1f), "gain", false);
    first->setGlobalPreferenceNumber(NumberString(-12), "The One", false);
    EXPECT_TRUE(first->writePreferencesToFile());
    CorvaneGameManager* second = makeManager();
    EXPECT_EQ(second->getGlobalPreferenceNumber("gain").getStringValue(), "0.1");
    EXPECT_EQ(second->getGlobalPreferenceNumber("The One").intValue(), -12);
    // The five first-run entries plus "gain"; "The One" was replaced, not added a second time.
    EXPECT_EQ(second->getGlobalPreferences().size(), 6u);
}

TEST_F(CorvaneGameManagerPreferencesTest, OnlyWriteNowTouchesTheFile) {
    CorvaneGameManager* manager = makeManager();
    const std::string before = fileBytes();
    manager->setGlobalPreferenceNumber(NumberString(7), "later", false);
    EXPECT_EQ(fileBytes(), before);
    // A save writes the whole table, so "later", held back in memory until here, reaches the file
    // together with "now".
    manager->setGlobalPreferenceNumber(NumberString(8), "now", true);
    EXPECT_NE(decodedFile().find("later,7,"), std::string::npos);
    EXPECT_NE(decodedFile().find("now,8,"), std::string::npos);
}

TEST_F(CorvaneGameManagerPreferencesTest, MissingKeyReadsAsEmpty) {
    CorvaneGameManager* manager = makeManager();
    // A missing key gives an empty value that converts to 0 and false. A caller who must tell it
    // from a stored 0 has to ask empty().
    const NumberString missing = manager->getGlobalPreferenceNumber("nothing here");
    EXPECT_TRUE(missing.empty());
    EXPECT_EQ(missing.intValue(), 0);
    EXPECT_FALSE(missing.boolValue());
}

TEST_F(CorvaneGameManagerPreferencesTest, ValueWithACommaDoesNotSurviveTheFile) {
    CorvaneGameManager* manager = makeManager();
    // Nothing escapes the comma: the line becomes comma,1,5,filler, which has four fields, and the
    // loader keeps only lines of three. The value is therefore right in memory and gone at the
    // next start.
    manager->setGlobalPreferenceNumber(NumberString("1,5"), "comma", true);
    EXPECT_EQ(manager->getGlobalPreferenceNumber("comma").getStringValue(), "1,5");
    EXPECT_TRUE(makeManager()->getGlobalPreferenceNumber("comma").empty());
}

TEST_F(CorvaneGameManagerPreferencesTest, EmptyTableWritesABlockOfTheEmptyTextAndReadsBackEmpty) {
    CorvaneGameManager* manager = makeManager();
    manager->loadPreferencesFromFile();
    ASSERT_TRUE(TestFiles::writeFile(path(), CorvaneCrypto::encryptToString("")));
    // Loading replaces the table instead of merging into it: the five entries this manager already
    // held are gone afterwards.
    manager->loadPreferencesFromFile();
    EXPECT_TRUE(manager->getGlobalPreferences().empty());
    EXPECT_TRUE(manager->writePreferencesToFile());
    // An empty table still makes a file with bytes in it, which is how the next start can tell it
    // from a first run and leave it unchanged.
    const std::string block = fileBytes();
    EXPECT_FALSE(block.empty());
    EXPECT_EQ(CorvaneCrypto::decryptToString(block), "");
    // A file that holds a block is not a first run, however little it decodes to.
    EXPECT_TRUE(makeManager()->getGlobalPreferences().empty());
    EXPECT_EQ(fileBytes(), block);
}

TEST_F(CorvaneGameManagerPreferencesTest, OnlyLinesOfThreeFieldsAreKept) {
    // Empty fields do not count when a line is split. So ",lead,f" has two fields and is dropped,
    // while "b,,2,f" has three and gives b the value 2. The last line needs no line break, and its
    // 9 replaces the 1 that "a" got from the first line.
    ASSERT_TRUE(TestFiles::writeFile(path(), CorvaneCrypto::encryptToString("a,1,f\n"
                                                                            "two,fields\n"
                                                                            "four,1,f,x\n"
                                                                            "\n\n"
                                                                            ",lead,f\n"
                                                                            "b,,2,f\n"
                                                                            "c,3,anything at all\n"
                                                                            "a,9,f")));
    EXPECT_EQ(makeManager()->getGlobalPreferences(), (Table{{"a", "9"}, {"b", "2"}, {"c", "3"}}));
}

TEST_F(CorvaneGameManagerPreferencesTest, DamagedFilesGiveDefaultsOrPartialTablesAndAreKept) {
    // A valid file of many entries, so that a cut leaves some of them.
    Table many;
    // Keys run from entry1000 with value 0 to entry1399 with value 14763. No two values are equal,
    // so a value that slipped to another key would be noticed.
    for (int i = 0; i < 400; ++i) many["entry" + std::to_string(1000 + i)] = std::to_string(i * 37);
    const std::string whole = CorvaneCrypto::encryptToString(CorvaneGameManager::preferencesText(many));
    // The fixed seed makes the garbage the same on every run, so a failure can be repeated.
    std::mt19937 generator(5);
    std::string garbage(3000, '\0');
    for (char& c : garbage) c = static_cast<char>(generator());
    CorvaneCrypto::Key otherKey{};
    otherKey.fill(0x5A);

    // What the table must hold after the load. kPartial means some entries but not all, each with
    // its right value; kWhole means all of them, although the file itself still counts as damaged.
    enum Expect { kFirstRunWritten, kEmpty, kPartial, kWhole };
    const struct {
        const char* name;
        std::string bytes;
        Expect expect;
        bool keptAside;
    } cases[] = {
        {"empty file is a first run", "", kFirstRunWritten, false},
        {"garbage", garbage, kEmpty, true},
        {"one byte", "\x01", kEmpty, true},
        {"truncated to a third", whole.substr(0, whole.size() / 3), kPartial, true},
        // Only the checksum is lost: every entry is there, but the file is still not whole.
        {"last byte lost", whole.substr(0, whole.size() - 1), kWhole, true},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.name);
        // keptCopy() wants exactly one copy, so those of the row before have to go first.
        removeKeptCopies();
        ASSERT_TRUE(TestFiles::writeFile(path(), row.bytes));
        CorvaneGameManager* manager = makeManager();
        const Table& table = manager->getGlobalPreferences();
        if (row.expect == kFirstRunWritten) {
            EXPECT_EQ(table, kFirstRun);
            // Decoded from disk, to show that the defaults were saved at once and not just put in
            // memory.
            EXPECT_EQ(CorvaneGameManager::preferencesFromBlock(fileBytes()), kFirstRun);
        } else if (row.expect == kEmpty) {
            EXPECT_TRUE(table.empty());
        } else if (row.expect == kWhole) {
            EXPECT_EQ(table, many);
        } else {
            EXPECT_FALSE(table.empty());
            EXPECT_LT(table.size(), many.size());
            // Entries may be missing but never wrong. Text that ends before the filler leaves a
            // line with too few fields, which is dropped; text that ends inside the filler leaves
            // three fields and an intact value.
            for (const auto& [key, value] : table) EXPECT_EQ(many.at(key), value) << key;
        }
        std::string aside;
        EXPECT_EQ(keptCopy(aside), row.keptAside);
        if (row.keptAside) {
            EXPECT_EQ(aside, row.bytes);
            // The game goes on with what it read; the next write starts a new file beside the kept one.
            EXPECT_TRUE(manager->writePreferencesToFile());
            EXPECT_EQ(CorvaneGameManager::preferencesFromBlock(fileBytes()), table);
        }
    }
}

TEST_F(CorvaneGameManagerPreferencesTest, FileReadsBackOnlyWithTheKeyItWasWrittenWith) {
    makeManager()->setGlobalPreferenceNumber(NumberString(3), "laps", true);
    const std::string written = fileBytes();
    CorvaneCrypto::Key otherKey{};
    otherKey.fill(0x5A);
    CorvaneCrypto::setKey(otherKey);
    // A wrong key counts as damage, not as a first run: the table is empty instead of holding the
    // defaults, and the file moves aside unchanged, so it can be restored later.
    EXPECT_TRUE(makeManager()->getGlobalPreferences().empty());
    std::string aside;
    ASSERT_TRUE(keptCopy(aside));
    EXPECT_EQ(aside, written);

    // Put back under the right key, the same bytes read as before.
    useDefaultPreferencesKey();
    ASSERT_TRUE(TestFiles::writeFile(path(), written));
    EXPECT_EQ(makeManager()->getGlobalPreferenceNumber("laps").intValue(), 3);
}

TEST_F(CorvaneGameManagerPreferencesTest, HugeFileIsNotReadAndNotOverwritten) {
    // A sparse 100 MB file: no memory for it is ever needed, and it is moved aside, not replaced.
    ASSERT_TRUE(TestFiles::writeFile(path(), "x"));
    // Extends the one-byte file to 104,857,600 bytes; the added part reads as zeros.
    ASSERT_EQ(::truncate(path().c_str(), 100l << 20), 0);
    engine::LogCapture log;
    CorvaneGameManager* manager = makeManager();
    // Unlike garbage, which is read and gives an empty table, a file too big to read gives the
    // defaults, and these are written to the path it was moved from.
    EXPECT_EQ(manager->getGlobalPreferences(), kFirstRun);
    EXPECT_EQ(CorvaneGameManager::preferencesFromBlock(fileBytes()), kFirstRun);
    const std::vector<std::string> copies = engine::FileUtils::keptAsideCopies(path());
    ASSERT_EQ(copies.size(), 1u);
    struct stat info;
    // The size alone is compared, which spares reading 100 MB back.
    ASSERT_EQ(::stat(copies[0].c_str(), &info), 0);
    EXPECT_EQ(info.st_size, 100l << 20);
    EXPECT_TRUE(log.contains("CorvaneGameManager"));
}

TEST_F(CorvaneGameManagerPreferencesTest, ResourceCopyIsUsedWhenThePlayerHasNone) {
    const std::string shipped = CorvaneCrypto::encryptToString("shipped,1,f\n");
    ASSERT_TRUE(TestFiles::writeFile(files.resources() + CorvaneGameManager::preferencesFileName, shipped));
    EXPECT_EQ(makeManager()->getGlobalPreferences(), (Table{{"shipped", "1"}}));
    // Loading the shipped copy writes nothing to the player's folder.
    EXPECT_FALSE(TestFiles::exists(path()));
}

TEST_F(CorvaneGameManagerPreferencesTest, AnUnreadablePlayerFileGivesWayToTheShippedOneAndIsKept) {
    const std::string shipped = CorvaneCrypto::encryptToString("shipped,1,f\n");
    ASSERT_TRUE(TestFiles::writeFile(files.resources() + CorvaneGameManager::preferencesFileName, shipped));
    // One byte over the bound is enough for the file to be refused unread.
    const std::string huge(CorvaneGameManager::kMaxPreferencesFileBytes + 1, 'p');
    ASSERT_TRUE(TestFiles::writeFile(path(), huge));
    engine::LogCapture log;
    CorvaneGameManager* manager = makeManager();
    EXPECT_EQ(manager->getGlobalPreferences(), (Table{{"shipped", "1"}}));
    std::string aside;
    ASSERT_TRUE(keptCopy(aside));
    EXPECT_EQ(aside, huge);
    EXPECT_TRUE(log.contains("using the shipped one")) << log.text();
    // The shipped copy is whole, so it stays where it is; the player's next save is a new file.
    EXPECT_TRUE(manager->writePreferencesToFile());
    EXPECT_EQ(CorvaneGameManager::preferencesFromBlock(fileBytes()), (Table{{"shipped", "1"}}));
    std::string resource;
    ASSERT_TRUE(TestFiles::readFile(files.resources() + CorvaneGameManager::preferencesFileName, resource));
    EXPECT_EQ(resource, shipped);
}

TEST_F(CorvaneGameManagerPreferencesTest, WithoutAKeyTheFileIsLeftAlone) {
    makeManager()->setGlobalPreferenceNumber(NumberString(3), "laps", true);
    const std::string written = fileBytes();
    CorvaneCrypto::clearKey();
    engine::LogCapture log;
    CorvaneGameManager* manager = makeManager();
    EXPECT_EQ(manager->getGlobalPreferences(), kFirstRun);
    // Without a key the manager holds only defaults, so a save would cost the player the stored
    // "laps". Both ways of saving, this one and the write-now flag below, have to leave the file
    // alone.
    EXPECT_FALSE(manager->writePreferencesToFile());
    manager->setGlobalPreferenceNumber(NumberString(4), "laps", true);
    EXPECT_EQ(fileBytes(), written);
    EXPECT_TRUE(log.contains("no preferences key"));
}

TEST_F(CorvaneGameManagerPreferencesTest, KeyIsReadFromTheResourcesAtStart) {
    CorvaneCrypto::clearKey();
    CorvaneCrypto::Key key{};
    key.fill(0x11);
    // The key file holds hexadecimal digits, two to a byte: each "11" reads as 0x11, so 128 digits
    // give 64 such bytes, the same as the key filled above.
    ASSERT_TRUE(TestFiles::writeFile(files.resources() + CorvaneCrypto::kKeyResourceName, std::string(128, '1')));
    makeManager();
    EXPECT_TRUE(CorvaneCrypto::hasKey());
    // Sets the expected key by hand, so the file written at the first run decodes only if the key
    // read from the resources was the same.
    CorvaneCrypto::setKey(key);
    EXPECT_EQ(CorvaneGameManager::preferencesFromBlock(fileBytes()), kFirstRun);
}

TEST_F(CorvaneGameManagerPreferencesTest, EveryDamagedFileIsKeptUnderItsOwnName) {
    // Each start with a damaged file keeps that file: none replaces the copy of an earlier one.
    const std::vector<std::string> damaged = {"first damage", "second damage", "third damage"};
    for (const std::string& bytes : damaged) {
        ASSERT_TRUE(TestFiles::writeFile(path(), bytes));
        makeManager();
    }
    std::vector<std::string> kept;
    for (const std::string& copy : engine::FileUtils::keptAsideCopies(path())) {
        std::string bytes;
        ASSERT_TRUE(TestFiles::readFile(copy, bytes));
        kept.push_back(bytes);
    }
    // Compared as a list, so the copies must also be listed in the order in which they were made.
    EXPECT_EQ(kept, damaged);
}

TEST_F(CorvaneGameManagerPreferencesTest, AFileThatIsNotARegularFileIsKeptAsideWithoutWaiting) {
    // Opening a FIFO for plain reading blocks until someone writes to it, so a loader that did not
    // look at the file type first would hang here.
    const struct {
        const char* name;
        bool (*make)(const std::string& path);
    } cases[] = {
        {"a FIFO", [](const std::string& p) { return TestFiles::makeFifo(p); }},
        {"a folder", [](const std::string& p) { return std::filesystem::create_directory(p); }},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.name);
        std::filesystem::remove(path());  // the first run's file of the row before
        ASSERT_TRUE(row.make(path()));
        engine::LogCapture log;
        EXPECT_EQ(makeManager()->getGlobalPreferences(), kFirstRun);
        EXPECT_EQ(CorvaneGameManager::preferencesFromBlock(fileBytes()), kFirstRun);
        const std::vector<std::string> copies = engine::FileUtils::keptAsideCopies(path());
        ASSERT_EQ(copies.size(), 1u);
        struct stat info;
        // Looks at the copy without opening it, since opening the FIFO could block.
        ASSERT_EQ(::lstat(copies[0].c_str(), &info), 0);
        EXPECT_FALSE(S_ISREG(info.st_mode));
        EXPECT_TRUE(log.contains("CorvaneGameManager: \"com.qv3trail.WintrovaleProd\" cannot be read; kept as"))
            << log.text();
        removeKeptCopies();
    }
}

TEST_F(CorvaneGameManagerPreferencesTest, AFileThatCanBeNeitherReadNorMovedIsNeverWrittenOver) {
    // Arranged before the first manager is made, because the load in its constructor has to meet
    // the stuck file.
    const std::string folder =
        files.useWritableFolderWhereNothingCanBeKeptAside(CorvaneGameManager::preferencesFileName);
    const std::string stuck = folder + CorvaneGameManager::preferencesFileName;
    // The first file can be read but does not decode, the second is too long to be read; both have
    // to end in the same refusal.
    const struct {
        const char* name;
        std::string bytes;
    } cases[] = {
        {"garbage", "not a preferences block"},
        {"over the size bound", std::string(CorvaneGameManager::kMaxPreferencesFileBytes + 1, 'x')},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.name);
        ASSERT_TRUE(TestFiles::writeFile(stuck, row.bytes));
        engine::LogCapture log;
        CorvaneGameManager* manager = makeManager();
        // Elsewhere a damaged file has moved away and the next save is free to use its name. Here
        // it is still in place, so the manager must remember that and refuse both kinds of save.
        EXPECT_FALSE(manager->writePreferencesToFile());
        manager->setGlobalPreferenceNumber(NumberString(4), "laps", true);
        std::string bytes;
        ASSERT_TRUE(TestFiles::readFile(stuck, bytes));
        EXPECT_EQ(bytes, row.bytes);
        EXPECT_TRUE(log.contains("cannot be read or moved aside")) << log.text();
    }
}

TEST_F(CorvaneGameManagerPreferencesTest, TemporaryFilesOfAKilledSaveGoAtTheNextStart) {
    // What writeFileAtomically leaves when the process dies between writing and renaming.
    const std::string leftOver = files.writable() + "." + CorvaneGameManager::preferencesFileName + ".tmp-a1B2c3";
    // A leftover of another file goes too: the cleanup follows the form of the name, a leading dot
    // and ".tmp-" before the ending. "notes.tmp-a1B2c3" lacks the dot and stays.
    const std::string otherLeftOver = files.writable() + ".optionsConfig.plist.tmp-Zz9Yy8";
    ASSERT_TRUE(TestFiles::writeFile(leftOver, "half a save"));
    ASSERT_TRUE(TestFiles::writeFile(otherLeftOver, "half a save"));
    ASSERT_TRUE(TestFiles::writeFile(files.writable() + "notes.tmp-a1B2c3", "not ours"));
    makeManager();
    EXPECT_FALSE(TestFiles::exists(leftOver));
    EXPECT_FALSE(TestFiles::exists(otherLeftOver));
    EXPECT_TRUE(TestFiles::exists(files.writable() + "notes.tmp-a1B2c3"));
    EXPECT_TRUE(TestFiles::exists(path()));
}

TEST_F(CorvaneGameManagerPreferencesTest, SharedManagerIsCreatedOnceWithItsPreferences) {
    // Not made by makeManager(), so it is not in the managers list and TearDown() does not release
    // it.
    CorvaneGameManager* shared = CorvaneGameManager::sharedManager();
    ASSERT_NE(shared, nullptr);
    EXPECT_EQ(CorvaneGameManager::sharedManager(), shared);
    EXPECT_EQ(shared->getGlobalPreferenceNumber("The Two Five Five").intValue(), 255);
}

}  // namespace
