#pragma once

#include <string>

#include "engine/platform/InputMapper.h"

namespace engine {

/// The engine's key for an SDL key code (SDL_Keycode); Key::Unknown for a key the game does not use.
Key keyForKeycode(int keycode);
/// The key SDL calls `name` ("Right", "Return", "Space", "R", "Escape": SDL_GetKeyFromName's names,
/// in any case) through the same table as the window's keys; Key::Unknown for any other name.
Key keyForName(const std::string& name);
/// The engine's gamepad button for an SDL game-controller button (SDL_GameControllerButton); false
/// for a button the game does not use.
bool gamepadButtonFor(int controllerButton, GamepadButton& button);

}  // namespace engine
