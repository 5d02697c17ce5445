/*
 * Converts text between UTF-8 and UTF-16 in both directions, covering well-formed text first and
 * then malformed input on each side. Bad input is never refused: the broken parts become U+FFFD
 * and the rest is kept.
 */
#include "bridge/Utf16Text.h"

#include <gtest/gtest.h>

using bridge::Utf16Text;

TEST(Utf16Text, WellFormedTextRoundTrips) {
    struct Row {
        std::string utf8;
        std::u16string utf16;
    };
    const Row rows[] = {
        {"", u""},
        {"Anonymous", u"Anonymous"},
        {std::string("a\0b", 3), std::u16string(u"a\0b", 3)},  // NUL is a character like any other
        {"Spirit Mountain \xC3\xA9", u"Spirit Mountain \u00E9"},
        {"\xE2\x9D\x84", u"\u2744"},          // snowflake
        {"\xF0\x9F\x8F\x82", u"\U0001F3C2"},  // snowboarder: a surrogate pair
        {"\xEF\xBF\xBF", u"\uFFFF"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.utf8);
        EXPECT_EQ(Utf16Text::fromUtf8(row.utf8), row.utf16);
        EXPECT_EQ(Utf16Text::toUtf8(row.utf16), row.utf8);
    }
}

// Each rejected byte gives its own U+FFFD, so three bad bytes give three. In the first row the "z"
// after the bad byte is still read normally.
TEST(Utf16Text, MalformedBytesBecomeReplacementCharacters) {
    struct Row {
        const char* name;
        std::string utf8;
        std::u16string utf16;
    };
    const Row rows[] = {
        {"lone continuation", "a\x80z", u"a\uFFFDz"},
        {"truncated at end", "a\xE2\x9D", u"a\uFFFD\uFFFD"},
        {"overlong slash", "\xC0\xAF", u"\uFFFD\uFFFD"},
        {"overlong three bytes", "\xE0\x80\xAF", u"\uFFFD\uFFFD\uFFFD"},
        {"encoded surrogate", "\xED\xA0\x80", u"\uFFFD\uFFFD\uFFFD"},
        {"past U+10FFFF", "\xF4\x90\x80\x80", u"\uFFFD\uFFFD\uFFFD\uFFFD"},
        {"bad byte", "\xFF", u"\uFFFD"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(Utf16Text::fromUtf8(row.utf8), row.utf16);
    }
}

TEST(Utf16Text, LoneSurrogatesFromJavaBecomeReplacementCharacters) {
    // Built from numeric code units, because a string literal cannot name a lone surrogate.
    const std::u16string high = {u'a', 0xD83C, u'b'};
    const std::u16string low = {0xDF82};
    const std::u16string swapped = {0xDF82, 0xD83C};
    // The literal is split because "b" is a hex digit and would otherwise be taken as part of the
    // escape before it.
    EXPECT_EQ(Utf16Text::toUtf8(high),
              "a\xEF\xBF\xBD"
              "b");
    EXPECT_EQ(Utf16Text::toUtf8(low), "\xEF\xBF\xBD");
    // A low surrogate followed by a high one is not a pair, so each is replaced separately.
    EXPECT_EQ(Utf16Text::toUtf8(swapped), "\xEF\xBF\xBD\xEF\xBF\xBD");
}
