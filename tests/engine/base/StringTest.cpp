/*
 * Checks how String reads numbers and truth values from text, formats and compares, and how the
 * number classes convert and write themselves as text. The conversions mostly run through tables
 * of input and expected result, while limits and special values such as infinity and NaN have
 * checks of their own. The two sides meet in the last test, where a number's text passes through
 * String and must give the same value. Strings from create are autoreleased, so no test releases
 * them.
 */
#include "engine/base/String.h"

#include <cfloat>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>

#include "EngineTest.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/base/Number.h"

using namespace engine;

using StringTest = EngineTest;

TEST_F(StringTest, NumberConversionsReadTextAsTheCLibraryDoes) {
    struct Row {
        const char* text;
        int intValue;
        double doubleValue;
    };
    // Reading stops at the first character that does not fit. For "-3.5e2x" the integer reading
    // ends at the point and gives -3, while the double reading takes the exponent, stops at the x
    // and gives -350.
    const Row rows[] = {
        {" 12abc", 12, 12.0}, {"-3.5e2x", -3, -350.0}, {"", 0, 0.0},      {"abc", 0, 0.0},
        {"0x10", 0, 16.0},  // atoi stops at the x; atof reads hexadecimal
        {"\t\n +7", 7, 7.0},  {"3.99", 3, 3.99},       {"-0.5", 0, -0.5}, {".5", 0, 0.5},
        {"1e3", 1, 1000.0},   {"- 5", 0, 0.0},         {"007", 7, 7.0},   {"2147483647", INT_MAX, 2147483647.0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string("text \"") + row.text + "\"");
        const String* text = String::create(row.text);
        EXPECT_EQ(text->intValue(), row.intValue);
        // The table fixes the expected value, and this comparison ties it to the C library on the
        // platform at hand.
        EXPECT_EQ(text->intValue(), std::atoi(row.text));
        EXPECT_EQ(text->doubleValue(), row.doubleValue);
        EXPECT_EQ(text->doubleValue(), std::atof(row.text));
        EXPECT_EQ(text->floatValue(), static_cast<float>(std::atof(row.text)));
    }
}

TEST_F(StringTest, IntValueClampsTextBeyondTheIntRange) {
    // atoi is undefined for values outside int, so these texts have no comparison with it and the
    // clamped result is stated outright.
    EXPECT_EQ(String::create("99999999999")->intValue(), INT_MAX);
    EXPECT_EQ(String::create("-99999999999")->intValue(), INT_MIN);
    // Lies above INT_MAX, so going through the clamped intValue would give 2147483647 instead.
    EXPECT_EQ(String::create("4294967295")->uintValue(), 4294967295u);
    EXPECT_EQ(String::create("42 frames")->uintValue(), 42u);
}

TEST_F(StringTest, FloatValueNarrowsTheDoubleReading) {
    // 0.1 as double narrowed to float is 0.1f; a float parser of its own could round differently.
    EXPECT_EQ(String::create("0.1")->floatValue(), 0.1f);
    // 1e39 is finite as a double but above the largest float, about 3.4e38, so narrowing gives
    // infinity.
    EXPECT_EQ(String::create("1e39")->floatValue(), std::numeric_limits<float>::infinity());
    EXPECT_TRUE(std::isnan(String::create("nan")->floatValue()));
}

TEST_F(StringTest, BoolValueTable) {
    struct Row {
        const char* text;
        bool value;
    };
    // The words "true" and "yes" count as true, otherwise the number decides. "0.5" is true, so
    // the number is not cut to an integer first, which would make it 0.
    const Row rows[] = {
        {"1", true},      {"0", false},  {"", false},    {"true", true}, {"TRUE", true}, {" yes", true},
        {"false", false}, {"no", false}, {"abc", false}, {"0.0", false}, {"0.5", true},  {"-1", true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string("text \"") + row.text + "\"");
        EXPECT_EQ(String::create(row.text)->boolValue(), row.value);
    }
}

TEST_F(StringTest, CreateWithFormatAndComparison) {
    const String* formatted = String::createWithFormat("ragDoll%d %s %.2f", 3, "x", 0.256);
    EXPECT_STREQ(formatted->getCString(), "ragDoll3 x 0.26");
    EXPECT_EQ(formatted->length(), std::strlen("ragDoll3 x 0.26"));
    EXPECT_EQ(formatted->compare("ragDoll3 x 0.26"), 0);
    // Only the sign of compare is relied on: the texts first differ at the digit, where 3 sorts
    // before 4 and after 2.
    EXPECT_LT(formatted->compare("ragDoll4"), 0);
    EXPECT_GT(formatted->compare("ragDoll2"), 0);
    EXPECT_TRUE(formatted->isEqual(String::create("ragDoll3 x 0.26")));
    EXPECT_FALSE(formatted->isEqual(nullptr));

    // Longer than any fixed buffer a formatter might use.
    const std::string longText(5000, 'k');
    EXPECT_EQ(String::createWithFormat("%s!", longText.c_str())->getString(), longText + "!");
}

TEST_F(StringTest, BytesWithNulAreKept) {
    // The length is given because construction from a plain C string would stop at the NUL and
    // keep one byte.
    const std::string bytes("a\0b", 3);
    EXPECT_EQ(String::create(bytes)->length(), 3u);
    EXPECT_EQ(String::create(bytes)->getString(), bytes);
}

TEST_F(StringTest, CreatedStringsAreAutoreleased) {
    AutoreleasePool::Scope scope;
    String* text = String::create("x");
    // This one reference is the pool's to give back when the scope ends.
    EXPECT_EQ(text->getReferenceCount(), 1u);
    EXPECT_TRUE(scope.pool().contains(text));
}

using NumberTest = EngineTest;

TEST_F(NumberTest, TextReadsBackToTheSameValue) {
    // Includes values that are hard to print: 16777217 is 2^24 + 1, which float rounds to
    // 16777216, and 1e-45f is the smallest float above zero, which six fixed decimals would show
    // as 0.000000.
    const float floats[] = {0.1f, 1.0f / 3.0f, 16777217.0f, FLT_MIN, FLT_MAX, -2.5f, 1e-45f, 0.0f, 123456.789f};
    for (float value : floats) {
        SCOPED_TRACE(value);
        const std::string text = Float::create(value)->toString();
        // Exact equality is intended: the text must carry enough digits to lead back to the very
        // same float.
        EXPECT_EQ(std::strtof(text.c_str(), nullptr), value) << text;
    }
    const double doubles[] = {0.1, 1.0 / 3.0, 5e-324, DBL_MAX, -1e300, 9007199254740993.0, 0.3};
    for (double value : doubles) {
        SCOPED_TRACE(value);
        const std::string text = Double::create(value)->toString();
        EXPECT_EQ(std::strtod(text.c_str(), nullptr), value) << text;
    }
    // Shortest digits, so files stay readable.
    EXPECT_EQ(Float::create(0.1f)->toString(), "0.1");
    EXPECT_EQ(Double::create(0.1)->toString(), "0.1");
    EXPECT_EQ(Double::create(1.0 / 3.0)->toString(), "0.3333333333333333");
    EXPECT_EQ(Double::create(-std::numeric_limits<double>::infinity())->toString(), "-inf");
    EXPECT_EQ(Float::create(std::nanf(""))->toString(), "nan");
}

TEST_F(NumberTest, ConversionsBetweenKinds) {
    EXPECT_EQ(Integer::create(9000000000LL)->getValue(), 9000000000LL);
    // 9000000000 exceeds INT_MAX (2147483647), so intValue clamps while getValue above keeps it
    // whole.
    EXPECT_EQ(Integer::create(9000000000LL)->intValue(), INT_MAX);
    EXPECT_EQ(Integer::create(-9000000000LL)->intValue(), INT_MIN);
    EXPECT_EQ(Integer::create(-12)->toString(), "-12");
    // Cut toward zero, giving -3 where rounding down would give -4.
    EXPECT_EQ(Double::create(-3.9)->intValue(), -3);
    // A plain cast of 1e20 or NaN to int is undefined in C++, so callers depend on these fixed
    // answers: the nearest limit, and 0 for NaN.
    EXPECT_EQ(Double::create(1e20)->intValue(), INT_MAX);
    EXPECT_EQ(Double::create(std::nan(""))->intValue(), 0);
    EXPECT_EQ(Double::create(0.1)->floatValue(), 0.1f);
    EXPECT_EQ(Bool::create(true)->toString(), "1");
    EXPECT_EQ(Bool::create(false)->toString(), "0");
    // True although the value would become 0 as an integer.
    EXPECT_TRUE(Float::create(0.25f)->boolValue());
    EXPECT_FALSE(Integer::create(0)->boolValue());
    // A number's text reads back through String to the same value.
    EXPECT_EQ(String::create(Bool::create(true)->toString())->boolValue(), true);
    EXPECT_EQ(String::create(Float::create(0.7f)->toString())->floatValue(), 0.7f);
}
