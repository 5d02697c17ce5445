/*
 * Checks the static helpers of CorvaneGameUtility: text splitting and formatting, random numbers,
 * names and sprites for scaled content, and files in the writable and resource folders. Tests that
 * need many inputs walk a table of rows, and SCOPED_TRACE names the row that failed. Plain text
 * tests need no fixture; the others derive from EngineTest, which gives them the director, or hold
 * a TestFiles, which points the engine's file paths at temporary folders. Helpers that return
 * engine objects run inside an AutoreleasePool::Scope, since the pool owns their results.
 */
#include "game/data/CorvaneGameUtility.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <climits>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <set>

#include "EngineTest.h"
#include "data/TestFiles.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/base/Dictionary.h"
#include "engine/base/FileUtils.h"
#include "engine/base/Log.h"
#include "engine/base/PlistWriter.h"
#include "engine/base/String.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/LabelBMFont.h"
#include "engine/scene/Node.h"
#include "engine/scene/Sprite.h"

namespace {

using Pieces = std::vector<std::string>;

// Matches are taken from left to right without overlap, so "aaa" at "aa" is an empty piece, which
// is dropped, and the rest "a". An empty delimiter can't separate anything and gives the whole
// text as one piece, while text made of delimiters alone gives no pieces.
TEST(CorvaneGameUtilityTextTest, SplitDropsEmptyPieces) {
    const struct {
        std::string text;
        std::string delimiter;
        Pieces pieces;
    } cases[] = {
        {"a,,b,", ",", {"a", "b"}},
        {",a", ",", {"a"}},
        {"a<>b<><>c", "<>", {"a", "b", "c"}},
        {"aaa", "aa", {"a"}},
        {"", ",", {}},
        {",,,", ",", {}},
        {"no delimiter", ",", {"no delimiter"}},
        {"abc", "", {"abc"}},
        {"k,v,filler", ",", {"k", "v", "filler"}},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE("\"" + row.text + "\" at \"" + row.delimiter + "\"");
        EXPECT_EQ(CorvaneGameUtility::split(row.text, row.delimiter), row.pieces);
    }
}

// A newline ends a line rather than separating two, so "\n" is one blank line and "a\n" would not
// gain an empty second one. Text without a final newline still yields its last line. Only '\n'
// counts: a '\r' before it stays in the line, and callers have to strip it.
TEST(CorvaneGameUtilityTextTest, TextLinesKeepBlankLinesButNoEmptyLastLine) {
    const struct {
        std::string text;
        Pieces lines;
    } cases[] = {
        {"a\n\nb\n", {"a", "", "b"}},
        {"a\r\nb", {"a\r", "b"}},
        {"", {}},
        {"\n", {""}},
        {"\n\n", {"", ""}},
        {"a", {"a"}},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.text);
        EXPECT_EQ(CorvaneGameUtility::getTextLinesKeepBlankLines(row.text), row.lines);
    }
}

// The full result would be 3002 characters, the 3000 'z' and two brackets. The first 1023 survive,
// which are "<" and 1022 'z', so the closing ">" is lost without any error.
TEST(CorvaneGameUtilityTextTest, FormattingIsCutAtTenTwentyThreeCharacters) {
    EXPECT_EQ(CorvaneGameUtility::stringWithFormat("%d_%d", 2, 9), "2_9");
    const std::string longText(3000, 'z');
    const std::string formatted = CorvaneGameUtility::stringWithFormat("<%s>", longText.c_str());
    EXPECT_EQ(formatted.size(), 1023u);
    EXPECT_EQ(formatted, "<" + longText.substr(0, 1022));
}

// The search must go on after the inserted text: replacing "a" by "aa" in "aa" gives "aaaa",
// whereas searching the new text again would find another "a" forever. An empty search text leaves
// the input as it is, and the "%d_%d" row shows that the text is not used as a format.
TEST(CorvaneGameUtilityTextTest, ReplacementIsNotReplacedAgain) {
    engine::AutoreleasePool::Scope pool;
    const struct {
        const char* text;
        const char* find;
        const char* replacement;
        const char* result;
    } cases[] = {
        {"aXbXc", "X", "YY", "aYYbYYc"},      {"aa", "a", "aa", "aaaa"}, {"abab", "ab", "", ""},
        {"none here", "X", "Y", "none here"}, {"keep", "", "Y", "keep"}, {"%d_%d", "_", "-", "%d-%d"},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.text);
        engine::String* result = CorvaneGameUtility::replaceString(row.text, row.find, row.replacement);
        ASSERT_NE(result, nullptr);
        EXPECT_EQ(result->getString(), row.result);
        // The pool holds the result, so a caller does not release it and must retain it to keep it
        // longer than the pool's scope.
        EXPECT_TRUE(pool.pool().contains(result));
    }
}

TEST(CorvaneGameUtilityTextTest, StringsCompareByteWiseUpToTheFirstZero) {
    engine::String a("Canterbury"), b("Canterbury"), c("Canterburx");
    // The explicit length 3 is needed to get the zero into the string, because construction from a
    // bare literal would stop at it. Both then compare as "a", so the differing third byte goes
    // unnoticed.
    engine::String zeroB(std::string("a\0b", 3)), zeroC(std::string("a\0c", 3));
    EXPECT_TRUE(CorvaneGameUtility::compareCCStrings(&a, &b));
    EXPECT_FALSE(CorvaneGameUtility::compareCCStrings(&a, &c));
    EXPECT_TRUE(CorvaneGameUtility::compareCCStrings(&zeroB, &zeroC));
    EXPECT_FALSE(CorvaneGameUtility::compareCCStrings(&a, nullptr));
    // Two null strings are not equal either, so a true result means that both strings exist.
    EXPECT_FALSE(CorvaneGameUtility::compareCCStrings(nullptr, nullptr));
}

TEST(CorvaneGameUtilityTextTest, RandomNumbersCoverBothBounds) {
    // A fixed seed for the drand48 family makes its sequence repeat from run to run.
    srand48(1234);
    EXPECT_EQ(CorvaneGameUtility::getRandomNumberWithMinMax(5, 5), 5u);
    // A range given the wrong way round yields its first argument instead of failing.
    EXPECT_EQ(CorvaneGameUtility::getRandomNumberWithMinMax(7, 3), 7u);
    const struct { unsigned min, max; } ranges[] = {{1, 4}, {1, 3}, {1, 5}, {0, 1}};
    for (const auto& range : ranges) {
        SCOPED_TRACE(std::to_string(range.min) + ".." + std::to_string(range.max));
        std::set<unsigned> seen;
        // The widest range in the table has five values. With even draws, the chance that 2000 of
        // them miss a given value is 0.8 to the power of 2000, so the count below does not fail by
        // bad luck.
        for (int i = 0; i < 2000; ++i) {
            const unsigned value = CorvaneGameUtility::getRandomNumberWithMinMax(range.min, range.max);
            ASSERT_GE(value, range.min);
            ASSERT_LE(value, range.max);
            seen.insert(value);
        }
        // Every value was checked to lie within the bounds, so seeing max - min + 1 different ones
        // means that none was left out, the two bounds included. For 1..4 that is 4.
        EXPECT_EQ(seen.size(), range.max - range.min + 1);
    }
    // The widest range has 2^32 values; counting them must not wrap to zero.
    unsigned highest = 0;
    for (int i = 0; i < 200; ++i)
        highest = std::max(highest, CorvaneGameUtility::getRandomNumberWithMinMax(0, UINT_MAX));
    // Even draws would all stay in the lower half with a chance of only 1 in 2^200, so a smaller
    // maximum means that part of the range is never reached.
    EXPECT_GT(highest, UINT_MAX / 2);
}

class CorvaneGameUtilityEngineTest : public EngineTest {};

// The 1.99 row sits on the limit itself and still keeps the plain name. The "-hd" goes in front of
// the extension, and only when the name has exactly one dot: "a.b.png" and "noextension" come back
// unchanged. No such files exist here, so the adjustment works on the name alone.
TEST_F(CorvaneGameUtilityEngineTest, HdNamesOnlyAboveScaleOnePointNineNine) {
    const struct {
        float scale;
        const char* name;
        const char* adjusted;
    } cases[] = {
        {1.0f, "button.png", "button.png"},    {1.99f, "button.png", "button.png"},
        {2.0f, "button.png", "button-hd.png"}, {2.0f, "a.b.png", "a.b.png"},
        {2.0f, "noextension", "noextension"},  {2.0f, "corvaneFont.fnt", "corvaneFont-hd.fnt"},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(std::string(row.name) + " at " + std::to_string(row.scale));
        director()->setContentScaleFactor(row.scale);
        EXPECT_EQ(CorvaneGameUtility::hdFileNameAdjustedIfContentIsScaled(row.name), row.adjusted);
    }
}

// The scaled size is 100 * 2 = 200 by 50 * 0.5 = 25. The anchor in the middle puts the origin half
// of that before the position: 300 - 100 = 200 and 200 - 12.5 = 187.5. The 45 degrees are set to
// show that they change nothing, so the result is not a bounding box for a rotated node.
TEST_F(CorvaneGameUtilityEngineTest, NodeRectangleUsesScaleAndAnchorButNotRotation) {
    engine::AutoreleasePool::Scope pool;
    engine::Node* node = engine::Node::create();
    node->setContentSize(engine::Size(100, 50));
    node->setScaleX(2);
    node->setScaleY(0.5f);
    node->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
    node->setPosition(300, 200);
    node->setRotation(45);
    const engine::Rect rect = CorvaneGameUtility::getRectForNode(node);
    EXPECT_FLOAT_EQ(rect.origin.x, 200);
    EXPECT_FLOAT_EQ(rect.origin.y, 187.5f);
    EXPECT_FLOAT_EQ(rect.size.width, 200);
    EXPECT_FLOAT_EQ(rect.size.height, 25);
}

/// The engine's label and sprite fixtures, copied into the resources under the game's names.
class CorvaneGameUtilityArtworkTest : public EngineTest {
protected:
    // The files member is built before SetUp runs, so the resource folder already exists here. A
    // failed ASSERT in SetUp makes googletest skip the test body, so no test runs with half of its
    // artwork.
    void SetUp() override {
        EngineTest::SetUp();
        const std::string labels = WINTROVALE_FIXTURES "/engine/labels/";
        const std::string sprites = WINTROVALE_FIXTURES "/engine/sprites/";
        // There is no plain "onlyhd.png", so that name can load only in its "-hd" form. "a.b.png"
        // has no "-hd" partner, so it loads only if its name is left alone.
        const struct {
            std::string from, to;
        } copies[] = {
            {labels + "fixture.fnt", "corvaneFont.fnt"},
            {labels + "fixture.png", "fixture.png"},
            {labels + "fixture-hd.fnt", "corvaneFont-hd.fnt"},
            {labels + "fixture-hd.png", "fixture-hd.png"},
            {sprites + "image.png", "button.png"},
            {sprites + "image-hd.png", "onlyhd-hd.png"},
            {sprites + "image.png", "a.b.png"},
        };
        for (const auto& copy : copies) {
            std::string bytes;
            ASSERT_TRUE(TestFiles::readFile(copy.from, bytes)) << copy.from;
            ASSERT_TRUE(TestFiles::writeFile(files.resources() + copy.to, bytes));
        }
    }
    // The pool is drained first, so that the labels and sprites made by the test drop their hold
    // on fonts and textures before the caches are emptied. The base class comes last, after
    // everything that still uses the engine.
    void TearDown() override {
        // The caches would keep these fonts and images, and their paths in a removed folder.
        pool.pool().drain();
        engine::LabelBMFont::purgeCachedData();
        engine::TextureCache::getInstance()->removeAllTextures();
        EngineTest::TearDown();
    }

    // Members are destroyed in reverse order after TearDown, so the pool goes before the files
    // object resets the engine's paths.
    TestFiles files;
    engine::AutoreleasePool::Scope pool;
};

// The label's scale is the wanted size divided by 32: size 16 gives 0.5 and size 64 gives 2. The
// content scale only selects the font file and does not enter the label's own scale, as the last
// row shows.
TEST_F(CorvaneGameUtilityArtworkTest, LabelsUseTheGameFontScaledBySize) {
    const struct {
        float contentScale;
        float size;
        const char* font;
    } cases[] = {{1.0f, 32, "corvaneFont.fnt"}, {1.0f, 16, "corvaneFont.fnt"}, {2.0f, 64, "corvaneFont-hd.fnt"}};
    for (const auto& row : cases) {
        SCOPED_TRACE(row.font + std::string(" size ") + std::to_string(row.size));
        director()->setContentScaleFactor(row.contentScale);
        engine::LabelBMFont* label = CorvaneGameUtility::createLabelWithString("10", row.size);
        ASSERT_NE(label, nullptr);
        EXPECT_TRUE(pool.pool().contains(label));
        EXPECT_EQ(label->getString(), "10");
        EXPECT_EQ(label->getFntFile(), row.font);
        EXPECT_FLOAT_EQ(label->getScaleX(), row.size / 32);
        EXPECT_FLOAT_EQ(label->getScaleY(), row.size / 32);
    }
}

TEST_F(CorvaneGameUtilityArtworkTest, SpritesTakeTheHdImageAtContentScaleTwo) {
    director()->setContentScaleFactor(1);
    engine::Sprite* normal = CorvaneGameUtility::sprite("button.png");
    ASSERT_NE(normal, nullptr);
    // At content scale 1 the name is used as it stands and no such file exists. A missing image
    // gives null rather than a placeholder, so callers have to check the result.
    EXPECT_EQ(CorvaneGameUtility::sprite("onlyhd.png"), nullptr);

    director()->setContentScaleFactor(2);
    // Only the "-hd" name exists for this one, so a sprite proves the name was adjusted.
    engine::Sprite* hd = CorvaneGameUtility::sprite("onlyhd.png");
    ASSERT_NE(hd, nullptr);
    // Twice the pixels at twice the scale: the same size in points.
    EXPECT_EQ(hd->getContentSize(), normal->getContentSize());
    // Two dots: used as it is.
    EXPECT_NE(CorvaneGameUtility::sprite("a.b.png"), nullptr);
    EXPECT_EQ(CorvaneGameUtility::sprite("missing.png"), nullptr);
}

// googletest builds a new fixture object for each test, so each one starts with empty folders.
class CorvaneGameUtilityFileTest : public ::testing::Test {
protected:
    TestFiles files;
};

// The writable folder is searched before the resources. A missing file and an empty one both read
// as empty text, so a caller that must tell them apart needs the PlayerFile result of the longer
// overload.
TEST_F(CorvaneGameUtilityFileTest, WritableCopyOverridesTheResource) {
    ASSERT_TRUE(TestFiles::writeFile(files.resources() + "both", "resource"));
    ASSERT_TRUE(TestFiles::writeFile(files.resources() + "onlyResource", "shipped"));
    ASSERT_TRUE(TestFiles::writeFile(files.writable() + "both", "player"));
    ASSERT_TRUE(TestFiles::writeFile(files.writable() + "emptyPlayer", ""));
    ASSERT_TRUE(TestFiles::writeFile(files.resources() + "emptyPlayer", "shipped"));
    const struct {
        const char* name;
        std::string bytes;
    } cases[] = {
        {"both", "player"},
        {"onlyResource", "shipped"},
        {"missing", ""},
        // An empty file of the player's is still the player's file.
        {"emptyPlayer", ""},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(CorvaneGameUtility::readDataFromFile(row.name), row.bytes);
    }
}

TEST_F(CorvaneGameUtilityFileTest, NamesThatLeaveTheWritableFolderAreRefused) {
    // The file lies one level above the writable folder, exactly where "../outside" and
    // "a/../../outside" lead. A helper that followed them would return "secret" on reading and
    // leave "x" after writing.
    ASSERT_TRUE(TestFiles::writeFile(files.root() + "outside", "secret"));
    for (const char* name : {"../outside", "/etc/hostname", "a/../../outside", ""}) {
        SCOPED_TRACE(name);
        engine::LogCapture log;
        EXPECT_EQ(CorvaneGameUtility::readDataFromFile(name), "");
        EXPECT_FALSE(CorvaneGameUtility::writeStringToFile("x", name));
        // One line comes from the refused read and one from the refused write.
        EXPECT_EQ(log.lineCount(), 2);
        EXPECT_TRUE(log.contains("CorvaneGameUtility"));
    }
    std::string outside;
    ASSERT_TRUE(TestFiles::readFile(files.root() + "outside", outside));
    EXPECT_EQ(outside, "secret");
}

// The bound is inclusive: 4096 bytes pass with a bound of 4096 and fail with 4095. The refusal
// reads as empty text, so the log line is what sets it apart from an empty file.
TEST_F(CorvaneGameUtilityFileTest, FilesOverTheBoundAreNotRead) {
    ASSERT_TRUE(TestFiles::writeFile(files.writable() + "big", std::string(4096, 'b')));
    engine::LogCapture log;
    EXPECT_EQ(CorvaneGameUtility::readDataFromFile("big", 4095), "");
    EXPECT_EQ(log.lineCount(), 1);
    EXPECT_EQ(CorvaneGameUtility::readDataFromFile("big", 4096).size(), 4096u);
}

// Something at the player's path that can't be read counts as kUnreadable, and the shipped file is
// used instead. That differs from kAbsent, where nothing is there, and from an empty file, which
// is kRead and hides the shipped one. The FIFO rows also require that the helper doesn't wait: an
// ordinary blocking open for reading would hang until a writer came.
TEST_F(CorvaneGameUtilityFileTest, APlayerFileThatCannotBeReadGivesWayToTheResource) {
    using Found = CorvaneGameUtility::PlayerFile;
    const std::string writable = files.writable();
    const struct {
        const char* name;
        std::function<bool(const std::string& path)> make;  // null: no player's file
        bool shipped;
        std::string bytes;
        Found found;
        // The fallback is logged only if there is a shipped file to fall back on, so the
        // unreadable row with nothing shipped expects no such line.
        bool fallbackLine;
    } cases[] = {
        {"over the bound", [](const std::string& p) { return TestFiles::writeFile(p, std::string(101, 'x')); }, true,
         "shipped", Found::kUnreadable, true},
        {"a FIFO", [](const std::string& p) { return TestFiles::makeFifo(p); }, true, "shipped", Found::kUnreadable,
         true},
        {"a folder", [](const std::string& p) { return std::filesystem::create_directory(p); }, true, "shipped",
         Found::kUnreadable, true},
        {"unreadable, nothing shipped", [](const std::string& p) { return TestFiles::makeFifo(p); }, false, "",
         Found::kUnreadable, false},
        {"readable", [](const std::string& p) { return TestFiles::writeFile(p, "player"); }, true, "player",
         Found::kRead, false},
        {"empty", [](const std::string& p) { return TestFiles::writeFile(p, ""); }, true, "", Found::kRead, false},
        {"none", nullptr, true, "shipped", Found::kAbsent, false},
    };
    int index = 0;
    for (const auto& row : cases) {
        SCOPED_TRACE(row.name);
        // A name of its own for each row keeps the files of earlier rows out of the lookup.
        const std::string name = "file" + std::to_string(index++);
        if (row.make) {
            ASSERT_TRUE(row.make(writable + name));
        }
        if (row.shipped) {
            ASSERT_TRUE(TestFiles::writeFile(files.resources() + name, "shipped"));
        }
        engine::LogCapture log;
        Found found = Found::kAbsent;
        // The bound of 100 makes the 101 bytes of the first row one too many.
        EXPECT_EQ(CorvaneGameUtility::readDataFromFile(name, 100, &found), row.bytes);
        EXPECT_EQ(found, row.found);
        EXPECT_EQ(log.contains("cannot be read; using the shipped one"), row.fallbackLine) << log.text();
        // Reading never moves or changes the player's file.
        EXPECT_EQ(engine::FileUtils::isAnythingAt(writable + name), row.make != nullptr);
    }
}

// The result tells whether the name is free afterwards: true if nothing was there or the file was
// moved, false if it is still in place and a new write would replace it.
TEST_F(CorvaneGameUtilityFileTest, UnreadableFilesAreMovedAsideOrReportedAsStillThere) {
    ASSERT_TRUE(TestFiles::writeFile(files.writable() + "damaged", "bytes"));
    engine::LogCapture log;
    // This call has to come first, because the log is shared by the whole test and is still
    // expected to be empty after it.
    EXPECT_TRUE(CorvaneGameUtility::moveUnreadableFileAside("missing", "Test"));
    EXPECT_EQ(log.lineCount(), 0);
    EXPECT_TRUE(CorvaneGameUtility::moveUnreadableFileAside("damaged", "Test"));
    EXPECT_TRUE(log.contains("Test: \"damaged\" cannot be read; kept as \"damaged.unreadable-1\"")) << log.text();
    EXPECT_EQ(TestFiles::listFolder(files.writable()), std::vector<std::string>{"damaged.unreadable-1"});

    // In this folder the name with ".unreadable-1" is one byte too long for a path, so the move
    // fails although the file itself can be written.
    const std::string folder = files.useWritableFolderWhereNothingCanBeKeptAside("stuck");
    ASSERT_TRUE(TestFiles::writeFile(folder + "stuck", "bytes"));
    EXPECT_FALSE(CorvaneGameUtility::moveUnreadableFileAside("stuck", "Test"));
    EXPECT_TRUE(log.contains("Test: \"stuck\" cannot be read or moved aside")) << log.text();
    EXPECT_EQ(TestFiles::listFolder(folder), std::vector<std::string>{"stuck"});
}

// The old file is much longer than the new one, so bytes left over from it would show in the
// comparison. The zeros check that the length decides how much is written and read, not the first
// zero byte.
TEST_F(CorvaneGameUtilityFileTest, WritingReplacesTheWholeFileAndLeavesNothingElse) {
    const std::string withZeros("a\0b\0c", 5);
    ASSERT_TRUE(TestFiles::writeFile(files.writable() + "data", std::string(1000, 'o')));
    EXPECT_TRUE(CorvaneGameUtility::writeDataToFile(withZeros.data(), withZeros.size(), "data"));
    std::string bytes;
    ASSERT_TRUE(TestFiles::readFile(files.writable() + "data", bytes));
    EXPECT_EQ(bytes, withZeros);
    EXPECT_EQ(CorvaneGameUtility::getStringFromFile("data"), withZeros);
    // The folder listing includes names that start with a dot, so a temporary file left behind
    // would show up here.
    EXPECT_EQ(TestFiles::listFolder(files.writable()), Pieces{"data"});

    EXPECT_TRUE(CorvaneGameUtility::writeStringToFile("text", "data"));
    EXPECT_EQ(CorvaneGameUtility::getStringFromFile("data"), "text");
    // An empty text writes nothing, not even an empty file.
    EXPECT_FALSE(CorvaneGameUtility::writeStringToFile("", "other"));
    EXPECT_FALSE(TestFiles::exists(files.writable() + "other"));
}

TEST_F(CorvaneGameUtilityFileTest, FailedWriteLeavesTheOldFile) {
    // The target is a folder with something in it, so the rename over it must fail.
    ASSERT_EQ(::mkdir((files.writable() + "taken").c_str(), 0755), 0);
    ASSERT_TRUE(TestFiles::writeFile(files.writable() + "taken/inside", "old"));
    engine::LogCapture log;
    EXPECT_FALSE(CorvaneGameUtility::writeStringToFile("new", "taken"));
    EXPECT_GE(log.lineCount(), 1);
    std::string bytes;
    ASSERT_TRUE(TestFiles::readFile(files.writable() + "taken/inside", bytes));
    EXPECT_EQ(bytes, "old");
    // The failed write must also clean up after itself: only the folder that was in the way
    // remains.
    EXPECT_EQ(TestFiles::listFolder(files.writable()), Pieces{"taken"});
}

// Saving and loading are checked separately, first the bytes on disk and then the values read
// back, so that matching mistakes in writer and reader can't cancel out.
TEST_F(CorvaneGameUtilityFileTest, OptionsDictionaryRoundTripsThroughTheWritableFolder) {
    engine::AutoreleasePool::Scope pool;
    engine::Dictionary* options = firstRunOptions();
    ASSERT_TRUE(CorvaneGameUtility::saveDictionaryToFile(options, "optionsConfig.plist"));

    // The bytes on disk are exactly the engine writer's.
    std::string expected, written;
    ASSERT_TRUE(engine::PlistWriter::writeToString(options, expected));
    ASSERT_TRUE(TestFiles::readFile(files.writable() + "optionsConfig.plist", written));
    EXPECT_EQ(written, expected);

    engine::Dictionary* read = CorvaneGameUtility::createCCDictionaryWithContentsOfFile("optionsConfig.plist");
    ASSERT_NE(read, nullptr);
    // Despite the "create" in its name, the helper returns an object that belongs to the pool.
    EXPECT_TRUE(pool.pool().contains(read));
    EXPECT_EQ(read->keys(), options->keys());
    for (const std::string& key : options->keys()) {
        SCOPED_TRACE(key);
        EXPECT_EQ(read->valueForKey(key)->getString(), options->valueForKey(key)->getString());
    }
    EXPECT_EQ(CorvaneGameUtility::createCCDictionaryWithContentsOfFile("missing.plist"), nullptr);
    EXPECT_FALSE(CorvaneGameUtility::saveDictionaryToFile(nullptr, "optionsConfig.plist"));
}

// Unlike readDataFromFile, this helper has no fallback to the resources. The shipped list is well
// formed, so the null comes from where it lies and not from its contents.
TEST_F(CorvaneGameUtilityFileTest, DictionaryIsReadFromTheWritableFolderOnly) {
    ASSERT_TRUE(TestFiles::writeFile(files.resources() + "shipped.plist",
                                     "<plist><dict><key>a</key><string>1</string></dict></plist>"));
    EXPECT_EQ(CorvaneGameUtility::createCCDictionaryWithContentsOfFile("shipped.plist"), nullptr);
}

}  // namespace
