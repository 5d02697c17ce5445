/*
 * Translates SDL's key codes, key names and controller buttons into the engine's own enums, so
 * that the input mapper needs no SDL types. Names are first turned into key codes and then go
 * through the same switch, which keeps both routes in agreement.
 */
#include "engine/platform/KeyTable.h"

#include <SDL2/SDL.h>

namespace engine {

Key keyForKeycode(int keycode) {
    switch (keycode) {
        case SDLK_LEFT: return Key::Left;
        case SDLK_RIGHT: return Key::Right;
        case SDLK_UP: return Key::Up;
        case SDLK_DOWN: return Key::Down;
        case SDLK_a: return Key::A;
        case SDLK_d: return Key::D;
        case SDLK_s: return Key::S;
        case SDLK_w: return Key::W;
        case SDLK_r: return Key::R;
        case SDLK_RETURN:
        // The main and keypad Enter keys become one key, and so share one source id in the mapper.
        case SDLK_KP_ENTER: return Key::Enter;
        case SDLK_SPACE: return Key::Space;
        case SDLK_ESCAPE: return Key::Escape;
        case SDLK_BACKSPACE: return Key::Backspace;
        // Android's back button arrives as this code and behaves as Escape.
        case SDLK_AC_BACK: return Key::Escape;
        case SDLK_MENU: return Key::Menu;
        case SDLK_F11: return Key::F11;
        default: return Key::Unknown;
    }
}

Key keyForName(const std::string& name) {
    if (name.empty()) return Key::Unknown;
    // SDL returns SDLK_UNKNOWN for a name it does not recognise, which falls to the default case.
    return keyForKeycode(SDL_GetKeyFromName(name.c_str()));
}

bool gamepadButtonFor(int controllerButton, GamepadButton& button) {
    switch (controllerButton) {
        case SDL_CONTROLLER_BUTTON_DPAD_LEFT: button = GamepadButton::DpadLeft; return true;
        case SDL_CONTROLLER_BUTTON_DPAD_RIGHT: button = GamepadButton::DpadRight; return true;
        case SDL_CONTROLLER_BUTTON_DPAD_UP: button = GamepadButton::DpadUp; return true;
        case SDL_CONTROLLER_BUTTON_DPAD_DOWN: button = GamepadButton::DpadDown; return true;
        case SDL_CONTROLLER_BUTTON_A: button = GamepadButton::South; return true;
        case SDL_CONTROLLER_BUTTON_B: button = GamepadButton::East; return true;
        case SDL_CONTROLLER_BUTTON_X: button = GamepadButton::West; return true;
        case SDL_CONTROLLER_BUTTON_Y: button = GamepadButton::North; return true;
        case SDL_CONTROLLER_BUTTON_BACK: button = GamepadButton::Back; return true;
        case SDL_CONTROLLER_BUTTON_START: button = GamepadButton::Start; return true;
        case SDL_CONTROLLER_BUTTON_LEFTSHOULDER: button = GamepadButton::LeftShoulder; return true;
        case SDL_CONTROLLER_BUTTON_RIGHTSHOULDER: button = GamepadButton::RightShoulder; return true;
        // The button argument is left unchanged here, so callers must check the result first. SDL
        // reports triggers as axes, so LeftTrigger and RightTrigger do not come from this table.
        default: return false;
    }
}

}  // namespace engine
