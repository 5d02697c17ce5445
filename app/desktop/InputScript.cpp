/*
 * Turns a script's text into a list of input events sorted by frame. Each line is cut at its '#',
 * split at white space and read as a frame number, a word that picks the control, and the
 * arguments that control takes. The first line that cannot be read ends the parse with a message,
 * so the sort is reached only when the whole text was good.
 */
#include "app/desktop/InputScript.h"

#include <algorithm>
#include <cmath>
#include <sstream>

#include "engine/platform/KeyTable.h"

bool parseInputScript(const std::string& text, std::vector<InputEvent>& events, std::string& error) {
    // After a failure the list still holds the events of the earlier lines, unsorted, so it is of
    // use only when true is returned.
    events.clear();
    std::istringstream lines(text);
    std::string line;
    int lineNumber = 0;
    while (std::getline(lines, line)) {
        ++lineNumber;
        const size_t comment = line.find('#');
        if (comment != std::string::npos) line.erase(comment);
        std::istringstream words(line);
        std::string frameText;
        if (!(words >> frameText)) continue;  // blank or comment only

        auto fail = [&](const std::string& why) {
            error = "input line " + std::to_string(lineNumber) + ": " + why;
            return false;
        };
        // Digits alone rule out a sign or a fraction, so "-1" and "1.5" fail. At most nine of them
        // keep the value to 999999999, which stoul reads without throwing and a 32-bit unsigned
        // holds.
        if (frameText.find_first_not_of("0123456789") != std::string::npos || frameText.size() > 9) {
            return fail("the frame must be a number, not \"" + frameText + "\"");
        }
        InputEvent event;
        event.frame = static_cast<unsigned>(std::stoul(frameText));
        std::string what;
        if (!(words >> what))
            return fail("a control, \"tilt\", \"tap\", \"touch\", \"backkey\" or \"key\" must follow the frame");
        if (what == "tilt") {
            event.control = InputEvent::Control::Tilt;
            if (!(words >> event.x >> event.y >> event.z) || !std::isfinite(event.x) || !std::isfinite(event.y) ||
                !std::isfinite(event.z)) {
                return fail("tilt wants three numbers X Y Z");
            }
        } else if (what == "tap") {
            event.control = InputEvent::Control::Tap;
            if (!(words >> event.x >> event.y) || !std::isfinite(event.x) || !std::isfinite(event.y)) {
                return fail("tap wants two numbers X Y");
            }
        } else if (what == "touch") {
            event.control = InputEvent::Control::Touch;
            std::string phase;
            if (!(words >> event.x >> event.y >> phase) || !std::isfinite(event.x) || !std::isfinite(event.y) ||
                (phase != "down" && phase != "move" && phase != "up")) {
                return fail("touch wants two numbers X Y and \"down\", \"move\" or \"up\"");
            }
            // An "up" leaves both flags false, which is how the driver tells a lift from a move.
            event.down = phase == "down";
            event.move = phase == "move";
        } else if (what == "backkey") {
            event.control = InputEvent::Control::BackKey;
        } else if (what == "key") {
            event.control = InputEvent::Control::Key;
            std::string name, state;
            if (!(words >> name >> state) || (state != "down" && state != "up")) {
                return fail("key wants a key's name and \"down\" or \"up\"");
            }
            event.key = engine::keyForName(name);
            // F11 changes the window, of which a script has none.
            if (event.key == engine::Key::Unknown || event.key == engine::Key::F11) {
                return fail("the game has no key \"" + name +
                            "\" (Right, Left, Up, Down, Return, Space, Escape, R...)");
            }
            event.down = state == "down";
        } else {
            // The four buttons take the same argument, so the word only picks the control and the
            // state is read once below.
            if (what == "gas") {
                event.control = InputEvent::Control::Gas;
            } else if (what == "brake") {
                event.control = InputEvent::Control::Brake;
            } else if (what == "forward") {
                event.control = InputEvent::Control::Forward;
            } else if (what == "back") {
                event.control = InputEvent::Control::Back;
            } else {
                return fail("unknown control \"" + what +
                            "\" (gas, brake, forward, back, tilt, tap, touch, backkey or key)");
            }
            std::string state;
            if (!(words >> state) || (state != "down" && state != "up")) return fail("a control is \"down\" or \"up\"");
            event.down = state == "down";
        }
        // Each branch has taken just its own words, so anything left is an error: "5 gas down now"
        // fails on "now".
        std::string extra;
        if (words >> extra) return fail("unexpected \"" + extra + "\" at the end");
        events.push_back(event);
    }
    // The driver stops at the first event that lies ahead, so it needs them sorted. Stability
    // matters for "10 gas down" followed by "10 gas up": swapped, the button would stay down.
    std::stable_sort(events.begin(), events.end(),
                     [](const InputEvent& a, const InputEvent& b) { return a.frame < b.frame; });
    return true;
}
