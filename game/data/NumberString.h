#pragma once

#include <string>
#include <type_traits>

namespace engine {
class String;
}

/// A number held as its decimal text, the way the preference table stores values. The text is
/// parsed again on every read, with the C library's conversions.
class NumberString {
public:
    NumberString() = default;
    NumberString(const std::string& text) : text_(text) {}
    NumberString(const char* text) : text_(text ? text : "") {}
    /// The string's characters; a null string gives the empty text.
    NumberString(const engine::String* text);
    NumberString(const engine::String& text);
    NumberString(long long value) : text_(std::to_string(value)) {}
    NumberString(long value) : text_(std::to_string(value)) {}
    NumberString(unsigned value) : text_(std::to_string(value)) {}
    NumberString(int value) : text_(std::to_string(value)) {}
    /// As a default text stream writes it: general format, 6 significant digits ("0.1", "1e+07").
    NumberString(double value);
    NumberString(float value);
    /// "1" or "0". A template so that pointers never turn into booleans here.
    template <class T, std::enable_if_t<std::is_same_v<T, bool>, int> = 0>
    NumberString(T value) : text_(value ? "1" : "0") {}
    virtual ~NumberString() = default;

    NumberString(const NumberString&) = default;
    NumberString& operator=(const NumberString&) = default;
    NumberString& operator=(const engine::String* text);
    NumberString& operator=(const engine::String& text);

    /// The leading decimal integer as atoi reads it (0 when there is none), clamped to int.
    int intValue() const;
    /// strtol in base 10.
    long longValue() const;
    /// strtoul in base 10, narrowed to unsigned.
    unsigned uintValue() const;
    double doubleValue() const;
    float floatValue() const;
    /// intValue() != 0: "1" is true, "true" is false.
    bool boolValue() const { return intValue() != 0; }

    std::string getStringValue() const { return text_; }
    void setStringValue(const std::string& text) { text_ = text; }
    /// An autoreleased engine string of the text.
    engine::String* getCCS() const;
    bool empty() const { return text_.empty(); }

private:
    std::string text_;
};
