#pragma once

#include <cstddef>
#include <string>

namespace bridge {

/// Conversions between the game's UTF-8 text and the UTF-16 of Java strings. JNI's own "UTF" calls
/// use modified UTF-8, which differs for NUL and characters outside the basic plane and rejects
/// invalid bytes, so the bridge converts itself.
class Utf16Text {
public:
    /// Each byte that is not part of a well-formed UTF-8 sequence becomes U+FFFD.
    static std::u16string fromUtf8(const std::string& text);
    /// Surrogate pairs are joined; a lone surrogate becomes U+FFFD.
    static std::string toUtf8(const char16_t* text, size_t length);
    static std::string toUtf8(const std::u16string& text) { return toUtf8(text.data(), text.size()); }
};

}  // namespace bridge
