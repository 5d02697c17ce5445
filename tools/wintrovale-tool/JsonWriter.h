#pragma once

#include <string>

namespace engine {
class Ref;
}

/// Minimal JSON text for the tool's output.
class JsonWriter {
public:
    /// A JSON string literal of `bytes`: quotes, backslashes and control characters escaped; bytes
    /// that are not UTF-8 become U+FFFD so the output stays valid JSON.
    static std::string quoted(const std::string& bytes);
    /// Dictionaries as objects (keys in their sorted order), arrays as arrays, strings and numbers
    /// as strings (the text the game reads them as); null for anything else.
    static std::string value(const engine::Ref* object);
};
