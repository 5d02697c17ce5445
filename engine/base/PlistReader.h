#pragma once

#include <cstddef>
#include <string>

namespace engine {

class Dictionary;

/// Reads XML property lists into Dictionary / Array / String / Integer / Double / Bool objects.
///
/// Values: <string> and <date> become String (a date keeps its text), <integer> Integer (decimal, or
/// hexadecimal with "0x"), <real> Double, <true/> and <false/> Bool, <data> a String holding the
/// base64-decoded bytes, <dict> Dictionary, <array> Array. Numbers still answer as text through
/// Dictionary::valueForKey, so `valueForKey(k)->intValue()` works whatever the file used.
///
/// Bad input, one log line per read naming the source, never a crash:
/// - the whole read gives null: missing or unreadable file, a file over `maxBytes`, empty or
///   malformed XML (truncated included), a root that is not a <dict> (directly, or as the one
///   element of <plist>), or containers nested deeper than kMaxNestingDepth;
/// - a partial dictionary: an entry that cannot be read (unknown element, a number that does not
///   parse or does not fit, bad base64, a <key> without a value, a value without a <key>) is
///   skipped and the rest is kept. A repeated key keeps the last value.
class PlistReader {
public:
    /// Containers (dict and array) inside each other, the root dictionary counting as 1.
    static constexpr int kMaxNestingDepth = 64;
    /// Property lists are small settings and frame files; anything bigger is refused.
    static constexpr size_t kDefaultMaxBytes = 8u << 20;

    /// Reads a resource name (search paths) or a path through FileUtils::getFileData. Returns an
    /// autoreleased dictionary, or null.
    static Dictionary* dictionaryWithContentsOfFile(const std::string& nameOrPath, size_t maxBytes = kDefaultMaxBytes);
    /// Reads property-list bytes; `sourceName` only names them in log lines.
    static Dictionary* dictionaryWithData(const std::string& bytes, const std::string& sourceName = "data");
};

}  // namespace engine
