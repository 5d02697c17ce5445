/*
 * Makes autoreleased strings and turns their text into numbers and truth values through the C
 * library. The conversions read the NUL-terminated form, so they stop at the first NUL byte even
 * when more text follows.
 */
#include "engine/base/String.h"

#include <strings.h>

#include <climits>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "engine/base/Format.h"

namespace engine {

String* String::create(const std::string& text) { return createAutoreleased<String>(text); }

String* String::createWithFormat(const char* format, ...) {
    va_list args;
    va_start(args, format);
    const std::string text = formatV(format, args);
    va_end(args);
    return create(text);
}

bool String::init(const std::string& text) {
    text_ = text;
    return true;
}

// Null compares as empty text.
int String::compare(const char* other) const { return std::strcmp(text_.c_str(), other ? other : ""); }

int String::intValue() const {
    // atoi is strtol narrowed to int; doing it by hand keeps out-of-range text defined.
    const long value = std::strtol(text_.c_str(), nullptr, 10);
    // With a 64-bit long, "3000000000" arrives here intact and becomes 2147483647; with a 32-bit
    // long, strtol has already clamped it.
    if (value > INT_MAX) return INT_MAX;
    if (value < INT_MIN) return INT_MIN;
    return static_cast<int>(value);
}

unsigned int String::uintValue() const {
    const unsigned long value = std::strtoul(text_.c_str(), nullptr, 10);
    // strtoul negates in unsigned arithmetic, so "-1" becomes ULONG_MAX and ends as UINT_MAX.
    return value > UINT_MAX ? UINT_MAX : static_cast<unsigned int>(value);
}

float String::floatValue() const { return static_cast<float>(doubleValue()); }

double String::doubleValue() const { return std::strtod(text_.c_str(), nullptr); }

bool String::boolValue() const {
    const char* text = text_.c_str();
    while (*text == ' ' || (*text >= '\t' && *text <= '\r')) ++text;
    // Only the beginning has to match, so "yesterday" is true as well.
    if (strncasecmp(text, "true", 4) == 0 || strncasecmp(text, "yes", 3) == 0) return true;
    return doubleValue() != 0.0;
}

}  // namespace engine
