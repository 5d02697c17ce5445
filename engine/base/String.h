#pragma once

#include <cstddef>
#include <string>
#include <utility>

#include "engine/base/Ref.h"

namespace engine {

/// An immutable reference-counted text (any bytes, including NUL). The number conversions read the
/// text the way the C library does, so values from property lists and scripts convert as they
/// always have: leading blanks are skipped, a partial number counts ("12abc" is 12), no number is 0.
class String : public Ref {
public:
    String() = default;
    explicit String(std::string text) : text_(std::move(text)) {}

    static String* create(const std::string& text = std::string());
    /// printf-style. An encoding error in the format gives an empty string.
    static String* createWithFormat(const char* format, ...) __attribute__((format(printf, 1, 2)));
    bool init(const std::string& text);

    const char* getCString() const { return text_.c_str(); }
    const std::string& getString() const { return text_; }
    /// In bytes.
    size_t length() const { return text_.size(); }
    /// strcmp order: negative, zero or positive.
    int compare(const char* other) const;
    int compare(const std::string& other) const { return text_.compare(other); }
    bool isEqual(const String* other) const { return other && other->text_ == text_; }

    /// As atoi; values outside int are clamped to INT_MIN / INT_MAX (atoi leaves them undefined).
    int intValue() const;
    /// As strtoul in base 10.
    unsigned int uintValue() const;
    /// As atof, narrowed to float (so hexadecimal "0x10" is 16, "inf" and "nan" are read too).
    float floatValue() const;
    /// As atof.
    double doubleValue() const;
    /// True for "true" or "yes" (any case, after leading blanks) and for any text whose number is not
    /// 0; false for "", "0", "false", "no" and text without a number.
    bool boolValue() const;

private:
    std::string text_;
};

}  // namespace engine
