#pragma once

#include <functional>
#include <map>
#include <optional>
#include <vector>

#include "engine/base/Geometry.h"
#include "engine/scene/FocusNavigator.h"

namespace engine {

class Touch;

/// The desktop keys the engine tells apart; the window translates its own key codes into these.
enum class Key { Unknown, Left, Right, Up, Down, A, D, S, W, R, Enter, Space, Escape, Backspace, Menu, F11 };

/// Gamepad controls, named by position (south is A on an Xbox pad, cross on a PlayStation pad).
enum class GamepadButton {
    DpadLeft,
    DpadRight,
    DpadUp,
    DpadDown,
    South,
    East,
    West,
    North,
    Back,
    Start,
    LeftShoulder,
    RightShoulder,
    LeftTrigger,
    RightTrigger
};

/// Turns desktop devices into the events a phone produces. The mouse is a single touch; a mapped
/// key is a touch of its own, held at the point its source gives when the key goes down; Escape
/// and Backspace are the back key; gamepad buttons act as keys and the left stick as the
/// accelerometer. Locations are in points, y up. The game fills the mapping; the engine knows
/// nothing of what the points mean.
///
/// While the game says it is on its menus (setMenuCheck), the arrow keys and the gamepad's D-pad
/// move the focus between the buttons of the running scene, and Enter, Space and the pad's south
/// button press the focused one; otherwise they act as mapped. A key mapped to an action runs it
/// whenever it goes down.
class InputMapper {
public:
    /// Where a mapped key touches the screen (points, y up), asked each time the key goes down.
    /// No point means there is nothing to press yet: the key stays held, and its touch goes down
    /// as soon as its source gives one (a press made before its screen exists).
    using PointSource = std::function<std::optional<Vec2>()>;

    InputMapper() = default;
    ~InputMapper();
    InputMapper(const InputMapper&) = delete;
    InputMapper& operator=(const InputMapper&) = delete;

    /// While `key` is held it is a touch at `where()`. A key mapped again takes the new source.
    void mapKeyToTouch(Key key, PointSource where);
    void unmapKey(Key key);
    bool isKeyMapped(Key key) const { return keyTouches_.count(key) != 0; }

    /// `action` runs each time `key` goes down, before anything else the key would do; a null
    /// action takes the mapping away.
    void mapKeyToAction(Key key, std::function<void()> action);
    /// Asked at each press of a key or button that may mean either: true while the player is on a
    /// menu (the keys move the focus), false while playing (they act as mapped). Without a check
    /// they always act as mapped.
    void setMenuCheck(std::function<bool()> onMenu) { onMenu_ = std::move(onMenu); }
    bool isOnMenu() const { return onMenu_ && onMenu_(); }
    FocusNavigator& getFocus() { return focus_; }

    /// A key went down (its repeats go to keyRepeated) or up.
    void keyDown(Key key);
    void keyUp(Key key);
    /// A key held down repeats (the system's key repeat): on a menu an arrow moves the focus on
    /// again, so holding it walks along a row; nothing else repeats.
    void keyRepeated(Key key);

    void mouseDown(Vec2 location);
    /// Moves the mouse touch if the button is held; otherwise nothing happens.
    void mouseMoved(Vec2 location);
    void mouseUp(Vec2 location);

    /// A gamepad button acts as the key it stands for: the pedals on the triggers, south and the
    /// D-pad; lean on north, west and the D-pad; back on east and Back; Start is the menu key. On a
    /// menu the D-pad is the arrow keys and south is Enter.
    void gamepadButton(GamepadButton button, bool down);
    /// Left stick position, each axis -1 to 1 (right and down positive, as pads report it).
    void gamepadStick(float x, float y);
    void setGamepadConnected(bool connected);
    bool isGamepadConnected() const { return gamepadConnected_; }
    /// Once a frame: while a gamepad is connected, delivers an accelerometer sample made from the
    /// stick, as a phone's sensor reports about once a frame. `time` is in seconds.
    void deliverAccelerometer(double time);

    /// Once a frame: every touch held by a key or a button reports a move to where it is. A finger on
    /// glass is never quite still, and the game relies on the moves it sends (a press held from
    /// before a race's start takes effect on the first move after it). A key held with nothing to
    /// press yet presses now if its source gives a point; one whose button went away with its
    /// screen (a restarted race) waits to press on the next screen, as the key still means to.
    void deliverHeldTouches();
    /// Once a frame: the focus highlight follows its button, and goes when the button does.
    void updateFocus() { focus_.update(); }

    /// Ends every held touch as cancelled (the window lost focus: no button may stay pressed).
    void cancelAll();
    /// Touches held now (mouse, keys and buttons).
    size_t getActiveTouchCount() const { return active_.size(); }
    /// Keys and buttons held that wait for their source to give a point.
    size_t getWaitingPressCount() const { return waiting_.size(); }

    /// The key a gamepad button stands for (Key::Unknown for none).
    static Key keyForButton(GamepadButton button);

private:
    struct ActiveTouch {
        int source;  // kMouseSource, a key or a gamepad button
        Touch* touch;
        Key key;       // what a key or button stands for
        bool claimed;  // someone took the touch when it went down
    };

    struct WaitingPress {
        int source;
        Key key;
    };

    /// A key or button (`source`) went down standing for `key`: a touch at its point, or a wait.
    void press(int source, Key key);
    /// What a key does while on a menu; false for a key that means nothing there.
    bool navigate(Key key);
    void begin(int source, Vec2 location, Key key = Key::Unknown);
    void end(int source, bool cancelled);
    ActiveTouch* find(int source);
    bool isWaiting(int source) const;

    std::map<Key, PointSource> keyTouches_;
    std::map<Key, std::function<void()>> keyActions_;
    std::function<bool()> onMenu_;
    FocusNavigator focus_;
    std::vector<ActiveTouch> active_;
    std::vector<WaitingPress> waiting_;
    float stickX_ = 0;
    float stickY_ = 0;
    bool gamepadConnected_ = false;
};

}  // namespace engine
