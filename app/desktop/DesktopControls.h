#pragma once

#include <functional>

class HudLayer;
namespace engine {
class InputMapper;
}

/// The desktop's keys and gamepad as the game reads them. In a race the pedals and the balance press
/// the HUD's buttons (Right or D: gas, Left or A: brake, Up or W: lean forward, Down or S: lean
/// back, and the pad's triggers, south button and D-pad); on the menus, the race menu and the
/// options the arrow keys and the D-pad move the focus between the buttons, and Enter, Space or the
/// pad's south button press the focused one. R restarts the race, also while it runs; Escape,
/// Backspace and the pad's east button are the back key; the pad's Start pauses and resumes a race
/// and presses the focused button elsewhere.
class DesktopControls {
public:
    /// The HUD the keys press on.
    using HudFinder = std::function<HudLayer*()>;

    /// The HUD of the race on screen now; null on the menus, while a cross-fade brings a race in
    /// (no touch reaches it then) and once the race scene has begun to leave.
    static HudLayer* runningRaceHud();
    /// That HUD, or the one of a race a cross-fade is bringing in (or that is about to run first).
    static HudLayer* comingRaceHud();
    /// True unless a race is being played: with `hud` null, paused, crashed or finished, or with the
    /// options popover open, the keys work the buttons on screen instead of the pedals.
    static bool isOnMenu(const HudLayer* hud);
    /// Maps the keys and buttons of `input` as above, onto the HUD that `hud` finds. While a race is
    /// on its way onto the screen the keys are its pedals already: held, they press once it is there.
    static void bind(engine::InputMapper& input, HudFinder hud = runningRaceHud);
};
