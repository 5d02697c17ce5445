/*
 * Converts number objects to int and to text, and creates them through the autorelease helper. The
 * floating-point text conversions try increasing precision and parse the result back until it
 * equals the value, so a number survives being written and read again. Integers bypass that, since
 * their decimal form is exact.
 */
#include "engine/base/Number.h"

#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace engine {
namespace {

template <class T>
std::string specialText(T value) {
    // NaN is tested first because it compares false with 0 and would otherwise come out as "inf".
    if (std::isnan(value)) return "nan";
    return value < 0 ? "-inf" : "inf";
}

}  // namespace

int Number::intValue() const {
    const double value = doubleValue();
    if (std::isnan(value)) return 0;
    // The limits are checked before the cast because converting an out-of-range double to int is
    // undefined; infinities clamp here too.
    if (value >= static_cast<double>(INT_MAX)) return INT_MAX;
    if (value <= static_cast<double>(INT_MIN)) return INT_MIN;
    return static_cast<int>(value);
}

Integer* Integer::create(long long value) { return createAutoreleased<Integer>(value); }
bool Integer::init(long long value) {
    value_ = value;
    return true;
}
std::string Integer::toString() const { return std::to_string(value_); }
int Integer::intValue() const {
    if (value_ > INT_MAX) return INT_MAX;
    if (value_ < INT_MIN) return INT_MIN;
    return static_cast<int>(value_);
}

Float* Float::create(float value) { return createAutoreleased<Float>(value); }
bool Float::init(float value) {
    value_ = value;
    return true;
}
std::string Float::toString() const { return shortestFloatText(value_); }

Double* Double::create(double value) { return createAutoreleased<Double>(value); }
bool Double::init(double value) {
    value_ = value;
    return true;
}
std::string Double::toString() const { return shortestDoubleText(value_); }

Bool* Bool::create(bool value) { return createAutoreleased<Bool>(value); }
bool Bool::init(bool value) {
    value_ = value;
    return true;
}

std::string shortestFloatText(float value) {
    if (!std::isfinite(value)) return specialText(value);
    char buffer[32];
    // 9 significant digits always read back to the same float; fewer are tried first so that 0.1f
    // stays "0.1" in files people read.
    for (int digits = 6; digits <= 9; ++digits) {
        std::snprintf(buffer, sizeof buffer, "%.*g", digits, static_cast<double>(value));
        if (std::strtof(buffer, nullptr) == value) break;
    }
    return buffer;
}

std::string shortestDoubleText(double value) {
    if (!std::isfinite(value)) return specialText(value);
    char buffer[40];
    // 0.1 reads back correctly at 15 digits and stays "0.1", while 0.1 + 0.2 fails at 15 and 16
    // and needs all 17: 0.30000000000000004.
    for (int digits = 15; digits <= 17; ++digits) {
        std::snprintf(buffer, sizeof buffer, "%.*g", digits, value);
        if (std::strtod(buffer, nullptr) == value) break;
    }
    return buffer;
}

}  // namespace engine
