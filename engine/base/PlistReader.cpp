/*
 * Parses XML into a tree and walks it recursively to build a dictionary of engine objects.
 * readDictionary and readArray hand each child to readValue, which builds a leaf or calls them
 * again one level deeper. An object comes back with one reference owned by the caller, which
 * releases it after storing it. One ReadState travels through the walk: a skipped entry is counted
 * and reading goes on, while a fatal message makes each level release what it built and return
 * null. The root ends up autoreleased, and the collected problems are logged once.
 */
#include "engine/base/PlistReader.h"

#include <tinyxml2.h>

#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "engine/base/Array.h"
#include "engine/base/Dictionary.h"
#include "engine/base/FileUtils.h"
#include "engine/base/Log.h"
#include "engine/base/Number.h"
#include "engine/base/String.h"
#include "engine/base/XmlText.h"

namespace engine {
namespace {

using tinyxml2::XMLElement;
using tinyxml2::XMLNode;

/// What went wrong during one read, so that the read logs one line however many entries were bad.
struct ReadState {
    int skipped = 0;
    std::string firstProblem;
    // Non-empty stops the whole read. Containers test it after each readValue, since null alone
    // may just mean a skipped entry.
    std::string fatal;

    void skip(const std::string& problem) {
        if (skipped++ == 0) firstProblem = problem;
    }
};

bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

std::string trimmed(const std::string& text) {
    size_t start = 0;
    size_t end = text.size();
    while (start < end && isBlank(text[start])) ++start;
    while (end > start && isBlank(text[end - 1])) --end;
    return text.substr(start, end - start);
}

/// All character data of a leaf element (text and CDATA, comments ignored); false if it holds an
/// element, which no leaf may.
bool leafText(const XMLElement* element, std::string& text) {
    text.clear();
    for (const XMLNode* child = element->FirstChild(); child; child = child->NextSibling()) {
        if (child->ToElement()) return false;
        // tinyxml2 presents CDATA as a text node too, so both kinds are joined in document order,
        // and a comment in the middle splits nothing.
        if (const auto* characters = child->ToText()) text += characters->Value();
    }
    return true;
}

bool parseInteger(const std::string& raw, long long& value) {
    const std::string text = trimmed(raw);
    if (text.empty()) return false;
    const char* begin = text.c_str();
    // The sign is taken off first and the digits are read as an unsigned magnitude, because the
    // lowest 64-bit value has a magnitude one above the highest.
    const bool negative = *begin == '-';
    const char* digits = (*begin == '-' || *begin == '+') ? begin + 1 : begin;
    int base = 10;
    if (digits[0] == '0' && (digits[1] == 'x' || digits[1] == 'X')) {
        base = 16;
        digits += 2;
    }
    // strtoull would accept its own blanks and signs after ours; the digits must start right here.
    const auto first = static_cast<unsigned char>(*digits);
    if (base == 16 ? !std::isxdigit(first) : !std::isdigit(first)) return false;
    // strtoull leaves errno alone on success, so a stale ERANGE would reject a good number.
    errno = 0;
    char* end = nullptr;
    const unsigned long long magnitude = std::strtoull(digits, &end, base);
    if (errno == ERANGE || *end != '\0') return false;
    constexpr unsigned long long kMaxPositive = 9223372036854775807ull;
    if (negative) {
        if (magnitude > kMaxPositive + 1) return false;
        // -9223372036854775808 is built by subtraction, as its magnitude does not fit a long long
        // and could not be negated after the cast.
        value = magnitude == kMaxPositive + 1 ? (-9223372036854775807ll - 1) : -static_cast<long long>(magnitude);
    } else {
        if (magnitude > kMaxPositive) return false;
        value = static_cast<long long>(magnitude);
    }
    return true;
}

bool parseReal(const std::string& raw, double& value) {
    const std::string text = trimmed(raw);
    if (text.empty()) return false;
    char* end = nullptr;
    value = std::strtod(text.c_str(), &end);
    // The whole text must be consumed, so "1.5px" is refused; strtod accepts "nan" and "inf",
    // which lets those values make a round trip.
    return *end == '\0';
}

int base64Digit(char c) {
    if (c >= 'A' && c <= 'Z') return c - 'A';
    if (c >= 'a' && c <= 'z') return c - 'a' + 26;
    if (c >= '0' && c <= '9') return c - '0' + 52;
    if (c == '+') return 62;
    if (c == '/') return 63;
    return -1;
}

bool decodeBase64(const std::string& text, std::string& bytes) {
    bytes.clear();
    unsigned accumulator = 0;
    int bits = 0;
    size_t padding = 0;
    size_t digits = 0;
    for (char c : text) {
        if (isBlank(c)) continue;
        if (c == '=') {
            ++padding;
            continue;
        }
        const int digit = base64Digit(c);
        if (digit < 0 || padding > 0) return false;  // a digit after padding is malformed
        ++digits;
        // Each digit adds 6 bits, and a byte leaves once 8 are waiting. "TQ==" gives 19 and 16, so
        // the accumulator is 19 * 64 + 16 = 1232; shifting out the 4 spare bits yields 77, the
        // letter M. Older bits run off the top of the unsigned value without affecting the result.
        accumulator = (accumulator << 6) | static_cast<unsigned>(digit);
        bits += 6;
        if (bits >= 8) {
            bits -= 8;
            bytes += static_cast<char>((accumulator >> bits) & 0xFF);
        }
    }
    // A lone digit in the last group carries 6 bits, too few for a byte. Missing padding is
    // accepted, but padding that is present must complete a group of four.
    if (padding > 2 || digits % 4 == 1) return false;
    return padding == 0 || (digits + padding) % 4 == 0;
}

Ref* readValue(const XMLElement* element, int depth, ReadState& state);

/// Reads a container's entries into a new dictionary (one reference for the caller).
Dictionary* readDictionary(const XMLElement* element, int depth, ReadState& state) {
    // Checked before anything is allocated, so there is nothing to release. The root has depth 1,
    // so 64 nested containers pass and the 65th fails the read.
    if (depth > PlistReader::kMaxNestingDepth) {
        state.fatal = "containers nested deeper than " + std::to_string(PlistReader::kMaxNestingDepth);
        return nullptr;
    }
    auto* dictionary = new Dictionary();
    bool haveKey = false;
    // The value of a key that was skipped goes with it, without a second complaint.
    bool skippingValue = false;
    std::string key;
    for (const XMLElement* child = element->FirstChildElement(); child; child = child->NextSiblingElement()) {
        if (std::strcmp(child->Name(), "key") == 0) {
            if (haveKey) state.skip("<key>" + key.substr(0, 40) + "</key> without a value");
            skippingValue = false;
            if (!leafText(child, key)) {
                state.skip("a <key> holding an element");
                haveKey = false;
                continue;
            }
            if (!isXmlText(key)) {
                // No property list could hold it again: kept, it would make the whole dictionary
                // impossible to save.
                state.skip("a <key> that is not UTF-8 XML text");
                haveKey = false;
                skippingValue = true;
                continue;
            }
            haveKey = true;
            continue;
        }
        if (!haveKey && !skippingValue) {
            state.skip(std::string("<") + child->Name() + "> without a <key>");
            // Still read it: a too-deep container in it must fail the read all the same.
        }
        Ref* value = readValue(child, depth, state);
        // readValue may have failed deep inside, so this level gives back its half-built
        // dictionary and passes the failure up.
        if (!state.fatal.empty()) {
            if (value) value->release();
            dictionary->release();
            return nullptr;
        }
        // The dictionary has to hold its own reference, as the one from readValue is released next
        // whether or not the value was stored.
        if (value && haveKey) dictionary->setObject(value, key);
        if (value) value->release();
        // A value uses up its key even when it was unreadable; otherwise the next value would be
        // stored under a key that is not its own.
        haveKey = false;
        skippingValue = false;
    }
    if (haveKey) state.skip("<key>" + key.substr(0, 40) + "</key> without a value");
    return dictionary;
}

Array* readArray(const XMLElement* element, int depth, ReadState& state) {
    if (depth > PlistReader::kMaxNestingDepth) {
        state.fatal = "containers nested deeper than " + std::to_string(PlistReader::kMaxNestingDepth);
        return nullptr;
    }
    auto* array = new Array();
    for (const XMLElement* child = element->FirstChildElement(); child; child = child->NextSiblingElement()) {
        Ref* value = readValue(child, depth, state);
        if (!state.fatal.empty()) {
            if (value) value->release();
            array->release();
            return nullptr;
        }
        // A skipped element leaves no gap: with a bad second entry, the third moves to index 1.
        if (value) {
            array->addObject(value);
            value->release();
        }
    }
    return array;
}

/// One value element inside a container at `depth`; a new object (one reference for the caller),
/// or null when the entry is skipped.
Ref* readValue(const XMLElement* element, int depth, ReadState& state) {
    const char* name = element->Name();
    if (std::strcmp(name, "dict") == 0) return readDictionary(element, depth + 1, state);
    if (std::strcmp(name, "array") == 0) return readArray(element, depth + 1, state);
    if (std::strcmp(name, "true") == 0) return new Bool(true);
    if (std::strcmp(name, "false") == 0) return new Bool(false);

    // Known names are sorted out before the contents are looked at, so that an unknown element is
    // reported as such whatever it holds. The code at the end can then assume a data element.
    const bool known = std::strcmp(name, "string") == 0 || std::strcmp(name, "date") == 0 ||
                       std::strcmp(name, "integer") == 0 || std::strcmp(name, "real") == 0 ||
                       std::strcmp(name, "data") == 0;
    if (!known) {
        state.skip(std::string("unknown element <") + name + ">");
        return nullptr;
    }
    std::string text;
    if (!leafText(element, text)) {
        state.skip(std::string("<") + name + "> holding an element");
        return nullptr;
    }
    // Kept untrimmed: blanks are part of a string, unlike in numbers.
    if (std::strcmp(name, "string") == 0 || std::strcmp(name, "date") == 0) return new String(text);
    if (std::strcmp(name, "integer") == 0) {
        long long value = 0;
        if (parseInteger(text, value)) return new Integer(value);
        state.skip("<integer>" + text.substr(0, 40) + "</integer> is not a 64-bit integer");
        return nullptr;
    }
    if (std::strcmp(name, "real") == 0) {
        double value = 0.0;
        if (parseReal(text, value)) return new Double(value);
        state.skip("<real>" + text.substr(0, 40) + "</real> is not a number");
        return nullptr;
    }
    std::string bytes;
    if (decodeBase64(text, bytes)) return new String(bytes);
    state.skip("<data> that is not base64");
    return nullptr;
}

}  // namespace

Dictionary* PlistReader::dictionaryWithContentsOfFile(const std::string& nameOrPath, size_t maxBytes) {
    std::string bytes;
    const FileUtils::ReadResult result = FileUtils::getInstance()->readFileData(nameOrPath, bytes, maxBytes);
    if (result != FileUtils::ReadResult::kOk) {
        // Every other failure was logged by FileUtils already; one line per failed read.
        if (result == FileUtils::ReadResult::kMissing) log("PlistReader: no file \"%s\"", nameOrPath.c_str());
        return nullptr;
    }
    return dictionaryWithData(bytes, nameOrPath);
}

Dictionary* PlistReader::dictionaryWithData(const std::string& bytes, const std::string& sourceName) {
    // Collapsing whitespace would alter string values; the number parsers trim for themselves. The
    // first argument turns on the decoding of entities.
    tinyxml2::XMLDocument document(true, tinyxml2::PRESERVE_WHITESPACE);
    if (document.Parse(bytes.data(), bytes.size()) != tinyxml2::XML_SUCCESS) {
        log("PlistReader: %s is not a readable XML file (%s at line %d)", sourceName.c_str(), document.ErrorName(),
            document.ErrorLineNum());
        return nullptr;
    }
    const XMLElement* root = document.RootElement();
    if (root && std::strcmp(root->Name(), "plist") == 0) {
        const XMLElement* only = root->FirstChildElement();
        // A plist element must hold exactly one element; none or several leaves root null and
        // falls into the refusal below.
        root = only && !only->NextSiblingElement() ? only : nullptr;
    }
    if (!root || std::strcmp(root->Name(), "dict") != 0) {
        log("PlistReader: %s has no dictionary at its root", sourceName.c_str());
        return nullptr;
    }

    ReadState state;
    Dictionary* dictionary = readDictionary(root, 1, state);
    if (!dictionary) {
        log("PlistReader: %s not read: %s", sourceName.c_str(), state.fatal.c_str());
        return nullptr;
    }
    if (state.skipped > 0) {
        log("PlistReader: %s: skipped %d unreadable entr%s (first: %s)", sourceName.c_str(), state.skipped,
            state.skipped == 1 ? "y" : "ies", state.firstProblem.c_str());
    }
    dictionary->autorelease();
    return dictionary;
}

}  // namespace engine
