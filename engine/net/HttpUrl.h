#pragma once

#include <cstddef>
#include <string>

namespace engine {

/// Checks on web addresses that come from outside (configuration, command line, the host).
class HttpUrl {
public:
    /// True for "http://" or "https://" (scheme in any case) followed by a non-empty host, at most
    /// kMaxLength bytes, made only of the characters an address may hold unescaped (no spaces,
    /// control characters, quotes, backslashes or bytes above 0x7E).
    static bool isWebAddress(const std::string& text);
    /// "scheme://authority" of a web address (scheme as written); empty for anything else.
    static std::string origin(const std::string& text);
    /// Everything from the first '/', '?' or '#' after the authority; empty when there is none.
    static std::string pathAndQuery(const std::string& text);

    static constexpr size_t kMaxLength = 2048;
};

}  // namespace engine
