#pragma once

#include <string>

namespace engine {

/// True when `text` is UTF-8 made only of characters XML 1.0 allows in character data: what a
/// property list can hold as a key or a string.
bool isXmlText(const std::string& text);

}  // namespace engine
