/*
 * Turns engine strings and floating-point values into stored text and parses that text back into
 * numbers on request. Nothing parsed is cached, so each getter reflects the latest assignment.
 */
#include "game/data/NumberString.h"

#include <climits>
#include <cstdlib>
#include <locale>
#include <sstream>

#include "engine/base/String.h"

namespace {

// Six significant digits are kept, so 1234567.0 is stored as "1.23457e+06"; doubleValue then reads
// 1234570, while intValue stops at the point and reads 1.
template <class T>
std::string streamText(T value) {
    std::ostringstream out;
    // The preferences file must not depend on the player's locale.
    out.imbue(std::locale::classic());
    out << value;
    return out.str();
}

}  // namespace

NumberString::NumberString(const engine::String* text) : text_(text ? text->getString() : std::string()) {}

NumberString::NumberString(const engine::String& text) : text_(text.getString()) {}

NumberString::NumberString(double value) : text_(streamText(value)) {}

NumberString::NumberString(float value) : text_(streamText(value)) {}

NumberString& NumberString::operator=(const engine::String* text) {
    text_ = text ? text->getString() : std::string();
    return *this;
}

NumberString& NumberString::operator=(const engine::String& text) {
    text_ = text.getString();
    return *this;
}

int NumberString::intValue() const {
    // atoi's result is undefined outside int; strtoll with a clamp reads the same digits safely.
    const long long value = std::strtoll(text_.c_str(), nullptr, 10);
    if (value > INT_MAX) return INT_MAX;
    if (value < INT_MIN) return INT_MIN;
    return static_cast<int>(value);
}

// Text without leading digits gives 0, and a number outside long gives LONG_MIN or LONG_MAX.
long NumberString::longValue() const { return std::strtol(text_.c_str(), nullptr, 10); }

// strtoul accepts a minus sign and wraps: "-1" comes back as 4294967295 after the narrowing.
unsigned NumberString::uintValue() const { return static_cast<unsigned>(std::strtoul(text_.c_str(), nullptr, 10)); }

double NumberString::doubleValue() const { return std::strtod(text_.c_str(), nullptr); }

float NumberString::floatValue() const { return static_cast<float>(std::strtod(text_.c_str(), nullptr)); }

engine::String* NumberString::getCCS() const { return engine::String::create(text_); }
