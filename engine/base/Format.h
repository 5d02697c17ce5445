#pragma once

#include <cstdarg>
#include <string>

namespace engine {

/// printf formatting into a string of whatever length the text needs; empty when the format fails.
std::string formatV(const char* format, va_list args);

}  // namespace engine
