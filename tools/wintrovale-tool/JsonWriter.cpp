/*
 * Builds JSON text in memory from raw bytes or from a tree of engine objects. The tree walk calls
 * itself for nested containers and passes keys and leaf text through the same quoting routine,
 * which checks UTF-8 by hand, so bad bytes in a name or a value cannot break the output.
 */
#include "JsonWriter.h"

#include <cstdio>

#include "engine/base/Array.h"
#include "engine/base/Dictionary.h"
#include "engine/base/Number.h"
#include "engine/base/String.h"

namespace {

/// Length of the valid UTF-8 sequence at `i`, or 0.
size_t utf8SequenceLength(const std::string& text, size_t i) {
    const auto lead = static_cast<unsigned char>(text[i]);
    size_t length = 0;
    unsigned codePoint = 0;
    // C0 and C1 are left out because they could only start overlong forms of ASCII, and leads
    // above F4 would pass U+10FFFF.
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        codePoint = lead & 0x1Fu;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        codePoint = lead & 0x0Fu;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        codePoint = lead & 0x07u;
    } else {
        return 0;
    }
    // A sequence cut off by the end of the text is rejected before its missing bytes are read.
    if (i + length > text.size()) return 0;
    for (size_t k = 1; k < length; ++k) {
        const auto next = static_cast<unsigned char>(text[i + k]);
        if ((next & 0xC0) != 0x80) return 0;
        // Each continuation byte adds six bits: C3 A9 gives 3, then 3 * 64 + 0x29 = 0xE9.
        codePoint = (codePoint << 6) | (next & 0x3Fu);
    }
    // Refuses characters written longer than needed, such as E0 80 80 for zero, and values past
    // the Unicode range.
    if ((length == 3 && codePoint < 0x800) || (length == 4 && (codePoint < 0x10000 || codePoint > 0x10FFFF))) return 0;
    // Surrogate halves are not characters in UTF-8, even though their three bytes are well formed.
    if (codePoint >= 0xD800 && codePoint <= 0xDFFF) return 0;
    return length;
}

}  // namespace

std::string JsonWriter::quoted(const std::string& bytes) {
    std::string out = "\"";
    size_t i = 0;
    while (i < bytes.size()) {
        const auto c = static_cast<unsigned char>(bytes[i]);
        if (c >= 0x80) {
            const size_t length = utf8SequenceLength(bytes, i);
            if (length == 0) {
                out += "\\ufffd";
                // Only one byte is skipped, so a valid character right after a stray byte is still
                // found.
                ++i;
            } else {
                out.append(bytes, i, length);
                i += length;
            }
            continue;
        }
        switch (c) {
            case '"': out += "\\\""; break;
            case '\\': out += "\\\\"; break;
            case '\n': out += "\\n"; break;
            case '\r': out += "\\r"; break;
            case '\t': out += "\\t"; break;
            default:
                if (c < 0x20) {
                    char escape[8];
                    std::snprintf(escape, sizeof escape, "\\u%04x", c);
                    out += escape;
                } else {
                    out += static_cast<char>(c);
                }
        }
        ++i;
    }
    out += '"';
    return out;
}

std::string JsonWriter::value(const engine::Ref* object) {
    // dynamic_cast of a null pointer gives null, so a null object falls through every test to the
    // final "null".
    if (const auto* text = dynamic_cast<const engine::String*>(object)) return quoted(text->getString());
    if (const auto* number = dynamic_cast<const engine::Number*>(object)) return quoted(number->toString());
    if (const auto* dictionary = dynamic_cast<const engine::Dictionary*>(object)) {
        std::string out = "{";
        bool first = true;
        for (const auto& [key, entry] : *dictionary) {
            if (!first) out += ", ";
            first = false;
            out += quoted(key) + ": " + value(entry);
        }
        return out + "}";
    }
    if (const auto* array = dynamic_cast<const engine::Array*>(object)) {
        std::string out = "[";
        bool first = true;
        for (const engine::Ref* entry : *array) {
            if (!first) out += ", ";
            first = false;
            out += value(entry);
        }
        return out + "]";
    }
    return "null";
}
