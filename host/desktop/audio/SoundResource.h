#pragma once

#include <cstddef>
#include <string>

namespace host {

/// Reads the bytes of a sound or song the game names: a resource name, or the full path the game
/// resolved it to, read through the engine's file utilities, which refuse names that would leave
/// the resource folders. False when there is nothing usable; a missing file is logged (one line,
/// once per name, naming `player`), every other failure has been logged by the file utilities.
bool readSoundResource(const std::string& name, const char* player, size_t maxBytes, std::string& bytes);

}  // namespace host
