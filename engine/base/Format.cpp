/*
 * Formats in two vsnprintf passes, one to measure and one to write.
 */
#include "engine/base/Format.h"

#include <cstdio>
#include <vector>

namespace engine {

std::string formatV(const char* format, va_list args) {
    va_list copy;
    // Measuring uses up its list; the copy keeps args unread for the second pass.
    va_copy(copy, args);
    const int length = std::vsnprintf(nullptr, 0, format, copy);
    va_end(copy);
    if (length <= 0) return std::string();
    // One more for the terminating NUL: "abc" takes 4.
    std::vector<char> buffer(static_cast<size_t>(length) + 1);
    std::vsnprintf(buffer.data(), buffer.size(), format, args);
    return std::string(buffer.data(), static_cast<size_t>(length));
}

}  // namespace engine
