/*
 * Checks that property lists survive the way between engine values and XML, in both directions and
 * against Python's plistlib. Sample trees are built with dictionaryOf, written to a string or
 * file, read back and compared node by node by expectSameValue. Bad input and unwritable content
 * are listed in tables of rows, and a LogCapture per row checks that a problem is reported in one
 * line. Values from create calls are not released here; they rely on the autorelease pool scope
 * held by the fixture.
 */
#include <cmath>
#include <limits>
#include <string>

#include "BaseTestSupport.h"
#include "EngineTest.h"
#include "engine/base/Array.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/base/Dictionary.h"
#include "engine/base/FileUtils.h"
#include "engine/base/Log.h"
#include "engine/base/Number.h"
#include "engine/base/PlistReader.h"
#include "engine/base/PlistWriter.h"
#include "engine/base/String.h"

using namespace engine;
using basetest::readFile;
using basetest::TempDir;
using basetest::writeFile;

namespace {

// Serves both as input for the reader and as the exact start of the writer's expected output, so
// its spacing and line ends matter.
const char* const kHeader =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" \"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
    "<plist version=\"1.0\">\n";

// The body is not checked: some rows below pass an empty one or one with two roots on purpose.
std::string plist(const std::string& body) { return std::string(kHeader) + body + "\n</plist>\n"; }

// Turns the dynamic type into a word so that a mismatch reads well in a failure message. A null
// pointer fails all the casts and gives "other".
const char* kindOf(const Ref* value) {
    if (dynamic_cast<const String*>(value)) return "String";
    if (dynamic_cast<const Integer*>(value)) return "Integer";
    if (dynamic_cast<const Float*>(value)) return "Float";
    if (dynamic_cast<const Double*>(value)) return "Double";
    if (dynamic_cast<const Bool*>(value)) return "Bool";
    if (dynamic_cast<const Dictionary*>(value)) return "Dictionary";
    if (dynamic_cast<const Array*>(value)) return "Array";
    return "other";
}

/// Deep comparison. A Float is written as <real> and comes back as a Double that narrows to it.
void expectSameValue(const Ref* expected, const Ref* actual, const std::string& where) {
    // Traces of nested calls pile up, so a failure deep in the sample names its path, such as
    // root/nested/inner/deep[3]/k.
    SCOPED_TRACE(where);
    // A fatal assertion leaves only this call; the caller goes on with the next entry, so one bad
    // value does not hide the others.
    ASSERT_NE(actual, nullptr);
    // Has to come before the comparison of kinds, because a Float that turns into a Double is the
    // expected result and would fail there.
    if (const auto* f = dynamic_cast<const Float*>(expected)) {
        const auto* d = dynamic_cast<const Double*>(actual);
        ASSERT_NE(d, nullptr) << "expected a Double, got " << kindOf(actual);
        // Compared after narrowing: 0.1f widened to double is not equal to 0.1, although both
        // stand for the same float.
        EXPECT_EQ(static_cast<float>(d->getValue()), f->getValue());
        return;
    }
    // Equal kinds are what make the static_casts below valid.
    ASSERT_STREQ(kindOf(actual), kindOf(expected));
    if (const auto* s = dynamic_cast<const String*>(expected)) {
        EXPECT_EQ(static_cast<const String*>(actual)->getString(), s->getString());
    } else if (const auto* i = dynamic_cast<const Integer*>(expected)) {
        EXPECT_EQ(static_cast<const Integer*>(actual)->getValue(), i->getValue());
    } else if (const auto* d = dynamic_cast<const Double*>(expected)) {
        // Exact equality, so the writer must put out enough digits to restore the same double.
        // Infinity equals itself, but a NaN would fail here and cannot be used as a sample.
        EXPECT_EQ(static_cast<const Double*>(actual)->getValue(), d->getValue());
    } else if (const auto* b = dynamic_cast<const Bool*>(expected)) {
        EXPECT_EQ(static_cast<const Bool*>(actual)->getValue(), b->getValue());
    } else if (const auto* dictionary = dynamic_cast<const Dictionary*>(expected)) {
        const auto* other = static_cast<const Dictionary*>(actual);
        // The loop walks only the expected side, so an extra key in the actual dictionary would go
        // unseen without this check.
        ASSERT_EQ(other->keys(), dictionary->keys());
        for (const auto& entry : *dictionary)
            expectSameValue(entry.second, other->objectForKey(entry.first), where + "/" + entry.first);
    } else if (const auto* array = dynamic_cast<const Array*>(expected)) {
        const auto* other = static_cast<const Array*>(actual);
        // Also keeps the loop from indexing past the end of a shorter actual array.
        ASSERT_EQ(other->count(), array->count());
        for (size_t k = 0; k < array->count(); ++k)
            expectSameValue(array->objectAtIndex(k), other->objectAtIndex(k), where + "[" + std::to_string(k) + "]");
    }
}

Dictionary* dictionaryOf(std::initializer_list<std::pair<const char*, Ref*>> entries) {
    Dictionary* dictionary = Dictionary::create();
    // Entries name the key first, while setObject takes the object first, hence the swap.
    for (const auto& entry : entries) dictionary->setObject(entry.second, entry.first);
    return dictionary;
}

/// The content plist_interop.py calls EXPECTED; keep the two in step.
Dictionary* interopDictionary() {
    // Builds new objects on each call, so a test may change its copy. Several entries sit on an
    // edge: 9007199254740993 is 2^53 + 1, which a double cannot hold, so an integer read by way of
    // a double would come back as ...992. 5e-324 is the smallest positive double. "escaped"
    // already contains the text &amp;, which must be escaped again to come back unchanged. "bytes"
    // needs its explicit length of 3 because it begins with a NUL.
    return dictionaryOf({
        {"text", String::create("plain")},
        {"escaped", String::create("a & b < c > d \"quoted\" 'single' ]]> &amp;")},
        {"unicode", String::create("B\xC3\xA4r \xE2\x9D\x84 \xE9\x9B\xAA \xF0\x9F\x98\x80")},
        {"blank", String::create("")},
        {"spaces", String::create("  two leading, one trailing ")},
        {"lines", String::create("one\ntwo\tthree")},
        {"integer", Integer::create(42)},
        {"negative", Integer::create(-7)},
        {"beyondDouble", Integer::create(9007199254740993LL)},
        {"min64", Integer::create(std::numeric_limits<long long>::min())},
        {"max64", Integer::create(std::numeric_limits<long long>::max())},
        {"double", Double::create(0.1)},
        {"third", Double::create(1.0 / 3.0)},
        {"tiny", Double::create(5e-324)},
        {"infinite", Double::create(std::numeric_limits<double>::infinity())},
        {"float", Float::create(0.1f)},
        {"floatLargest", Float::create(std::numeric_limits<float>::max())},
        {"yes", Bool::create(true)},
        {"no", Bool::create(false)},
        {"bytes", String::create(std::string("\x00\x01\xff", 3))},
        {"key & <odd>", String::create("value")},
        {"", String::create("empty key")},
        {"list", Array::create({String::create("a"), Integer::create(1), Bool::create(false), Array::create(),
                                Dictionary::create()})},
        {"nested",
         dictionaryOf({{"inner", dictionaryOf({{"deep", Array::create({Integer::create(1), String::create("two"),
                                                                       Double::create(3.5),
                                                                       dictionaryOf({{"k", String::create("v")}})})}})},
                       {"empty", Dictionary::create()}})},
    });
}

class PlistTest : public EngineTest {
protected:
    // As a member it exists before SetUp and goes after TearDown, so objects made in a test body
    // stay valid to the end of the body.
    AutoreleasePool::Scope pool;
};

}  // namespace

TEST_F(PlistTest, ReadsEveryValueKind) {
    // Spaces around the integer and white space between the base64 lines have to be ignored. 0x1F
    // is 1 * 16 + 15 = 31. A date has no value class of its own and is kept as its text.
    const std::string xml = plist(R"(<dict>
	<key>name</key><string>rider &amp; bear &lt;3&gt; &#x2744;</string>
	<key>count</key><integer> -12 </integer>
	<key>hex</key><integer>0x1F</integer>
	<key>scale</key><real>0.5</real>
	<key>exponent</key><real>-2.5E3</real>
	<key>on</key><true/>
	<key>off</key><false/>
	<key>when</key><date>2024-01-02T03:04:05Z</date>
	<key>blob</key><data>
		AAH/
		d2ludHJv
	</data>
	<key>cdata</key><string><![CDATA[<raw & text>]]></string>
	<key>empty</key><string/>
	<key>list</key><array><string>a</string><array/><dict/></array>
	<key>frames</key><dict><key>rider_1.png</key><dict><key>x</key><integer>4</integer></dict></dict>
</dict>)");
    LogCapture capture;
    Dictionary* read = PlistReader::dictionaryWithData(xml, "kinds");
    ASSERT_NE(read, nullptr);
    // A log line here would mean that something valid had been skipped or repaired.
    EXPECT_EQ(capture.lineCount(), 0) << capture.text();
    Dictionary* expected = dictionaryOf({
        {"name", String::create("rider & bear <3> \xE2\x9D\x84")},
        {"count", Integer::create(-12)},
        {"hex", Integer::create(31)},
        {"scale", Double::create(0.5)},
        {"exponent", Double::create(-2500.0)},
        {"on", Bool::create(true)},
        {"off", Bool::create(false)},
        {"when", String::create("2024-01-02T03:04:05Z")},
        {"blob", String::create(std::string("\x00\x01\xffwintro", 9))},
        {"cdata", String::create("<raw & text>")},
        {"empty", String::create("")},
        {"list", Array::create({String::create("a"), Array::create(), Dictionary::create()})},
        {"frames", dictionaryOf({{"rider_1.png", dictionaryOf({{"x", Integer::create(4)}})}})},
    });
    expectSameValue(expected, read, "root");
    // The game reads numbers through their text.
    EXPECT_EQ(read->valueForKey("count")->intValue(), -12);
    EXPECT_EQ(read->valueForKey("scale")->floatValue(), 0.5f);
    EXPECT_TRUE(read->valueForKey("on")->boolValue());
    // The dot belongs to the key; "rider_1.png" is looked up whole and not split into a path.
    EXPECT_EQ(read->dictionaryForKey("frames")->dictionaryForKey("rider_1.png")->intForKey("x"), 4);
}

TEST_F(PlistTest, AcceptsABareDictionaryRootAndKeepsTheLastOfRepeatedKeys) {
    // There is no XML declaration, DOCTYPE or plist element around the dictionary, and that is
    // still accepted.
    Dictionary* read =
        PlistReader::dictionaryWithData("<dict><key>a</key><string>1</string><key>a</key><string>2</string></dict>");
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->count(), 1u);
    EXPECT_EQ(read->stringForKey("a"), "2");
}

TEST_F(PlistTest, AKeyNoPropertyListCouldHoldIsSkippedWithItsValueSoTheRestCanBeSavedAgain) {
    // A stray byte in a key (0xF8 is never UTF-8) once made a player's progress file unwritable.
    const std::string xml =
        "<dict><key>kLevel\xF8</key><string>1</string><key>kept</key><string>2</string>"
        "<key>also\xED\xA0\x80</key><dict><key>x</key><string>3</string></dict></dict>";
    // The bytes ED A0 80 would encode the surrogate U+D800, which UTF-8 forbids. That key
    // therefore goes too, along with the whole dictionary that is its value.
    Dictionary* read = PlistReader::dictionaryWithData(xml);
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->keys(), std::vector<std::string>{"kept"});
    EXPECT_EQ(read->stringForKey("kept"), "2");
    std::string written;
    // The writer refuses a whole dictionary over one bad key, so this succeeds only if the reader
    // dropped both of them.
    EXPECT_TRUE(PlistWriter::writeToString(read, written));
}

TEST_F(PlistTest, WriterOutputIsTheStandardLayout) {
    // Keys are given out of order on purpose: the expected text has "a & <c>" before "b" and "f"
    // before "t", so the writer has to sort them.
    Dictionary* dictionary = dictionaryOf({
        {"b", Array::create({Integer::create(1), Float::create(0.25f)})},
        {"a & <c>", String::create("x > y & z\r\n")},
        {"d", Dictionary::create()},
        {"e", dictionaryOf({{"t", Bool::create(true)}, {"f", Bool::create(false)}})},
    });
    std::string xml;
    ASSERT_TRUE(PlistWriter::writeToString(dictionary, xml));
    // The carriage return is written as &#13; because an XML parser turns a raw \r\n into a single
    // \n on reading. The newline needs no such care and stays raw.
    EXPECT_EQ(xml, std::string(kHeader) +
                       "<dict>\n"
                       "\t<key>a &amp; &lt;c&gt;</key>\n"
                       "\t<string>x &gt; y &amp; z&#13;\n</string>\n"
                       "\t<key>b</key>\n"
                       "\t<array>\n"
                       "\t\t<integer>1</integer>\n"
                       "\t\t<real>0.25</real>\n"
                       "\t</array>\n"
                       "\t<key>d</key>\n"
                       "\t<dict/>\n"
                       "\t<key>e</key>\n"
                       "\t<dict>\n"
                       "\t\t<key>f</key>\n"
                       "\t\t<false/>\n"
                       "\t\t<key>t</key>\n"
                       "\t\t<true/>\n"
                       "\t</dict>\n"
                       "</dict>\n"
                       "</plist>\n");
}

TEST_F(PlistTest, RoundTripKeepsValuesAndIsDeterministic) {
    Dictionary* original = interopDictionary();
    original->setObject(String::create("one\r\ntwo\rthree"), "carriageReturn");
    // The literal is split so that the hex escape stops at 01; joined, the "a" of "and" would be
    // read as one more hex digit. The explicit length carries the text past the NUL.
    original->setObject(String::create(std::string("ctrl\x01"
                                                   "and nul\0end",
                                                   15)),
                        "control");
    // 0xC3 opens a two-byte sequence, but 0x28 is no continuation byte. The string cannot be
    // written as XML text, yet its bytes must come back unchanged.
    original->setObject(String::create("bad \xC3\x28 utf-8"), "invalidUtf8");
    original->setObject(String::create("\xEF\xBF\xBE"), "nonCharacter");  // U+FFFE is not XML text
    std::string first;
    ASSERT_TRUE(PlistWriter::writeToString(original, first));
    // XML 1.0 has no way to write control characters such as 0x01, not even as a reference, so the
    // string goes out as data. The reader turns data into a String again, which is why the
    // comparison below finds the same kind.
    EXPECT_NE(first.find("<key>control</key>\n\t<data>"), std::string::npos);
    Dictionary* read = PlistReader::dictionaryWithData(first, "round trip");
    ASSERT_NE(read, nullptr);
    expectSameValue(original, read, "root");

    // Floats come back as Doubles with the same digits, so writing again gives the same bytes.
    std::string second;
    ASSERT_TRUE(PlistWriter::writeToString(read, second));
    EXPECT_EQ(second, first);
}

TEST_F(PlistTest, FilesRoundTripThroughTheReaderAndWriter) {
    TempDir temp;
    const std::string path = temp.file("optionsConfig.plist");
    // The gains are strings, so "0.20" keeps its trailing zero in the file and becomes a number
    // only when floatValue asks for it.
    Dictionary* options = dictionaryOf(
        {{"kOptionsSoundEffectGain", String::create("0.20")}, {"kOptionsMusicGain", String::create("0.25")}});
    ASSERT_TRUE(options->writeToFile(path));
    Dictionary* read = Dictionary::createWithContentsOfFile(path);
    ASSERT_NE(read, nullptr);
    expectSameValue(options, read, "root");
    EXPECT_EQ(read->valueForKey("kOptionsSoundEffectGain")->floatValue(), 0.2f);
}

TEST_F(PlistTest, BadInputGivesNullOrAPartialDictionaryWithOneLogLine) {
    // Used only cut in half: an unfinished document is refused as a whole, although the part
    // before the cut would hold an entry.
    const std::string valid =
        plist("<dict>\n\t<key>a</key>\n\t<string>1</string>\n\t<key>b</key>\n\t<integer>2</integer>\n</dict>");
    auto nested = [](int depth) {
        std::string xml;
        // One dictionary per round, with the leaf string not counted as a level. Depth 65 is thus
        // one over the bound of 64.
        for (int i = 0; i < depth; ++i) xml += "<dict><key>k</key>";
        xml += "<string>leaf</string>";
        for (int i = 0; i < depth; ++i) xml += "</dict>";
        return plist(xml);
    };
    struct Row {
        const char* what;
        std::string bytes;
        // False stands for a null result. True stands for a dictionary, which may be empty, as
        // after the integer overflow row.
        bool readable;
        std::vector<std::string> keys;  // of a partial dictionary
        const char* logFragment;
    };
    // Depth 65 is still readable XML and is refused by the reader's own bound, while depth 300
    // already fails in the XML parser, hence the two messages. 9223372036854775808 is 2^63, one
    // more than a signed 64-bit integer can hold. In the "key without value" row both "a" and "c"
    // lack a value, but the message names only "a". In the partial rows a bad entry is left out
    // and the entries after it are still read.
    const Row rows[] = {
        {"empty", "", false, {}, "not a readable XML file"},
        {"garbage", "\x89PNG\r\n\x1a\n\x00\x00 not xml at all", false, {}, "not a readable XML file"},
        {"truncated", valid.substr(0, valid.size() / 2), false, {}, "not a readable XML file"},
        {"unclosed element", plist("<dict><key>a</key><string>1</dict>"), false, {}, "not a readable XML file"},
        {"array root", plist("<array><string>a</string></array>"), false, {}, "no dictionary at its root"},
        {"string root", "<string>a</string>", false, {}, "no dictionary at its root"},
        {"empty plist", plist(""), false, {}, "no dictionary at its root"},
        {"two roots in plist", plist("<dict/><dict/>"), false, {}, "no dictionary at its root"},
        {"nesting over the bound", nested(PlistReader::kMaxNestingDepth + 1), false, {}, "nested deeper than 64"},
        {"nesting past the XML parser's limit", nested(300), false, {}, "not a readable XML file"},
        {"unknown element",
         plist("<dict><key>a</key><string>1</string><key>x</key><widget/><key>b</key><true/></dict>"),
         true,
         {"a", "b"},
         "unknown element <widget>"},
        {"bad integer",
         plist("<dict><key>a</key><integer>12abc</integer><key>b</key><integer>3</integer></dict>"),
         true,
         {"b"},
         "is not a 64-bit integer"},
        {"integer overflow",
         plist("<dict><key>a</key><integer>9223372036854775808</integer></dict>"),
         true,
         {},
         "is not a 64-bit integer"},
        {"empty integer", plist("<dict><key>a</key><integer/></dict>"), true, {}, "is not a 64-bit integer"},
        {"bad real",
         plist("<dict><key>a</key><real>1.5.2</real><key>b</key><real>2</real></dict>"),
         true,
         {"b"},
         "is not a number"},
        {"bad base64",
         plist("<dict><key>a</key><data>@@@@</data><key>b</key><data>YQ==</data></dict>"),
         true,
         {"b"},
         "not base64"},
        {"key without value",
         plist("<dict><key>a</key><key>b</key><string>2</string><key>c</key></dict>"),
         true,
         {"b"},
         "<key>a</key> without a value"},
        {"value without key",
         plist("<dict><string>lost</string><key>b</key><false/></dict>"),
         true,
         {"b"},
         "<string> without a <key>"},
        {"element inside a string",
         plist("<dict><key>a</key><string>x<b/>y</string><key>b</key><true/></dict>"),
         true,
         {"b"},
         "<string> holding an element"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        // Made anew for each row, so the count below starts from zero.
        LogCapture capture;
        Dictionary* read = PlistReader::dictionaryWithData(row.bytes, "bad input");
        EXPECT_EQ(read != nullptr, row.readable);
        if (read) {
            EXPECT_EQ(read->keys(), row.keys);
        }
        // One line per document and not per problem: a file with many bad entries must not flood
        // the log.
        EXPECT_EQ(capture.lineCount(), 1) << capture.text();
        EXPECT_TRUE(capture.contains(row.logFragment)) << capture.text();
        EXPECT_TRUE(capture.contains("PlistReader")) << capture.text();
    }
}

TEST_F(PlistTest, NestingUpToTheBoundIsRead) {
    // Root dictionary, then arrays: exactly kMaxNestingDepth containers in all.
    std::string body = "<dict><key>a</key>";
    // Starts at 1 because the root dictionary is the first container: 1 + 63 arrays = 64.
    for (int i = 1; i < PlistReader::kMaxNestingDepth; ++i) body += "<array>";
    body += "<integer>7</integer>";
    for (int i = 1; i < PlistReader::kMaxNestingDepth; ++i) body += "</array>";
    body += "</dict>";
    Dictionary* read = PlistReader::dictionaryWithData(plist(body));
    ASSERT_NE(read, nullptr);
    const Ref* level = read->objectForKey("a");
    // The value of "a" is already the second container, so 62 steps lead from the first array to
    // the 63rd, which is the innermost.
    for (int i = 2; i < PlistReader::kMaxNestingDepth; ++i) {
        const auto* array = dynamic_cast<const Array*>(level);
        ASSERT_NE(array, nullptr);
        ASSERT_EQ(array->count(), 1u);
        level = array->objectAtIndex(0);
    }
    const auto* innermost = dynamic_cast<const Array*>(level);
    ASSERT_NE(innermost, nullptr);
    EXPECT_EQ(dynamic_cast<const Integer*>(innermost->objectAtIndex(0))->getValue(), 7);

    // One more level anywhere refuses the whole file.
    const std::string tooDeep = plist("<dict><key>ok</key><true/><key>a</key><array>" + body + "</array></dict>");
    LogCapture capture;
    // The surrounding dictionary and array bring it to 64 + 2 = 66 containers. The readable entry
    // "ok" is lost with the rest: the result is null and not a partial dictionary.
    EXPECT_EQ(PlistReader::dictionaryWithData(tooDeep), nullptr);
    EXPECT_EQ(capture.lineCount(), 1);
}

TEST_F(PlistTest, MissingAndOversizeFilesGiveNull) {
    TempDir temp;
    {
        LogCapture capture;
        EXPECT_EQ(PlistReader::dictionaryWithContentsOfFile(temp.file("missing.plist")), nullptr);
        EXPECT_EQ(capture.lineCount(), 1);
        EXPECT_TRUE(capture.contains("no file")) << capture.text();
    }
    // A valid property list just over the bound: refused without being parsed.
    std::string body = "<dict><key>padding</key><string>";
    // The padding alone fills the default bound, so the markup around it pushes the file over.
    const std::string huge = plist(body + std::string(PlistReader::kDefaultMaxBytes, 'p') + "</string></dict>");
    writeFile(temp.file("huge.plist"), huge);
    {
        LogCapture capture;
        EXPECT_EQ(PlistReader::dictionaryWithContentsOfFile(temp.file("huge.plist")), nullptr);
        EXPECT_TRUE(capture.contains("larger than")) << capture.text();
        EXPECT_EQ(capture.lineCount(), 1) << capture.text();
    }
    // The same file is fine with a larger bound: only the size refused it.
    Dictionary* read = PlistReader::dictionaryWithContentsOfFile(temp.file("huge.plist"), huge.size());
    // The bound passed in is exactly the size of the file, so a file as large as the bound is
    // still accepted.
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->valueForKey("padding")->length(), PlistReader::kDefaultMaxBytes);
}

TEST_F(PlistTest, UnwritableDictionariesFailAndKeepTheOldFile) {
    TempDir temp;
    const std::string path = temp.file("progress.plist");
    ASSERT_TRUE(dictionaryOf({{"kept", String::create("yes")}})->writeToFile(path));
    // Compared after each failed write to show that the file was left byte for byte as it was.
    const std::string before = readFile(path);

    Dictionary* holdsItself = Dictionary::create();
    // Without a check for containers that are still being written, the writer would descend into
    // this one without end.
    holdsItself->setObject(holdsItself, "me");
    Array* loop = Array::create();
    loop->addObject(loop);

    // Derives from Ref, so containers accept it, but no property list element can represent it.
    class NotAValue : public Ref {};
    auto* stranger = new NotAValue();
    struct Row {
        const char* what;
        Dictionary* dictionary;
    };
    // A string value with a control character can go out as data, but a key has no such way out,
    // so "bad\x01key" makes the whole dictionary unwritable.
    const Row rows[] = {
        {"a dictionary inside itself", holdsItself},
        {"an array inside itself", dictionaryOf({{"loop", loop}})},
        {"an object that is no value", dictionaryOf({{"a", Array::create({stranger})}})},
        {"a key that is not XML text", dictionaryOf({{"bad\x01key", String::create("v")}})},
        {"no dictionary", nullptr},
    };
    // The array in the rows holds its own reference by now. Released before the rows were built,
    // stranger would already be gone when the array took it.
    stranger->release();
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        LogCapture capture;
        // A null dictionary is a legal argument here and fails like the other rows, with one log
        // line.
        EXPECT_FALSE(PlistWriter::writeToFile(row.dictionary, path));
        EXPECT_EQ(capture.lineCount(), 1) << capture.text();
        EXPECT_TRUE(capture.contains("PlistWriter")) << capture.text();
        // A writer that emptied the file first and found the bad value later would lose the
        // player's old progress here.
        EXPECT_EQ(readFile(path), before);
    }
    // Break the cycles so the objects can go.
    holdsItself->removeObjectForKey("me");
    loop->removeAllObjects();

    LogCapture capture;
    // The content is fine this time, but the folder does not exist. The writer does not create it,
    // and reports the failure in a single line too.
    EXPECT_FALSE(dictionaryOf({{"a", String::create("b")}})->writeToFile(temp.file("no-folder/progress.plist")));
    EXPECT_EQ(capture.lineCount(), 1);
}

// --- interchange with Python's plistlib, the reference implementation --------------------------

namespace {

// Returns the script's exit status. In "check" mode 0 means that the file holds the expected
// content and 1 that it differs. The directory macro has to be a string literal, because the
// script's path is formed by joining adjacent literals.
int runInteropScript(const std::string& mode, const std::string& path) {
    return basetest::runProgram({WINTROVALE_PYTHON3, WINTROVALE_BASE_TEST_DIR "/plist_interop.py", mode, path});
}

}  // namespace

using PlistInteropTest = PlistTest;

// The alias gives these tests a suite name of their own while they share the fixture and its pool.
TEST_F(PlistInteropTest, PlistlibReadsWhatWeWrite) {
    TempDir temp;
    const std::string path = temp.file("ours.plist");
    Dictionary* ours = interopDictionary();
    // The script's "check" mode expects this entry on top of the shared ones. Its "write" mode
    // leaves it out, so the test below compares with the plain interopDictionary.
    ours->setObject(String::create("one\r\ntwo\rthree"), "carriageReturn");
    ASSERT_TRUE(ours->writeToFile(path));
    EXPECT_EQ(runInteropScript("check", path), 0) << readFile(path);

    // And so do we.
    Dictionary* read = PlistReader::dictionaryWithContentsOfFile(path);
    ASSERT_NE(read, nullptr);
    expectSameValue(ours, read, "root");
}

TEST_F(PlistInteropTest, WeReadWhatPlistlibWrites) {
    TempDir temp;
    const std::string path = temp.file("plistlib.plist");
    // Fatal, because without the script's file there is nothing to read.
    ASSERT_EQ(runInteropScript("write", path), 0);
    LogCapture capture;
    Dictionary* read = PlistReader::dictionaryWithContentsOfFile(path);
    ASSERT_NE(read, nullptr) << capture.text();
    // The other writer may lay out its XML differently, but nothing in it may be skipped or
    // reported.
    EXPECT_EQ(capture.lineCount(), 0) << capture.text();
    // Kinds have to match as well: the entry "bytes", for one, must arrive as a String, whichever
    // element plistlib chose for it.
    expectSameValue(interopDictionary(), read, "root");
}

TEST_F(PlistInteropTest, TheCheckerRejectsADifferentFile) {
    // Guards the check above: a file that differs in one value must fail it.
    TempDir temp;
    const std::string path = temp.file("different.plist");
    Dictionary* different = interopDictionary();
    // Added as in the first interchange test, so that the integer, 43 in place of 42, is the only
    // difference left for the script to find.
    different->setObject(String::create("one\r\ntwo\rthree"), "carriageReturn");
    different->setObject(Integer::create(43), "integer");
    ASSERT_TRUE(different->writeToFile(path));
    EXPECT_EQ(runInteropScript("check", path), 1);
}
