#pragma once

#include <functional>
#include <map>
#include <vector>

#include "engine/base/Geometry.h"

namespace engine {

class Touch;

/// The desktop keys the engine tells apart; the window translates its own key codes into these.
enum class Key { Unknown, Left, Right, Up, Down, A, D, S, W, Escape, Backspace, Menu, F11 };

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
class InputMapper {
public:
    /// Where a mapped key touches the screen (points, y up), asked each time the key goes down.
    using PointSource = std::function<Vec2()>;

    InputMapper() = default;
    ~InputMapper();
    InputMapper(const InputMapper&) = delete;
    InputMapper& operator=(const InputMapper&) = delete;

    /// While `key` is held it is a touch at `where()`. A key mapped again takes the new source.
    void mapKeyToTouch(Key key, PointSource where);
    void unmapKey(Key key);
    bool isKeyMapped(Key key) const { return keyTouches_.count(key) != 0; }

    /// A key went down (repeats are the caller's to drop) or up.
    void keyDown(Key key);
    void keyUp(Key key);

    void mouseDown(Vec2 location);
    /// Moves the mouse touch if the button is held; otherwise nothing happens.
    void mouseMoved(Vec2 location);
    void mouseUp(Vec2 location);

    /// A gamepad button acts as the key it stands for: the pedals on the triggers, south and the
    /// D-pad; lean on north, west and the D-pad; back on east and Back; Start is the menu key.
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
    /// before a race's start takes effect on the first move after it).
    void deliverHeldTouches();

    /// Ends every held touch as cancelled (the window lost focus: no button may stay pressed).
    void cancelAll();
    /// Touches held now (mouse, keys and buttons).
    size_t getActiveTouchCount() const { return active_.size(); }

    /// The key a gamepad button stands for (Key::Unknown for none).
    static Key keyForButton(GamepadButton button);

private:
    struct ActiveTouch {
        int source;  // kMouseSource, a key or a gamepad button
        Touch* touch;
    };

    void begin(int source, Vec2 location);
    void end(int source, bool cancelled);
    ActiveTouch* find(int source);

    std::map<Key, PointSource> keyTouches_;
    std::vector<ActiveTouch> active_;
    float stickX_ = 0;
    float stickY_ = 0;
    bool gamepadConnected_ = false;
};

}  // namespace engine
