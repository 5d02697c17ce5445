/*
 * Feeds small property lists to the dictionary maker and compares a text form of what it builds.
 * The maker follows the parser's events: a key is remembered, and the next value or container is
 * stored under it in the dictionary being filled. Scalars end up as strings, and a document that
 * cannot be parsed gives null. A returned container carries one reference, which the caller must
 * release. The last test watches the parser alone, through a delegator that writes down its
 * events.
 */
#include "game/data/CorvaneDictionaryMaker.h"

#include <gtest/gtest.h>

#include <cstring>

#include "data/TestFiles.h"
#include "engine/base/Array.h"
#include "engine/base/Dictionary.h"
#include "engine/base/PlistWriter.h"
#include "engine/base/String.h"
#include "game/data/CorvaneSAXParser.h"
#include "game/data/XmlSaxHander.h"

namespace {

std::string readDictionary(const std::string& xml) {
    CorvaneDictionaryMaker maker;
    engine::Dictionary* dictionary = maker.dictionaryWithContentsOfData(xml.data(), xml.size());
    // The text must be taken before the release below, which gives up the only reference. A null
    // dictionary is described as "none", which tells a failed read from an empty dictionary, "{}".
    const std::string description = describe(dictionary);
    if (dictionary) {
        EXPECT_EQ(dictionary->getReferenceCount(), 1u) << "the caller holds the only reference";
        dictionary->release();
    }
    return description;
}

// Wraps the body as a complete document. The declaration, the document type and the plist element
// must add nothing to the result.
std::string plist(const std::string& body) {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
           "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
           "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
           "<plist version=\"1.0\">\n" +
           body + "\n</plist>\n";
}

// No value is converted through a number, so 0.50 keeps its last zero, while true and false become
// "1" and "0". A date or data value is dropped together with its key. Expected texts list entries
// in key order, so `f` comes before `t` although it was read later.
TEST(CorvaneDictionaryMakerTest, ValuesBecomeStrings) {
    const struct {
        const char* name;
        std::string xml;
        const char* result;
    } cases[] = {
        {"integer", "<dict><key>n</key><integer>42</integer></dict>", "{n=\"42\";}"},
        {"real keeps its text", "<dict><key>r</key><real>0.50</real></dict>", "{r=\"0.50\";}"},
        {"empty string", "<dict><key>s</key><string></string></dict>", "{s=\"\";}"},
        {"true and false", "<dict><key>t</key><true/><key>f</key><false/></dict>", "{f=\"0\";t=\"1\";}"},
        {"date and data are not kept",
         "<dict><key>d</key><date>2020-01-01T00:00:00Z</date><key>b</key><data>AAEC</data><key>s</key><string>x</"
         "string></dict>",
         "{s=\"x\";}"},
        {"whitespace is kept", "<dict><key> k </key><string>  two  words </string></dict>", "{ k =\"  two  words \";}"},
        {"undeclared entity stays as it is", "<dict><key>a</key><string>&nope;</string></dict>", "{a=\"&nope;\";}"},
        {"array", "<dict><key>a</key><array><string>x</string><integer>1</integer><true/></array></dict>",
         "{a=[\"x\",\"1\",\"1\",];}"},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(readDictionary(plist(row.xml)), row.result);
    }
}

// Both kinds of bad key are invalid UTF-8: 0xF8 can never occur in it, and 0xE0 must be followed
// by a byte from 0xA0 to 0xBF, which 0x8E is not.
TEST(CorvaneDictionaryMakerTest, AnEntryWhoseKeyNoPropertyListCouldHoldIsSkippedSoTheRestCanBeSaved) {
    // Found by fuzzing the progress file: one stray byte in a key made every later save fail.
    const std::string xml = plist(
        "<dict><key>kLevel\xF8</key><string>1</string><key>sE\xE0\x8E\xB0</key><array><string>a</string></array>"
        "<key>deep\xF8</key><dict><key>x</key><string>2</string></dict>"
        "<key>kLevelProgressUnlockedLevel0_1</key><string>1</string></dict>");
    // The value goes with its key, be it a string, an array or a dictionary; the valid key `x`
    // inside the skipped dictionary is lost too.
    EXPECT_EQ(readDictionary(xml), "{kLevelProgressUnlockedLevel0_1=\"1\";}");
    // The helper returns only text, so the document is read again to get a dictionary that can be
    // handed to the writer.
    CorvaneDictionaryMaker maker;
    engine::Dictionary* dictionary = maker.dictionaryWithContentsOfData(xml.data(), xml.size());
    ASSERT_NE(dictionary, nullptr);
    std::string written;
    EXPECT_TRUE(engine::PlistWriter::writeToString(dictionary, written));
    dictionary->release();
}

TEST(CorvaneDictionaryMakerTest, NestedContainersGoUnderTheKeyBeforeThem) {
    const std::string xml = plist(
        "<dict>"
        "<key>outer</key><string>1</string>"
        "<key>inner</key><dict><key>x</key><string>2</string></dict>"
        "<key>after</key><string>3</string>"
        "<key>list</key><array><dict><key>y</key><string>4</string></dict><array><string>5</string></array></array>"
        "<key>last</key><string>6</string>"
        "</dict>");
    // When a container closes, filling goes on in the one around it: `after` and `last` land
    // beside `inner` and `list`, not inside them. Containers within an array have no key and keep
    // their document order.
    EXPECT_EQ(readDictionary(xml),
              "{after=\"3\";inner={x=\"2\";};last=\"6\";list=[{y=\"4\";},[\"5\",],];outer=\"1\";}");
}

// tinyxml2 holds the text before and after a character data section or comment in separate nodes,
// so one string can arrive in several events and must be added up until its element ends. In the
// entity row, &#65; is A and &#x42; is 66, which is B.
TEST(CorvaneDictionaryMakerTest, TextInSeveralPiecesIsJoined) {
    const struct {
        const char* name;
        std::string xml;
        const char* result;
    } cases[] = {
        {"entities", "<dict><key>s</key><string>a&amp;b&lt;&#65;&#x42;</string></dict>", "{s=\"a&b<AB\";}"},
        {"character data section", "<dict><key>s</key><string>ab<![CDATA[<cd>]]>ef</string></dict>",
         "{s=\"ab<cd>ef\";}"},
        {"comment in between", "<dict><key>s</key><string>ab<!-- note -->cd</string></dict>", "{s=\"abcd\";}"},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(readDictionary(plist(row.xml)), row.result);
    }
}

// The current dictionary and key outlive the closing tag, which is why "late" replaces "1" under
// `a`. A second key simply takes the place of one still waiting for its value. Once a first
// dictionary exists it stays the result, so nothing stored in a later one shows up. A misspelt
// element such as `String` loses its value but not the dictionary, hence "{}" and not "none".
TEST(CorvaneDictionaryMakerTest, StrayElementsFollowTheReadingRules) {
    const struct {
        const char* name;
        std::string xml;
        const char* result;
    } cases[] = {
        {"first dict anywhere is the result",
         "<array><string>x</string><dict><key>k</key><string>v</string></dict></array>", "{k=\"v\";}"},
        {"no dict at all", "<array><string>x</string></array>", "none"},
        {"value after the root closed goes to the last dictionary under the last key",
         "<dict><key>a</key><string>1</string></dict><string>late</string>", "{a=\"late\";}"},
        {"value before any dictionary is dropped", "<string>early</string><dict><key>a</key><string>1</string></dict>",
         "{a=\"1\";}"},
        {"key without a value is dropped", "<dict><key>a</key><key>b</key><string>v</string></dict>", "{b=\"v\";}"},
        {"unknown elements are skipped", "<dict><key>a</key><colour>red</colour><key>b</key><string>v</string></dict>",
         "{b=\"v\";}"},
        {"a second top-level dictionary is not the result",
         "<dict><key>a</key><string>1</string></dict><dict><key>b</key><string>2</string></dict><string>3</string>"
         "<array><string>4</string></array>",
         "{a=\"1\";}"},
        {"element names are case-sensitive", "<dict><key>a</key><String>1</String></dict>", "{}"},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(readDictionary(plist(row.xml)), row.result);
    }
}

TEST(CorvaneDictionaryMakerTest, MalformedDocumentsGiveNothing) {
    const std::string good =
        plist("<dict><key>a</key><string>1</string><key>b</key><array><string>2</string></array></dict>");
    // Makes sure the whole document is readable, so that the failures below come from the cuts
    // alone.
    ASSERT_EQ(readDictionary(good), "{a=\"1\";b=[\"2\",];}");
    // Only a line break follows this last bracket, and losing that would do no harm. Every cut
    // below it leaves the closing plist tag unfinished, and cut 0 is the empty document.
    const size_t lastClose = good.rfind('>');
    for (size_t cut = 0; cut < lastClose; ++cut) {
        SCOPED_TRACE(cut);
        ASSERT_EQ(readDictionary(good.substr(0, cut)), "none");
    }
    // The garbage row gives its length, 9, because it begins with a zero byte and would otherwise
    // be an empty string.
    const struct {
        const char* name;
        std::string xml;
    } cases[] = {
        {"empty", ""},
        {"mismatched end", "<plist><dict><key>a</key><string>1</dict></plist>"},
        {"binary garbage", std::string("\x00\xff<dict>\x01", 9)},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(readDictionary(row.xml), "none");
    }
}

TEST(CorvaneDictionaryMakerTest, EntityDeclarationsAreNotExpanded) {
    // A document-type "billion laughs": the declarations are never expanded, so the reference stays
    // the few characters it was written as.
    std::string doctype = "<!DOCTYPE plist [<!ENTITY l0 \"lol\">";
    // Each level names the one below ten times, so expanding l9 would give 10^9 copies of "lol",
    // about 3 GB of text. The document is put together by hand because `plist` writes a document
    // type of its own.
    for (int i = 1; i < 10; ++i) {
        doctype += "<!ENTITY l" + std::to_string(i) + " \"";
        for (int k = 0; k < 10; ++k) doctype += "&l" + std::to_string(i - 1) + ";";
        doctype += "\">";
    }
    doctype += "]>";
    EXPECT_EQ(readDictionary(doctype + "<plist><dict><key>a</key><string>&l9;</string></dict></plist>"),
              "{a=\"&l9;\";}");
    // The declarations alone do not make a document fail: other values are read as usual.
    EXPECT_EQ(readDictionary(doctype + "<plist><dict><key>a</key><string>plain</string></dict></plist>"),
              "{a=\"plain\";}");
}

TEST(CorvaneDictionaryMakerTest, NestingIsBounded) {
    // Gives `depth` dictionaries, each the value of `k` in the one around it, with a single string
    // in the innermost.
    const auto nested = [](int depth) {
        std::string xml = "<plist>";
        for (int i = 0; i < depth; ++i) xml += "<dict><key>k</key>";
        xml += "<string>deep</string>";
        for (int i = 0; i < depth; ++i) xml += "</dict>";
        return xml + "</plist>";
    };
    std::string expected = "\"deep\"";
    // Built from the inside out: after two rounds the text is {k={k="deep";};}.
    for (int i = 0; i < 50; ++i) expected = "{k=" + expected + ";}";
    EXPECT_EQ(readDictionary(nested(50)), expected);
    // Far deeper than any settings file: refused by the XML parser before anything is built.
    EXPECT_EQ(readDictionary(nested(5000)), "none");
}

TEST(CorvaneDictionaryMakerTest, ArrayReadingTakesTheFirstArray) {
    TestFiles files;
    const std::string path = files.writable() + "list.plist";
    ASSERT_TRUE(TestFiles::writeFile(path, plist("<dict><key>a</key><array><string>x</string><array><string>y</string>"
                                                 "</array></array><key>b</key><array/></dict>")));
    CorvaneDictionaryMaker maker;
    engine::Array* array = maker.arrayWithContentsOfFile(path);
    ASSERT_NE(array, nullptr);
    // The array is found although it is a value inside the root dictionary. The array within it is
    // one of its elements, and the later, empty one under `b` is ignored.
    EXPECT_EQ(describe(array), "[\"x\",[\"y\",],]");
    EXPECT_EQ(array->getReferenceCount(), 1u);
    array->release();
    // The same maker has just read an array, so these nulls also show that an earlier result is
    // not handed out again.
    EXPECT_EQ(maker.dictionaryWithContentsOfFile(files.writable() + "missing.plist"), nullptr);
    EXPECT_EQ(maker.arrayWithContentsOfFile(files.writable() + "missing.plist"), nullptr);
}

TEST(CorvaneDictionaryMakerTest, FilesOverTheBoundAreNotParsed) {
    TestFiles files;
    const std::string path = files.writable() + "huge.plist";
    std::string xml = "<plist><dict><key>a</key><string>";
    // The text alone is as long as the bound, so the tags around it push the file over. The
    // document is well formed, which leaves its size as the only reason to refuse it.
    xml += std::string(CorvaneSAXParser::kMaxFileBytes, 'x');
    xml += "</string></dict></plist>";
    ASSERT_TRUE(TestFiles::writeFile(path, xml));
    CorvaneDictionaryMaker maker;
    EXPECT_EQ(maker.dictionaryWithContentsOfFile(path), nullptr);
    CorvaneSAXParser parser;
    // The parser used directly refuses the file as well, so the bound does not depend on going
    // through the maker.
    EXPECT_FALSE(parser.parse(path));
}

/// Records the events as text.
class RecordingDelegator : public CorvaneSAXDelegator {
public:
    void startElement(void* context, const char* name, const char** attributes) override {
        EXPECT_EQ(context, expectedContext);
        events += std::string("<") + name;
        // The attributes are one flat list of name, value, name, value, ended by a null, hence the
        // step of two. The list itself must not be null, even for an element without attributes,
        // as its first entry is read at once.
        for (const char** attribute = attributes; *attribute; attribute += 2)
            events += std::string(" ") + attribute[0] + "=" + attribute[1];
        events += ">";
    }
    void endElement(void* context, const char* name) override {
        EXPECT_EQ(context, expectedContext);
        events += std::string("</") + name + ">";
    }
    void textHandler(void* context, const char* text, int length) override {
        EXPECT_EQ(context, expectedContext);
        // The text must end with a zero byte right at `length`, so a receiver may rely on either.
        // The brackets added below show where each piece begins and ends.
        EXPECT_EQ(static_cast<size_t>(length), std::strlen(text));
        events += "[" + std::string(text, static_cast<size_t>(length)) + "]";
    }

    // To be set before parsing, since each event compares its context with it. The parser passes
    // itself as the context.
    void* expectedContext = nullptr;
    std::string events;
};

TEST(CorvaneSAXParserTest, WalkSendsElementsAttributesAndTextOnly) {
    CorvaneSAXParser parser;
    EXPECT_TRUE(parser.init("ignored"));
    RecordingDelegator delegator;
    delegator.expectedContext = &parser;
    parser.setDelegator(&delegator);
    const std::string xml =
        "<?xml version=\"1.0\"?><!-- comment --><!DOCTYPE plist><plist version=\"1.0\" b=\"&lt;\">"
        "<key> k </key> <empty/></plist>";
    EXPECT_TRUE(parser.parse(xml.data(), xml.size()));
    // tinyxml2 keeps blanks inside text but drops text nodes that are only blanks.
    EXPECT_EQ(delegator.events, "<plist version=1.0 b=<><key>[ k ]</key><empty></empty></plist>");

    delegator.events.clear();
    // No data at all counts as success without events, although the maker gives null for an empty
    // document. A file that cannot be opened, below, is a failure.
    EXPECT_TRUE(parser.parse(xml.data(), 0));
    EXPECT_EQ(delegator.events, "");
    EXPECT_FALSE(parser.parse(std::string("/nonexistent/file.plist")));
}

}  // namespace
