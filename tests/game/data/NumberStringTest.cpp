/*
 * Checks NumberString, a value that keeps its number as text. Constructors and assignments turn
 * their argument into text, and each reader parses that text again into the type asked for. So
 * what a reader returns depends on the text alone and not on the type that was stored.
 */
#include "game/data/NumberString.h"

#include <gtest/gtest.h>

#include <climits>

#include "engine/base/AutoreleasePool.h"
#include "engine/base/String.h"

namespace {

// Floating point values keep six significant digits, so 3.14159265358979 becomes "3.14159" and
// 1234567.0 becomes "1.23457e+06"; larger precision is lost for good. The unsigned and long rows
// lie just outside the range of a 32-bit int and would change if they passed through one.
TEST(NumberStringTest, ConstructionWritesTheDecimalText) {
    engine::String engineText("from engine");
    const struct {
        const char* name;
        NumberString number;
        const char* text;
    } cases[] = {
        {"nothing", NumberString(), ""},
        {"text", NumberString(std::string("12abc")), "12abc"},
        {"C text", NumberString("7"), "7"},
        {"engine string", NumberString(&engineText), "from engine"},
        {"null engine string", NumberString(static_cast<const engine::String*>(nullptr)), ""},
        {"int", NumberString(-5), "-5"},
        {"unsigned", NumberString(4000000000u), "4000000000"},
        {"long", NumberString(-2147483649L), "-2147483649"},
        {"long long", NumberString(-9223372036854775807LL), "-9223372036854775807"},
        {"float 0.1", NumberString(0.1f), "0.1"},
        {"double 0.1", NumberString(0.1), "0.1"},
        {"six digits kept", NumberString(3.14159265358979), "3.14159"},
        {"exponent form", NumberString(1234567.0), "1.23457e+06"},
        {"whole double", NumberString(155.0), "155"},
        {"negative float", NumberString(-0.25f), "-0.25"},
        {"true", NumberString(true), "1"},
        {"false", NumberString(false), "0"},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(row.number.getStringValue(), row.text);
        EXPECT_EQ(row.number.empty(), std::string(row.text).empty());
    }
}

// Parsing skips leading blanks and stops at the first character that doesn't fit, so "  7x" is 7
// and "true" is 0. Integers drop the fraction towards zero, and values beyond int stop at INT_MAX
// or INT_MIN while longValue keeps them. In each row boolValue agrees with intValue and not with
// doubleValue: "0.9" is false.
TEST(NumberStringTest, ReadingParsesTheTextEachTime) {
    const struct {
        const char* text;
        int intValue;
        long longValue;
        double doubleValue;
        bool boolValue;
    } cases[] = {
        {"42", 42, 42, 42.0, true},
        {"  7x", 7, 7, 7.0, true},
        {"true", 0, 0, 0.0, false},
        {"", 0, 0, 0.0, false},
        {"-3.5", -3, -3, -3.5, true},
        {"0.9", 0, 0, 0.9, false},
        {"99999999999", INT_MAX, 99999999999L, 99999999999.0, true},
        {"-99999999999", INT_MIN, -99999999999L, -99999999999.0, true},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.text);
        const NumberString number(row.text);
        EXPECT_EQ(number.intValue(), row.intValue);
        EXPECT_EQ(number.longValue(), row.longValue);
        EXPECT_DOUBLE_EQ(number.doubleValue(), row.doubleValue);
        EXPECT_FLOAT_EQ(number.floatValue(), static_cast<float>(row.doubleValue));
        EXPECT_EQ(number.boolValue(), row.boolValue);
    }
    // This value is above INT_MAX, so reading it through intValue would cut it down.
    EXPECT_EQ(NumberString("4000000000").uintValue(), 4000000000u);
    EXPECT_TRUE(NumberString(true).boolValue());
}

TEST(NumberStringTest, EngineStringsGoInAndComeOut) {
    engine::AutoreleasePool::Scope pool;
    NumberString number(1);
    engine::String source("0.25");
    number = source;
    EXPECT_FLOAT_EQ(number.floatValue(), 0.25f);
    // A null engine string empties the number instead of keeping the old "0.25". The cast selects
    // the engine string overload.
    number = static_cast<const engine::String*>(nullptr);
    EXPECT_TRUE(number.empty());
    number.setStringValue("88");
    engine::String* made = number.getCCS();
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->getString(), "88");
    EXPECT_TRUE(pool.pool().contains(made));
}

}  // namespace
