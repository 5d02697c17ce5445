/*
 * Validates http and https addresses by hand and splits them in two. isWebAddress is the gate:
 * origin and pathAndQuery return an empty string for text it refuses, and for accepted text the
 * two results joined give the text back, since both cut at the same authority end.
 */
#include "engine/net/HttpUrl.h"

#include <cctype>
#include <cstring>

namespace engine {
namespace {

bool startsWithNoCase(const std::string& text, const char* prefix) {
    const size_t length = std::strlen(prefix);
    if (text.size() < length) return false;
    for (size_t i = 0; i < length; ++i) {
        // Only the text is lowered, so prefix must be lower case. The cast keeps bytes above 0x7F
        // from reaching tolower as negative values, which is undefined.
        if (std::tolower(static_cast<unsigned char>(text[i])) != prefix[i]) return false;
    }
    return true;
}

// Characters RFC 3986 allows in an address without escaping, and '%' for the escapes.
bool isAddressCharacter(char c) {
    if (std::isalnum(static_cast<unsigned char>(c))) return true;
    // strchr also matches the terminator, so a NUL byte inside the text needs its own test.
    return std::strchr("-._~:/?#[]@!$&'()*+,;=%", c) != nullptr && c != '\0';
}

// Length of "scheme://" for a web address, 0 otherwise.
size_t schemeLength(const std::string& text) {
    if (startsWithNoCase(text, "http://")) return 7;
    if (startsWithNoCase(text, "https://")) return 8;
    return 0;
}

size_t authorityEnd(const std::string& text, size_t start) {
    const size_t end = text.find_first_of("/?#", start);
    return end == std::string::npos ? text.size() : end;
}

}  // namespace

bool HttpUrl::isWebAddress(const std::string& text) {
    if (text.size() > kMaxLength) return false;
    const size_t start = schemeLength(text);
    if (start == 0) return false;
    for (char c : text) {
        if (!isAddressCharacter(c)) return false;
    }
    const size_t end = authorityEnd(text, start);
    std::string authority = text.substr(start, end - start);
    // The authority u@h:80 becomes h:80 here, and its host ends at 1; a bare :80 gives 0 and is
    // refused.
    const size_t at = authority.rfind('@');
    if (at != std::string::npos) authority.erase(0, at + 1);
    // The host ends at the port's colon; a bracketed IPv6 host keeps its own colons.
    size_t hostEnd = authority.size();
    if (!authority.empty() && authority[0] == '[') {
        const size_t close = authority.find(']');
        if (close == std::string::npos) return false;
        hostEnd = close + 1;
    } else {
        const size_t colon = authority.find(':');
        if (colon != std::string::npos) hostEnd = colon;
    }
    return hostEnd > 0 && !(hostEnd == 2 && authority[0] == '[');
}

std::string HttpUrl::origin(const std::string& text) {
    if (!isWebAddress(text)) return std::string();
    return text.substr(0, authorityEnd(text, schemeLength(text)));
}

std::string HttpUrl::pathAndQuery(const std::string& text) {
    if (!isWebAddress(text)) return std::string();
    return text.substr(authorityEnd(text, schemeLength(text)));
}

}  // namespace engine
