#pragma once

#include <string>

namespace engine {

/// The application's name as people see it, set once when the process starts, before the first
/// window, file or request. The window's title and the HTTP user agent show it, and the writable
/// folder is named after it (see getApplicationFolderName).
void setApplicationName(const std::string& name);
/// "" until set.
const std::string& getApplicationName();
/// The name as a folder name: ASCII letters in lowercase, digits, '.', '_' and '-' kept, anything
/// else turned into '-' ("Snow Day" gives "snow-day"); "application" while no name is set.
std::string getApplicationFolderName();

}  // namespace engine
