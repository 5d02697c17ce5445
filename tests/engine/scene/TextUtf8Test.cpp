/*
 * Feeds byte strings to decodeUtf8 and compares the code points that come back, with one table for
 * well-formed input and one for malformed input. The well-formed rows include the lowest and
 * highest code point of the longer sequence lengths, so a range check that is off by one shows up.
 * The malformed rows pin down how many bytes one replacement stands for. A trace with the row's
 * name tells which case failed.
 */
#include "engine/scene/TextUtf8.h"

#include <gtest/gtest.h>

#include <string>

using namespace engine;

namespace {

constexpr char32_t kBad = kReplacementCharacter;

}  // namespace

TEST(TextUtf8Test, EverySequenceLengthDecodesToItsCodePoint) {
    const struct {
        const char* name;
        // Split the literal when adding a row whose text after an escape starts with a hex digit:
        // "\x80a" would be read as one longer escape.
        std::string bytes;
        std::u32string codePoints;
    } rows[] = {
        {"ASCII", "Me", U"Me"},
        {"two bytes, lowest", "\xC2\x80", {0x80}},
        {"two bytes", "Zo\xC3\xAB", {U'Z', U'o', 0xEB}},
        {"two bytes, capital", "\xC5\x81ukasz", {0x141, U'u', U'k', U'a', U's', U'z'}},
        {"two bytes, highest", "\xDF\xBF", {0x7FF}},
        {"three bytes, lowest", "\xE0\xA0\x80", {0x800}},
        {"three bytes", "\xE9\x9B\xAA!", {0x96EA, U'!'}},
        {"three bytes, highest", "\xEF\xBF\xBF", {0xFFFF}},
        {"four bytes, lowest", "\xF0\x90\x80\x80", {0x10000}},
        {"four bytes", "a\xF0\x9F\x8F\x82z", {U'a', 0x1F3C2, U'z'}},
        {"four bytes, highest", "\xF4\x8F\xBF\xBF", {0x10FFFF}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(decodeUtf8(row.bytes), row.codePoints);
    }
}

// A sequence that is complete but not allowed is consumed whole, so E0 80 AF gives one
// replacement, not three. A sequence cut short stops before the byte that does not continue it: in
// C3 C3 AB the first C3 is replaced alone, and the second starts again and yields 0xEB with AB.
TEST(TextUtf8Test, EachMalformedSequenceBecomesOneReplacementAndTheTextGoesOn) {
    const struct {
        const char* name;
        std::string bytes;
        std::u32string codePoints;
    } rows[] = {
        {"lone continuation byte", "a\x80z", {U'a', kBad, U'z'}},
        {"lead byte that no sequence has", "\xFF\xFE", {kBad, kBad}},
        {"two-byte lead before ASCII", "\xC3z", {kBad, U'z'}},
        {"three-byte sequence cut short", "\xE9\x9Bz", {kBad, U'z'}},
        {"four-byte sequence cut at the end", "\xF0\x9F\x8F", {kBad}},
        {"overlong two bytes", "\xC1\xBF", {kBad}},
        {"overlong three bytes", "\xE0\x80\xAF", {kBad}},
        {"overlong four bytes", "\xF0\x80\x80\xAF", {kBad}},
        {"surrogate", "\xED\xA0\x80", {kBad}},
        {"beyond U+10FFFF", "\xF4\x90\x80\x80", {kBad}},
        {"a good sequence after a bad one", "\xC3\xC3\xAB", {kBad, 0xEB}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(decodeUtf8(row.bytes), row.codePoints);
    }
}
