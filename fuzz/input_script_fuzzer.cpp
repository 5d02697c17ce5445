// The desktop game's input scripts: any text gives events in frame order with finite tilts, or
// false with a message; never a crash or unbounded work.

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "app/desktop/InputScript.h"

namespace {

void check(bool condition) {
    if (!condition) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::vector<InputEvent> events;
    std::string error;
    if (!parseInputScript(std::string(reinterpret_cast<const char*>(data), size), events, error)) {
        check(!error.empty());
        return 0;
    }
    for (size_t i = 0; i < events.size(); ++i) {
        if (i) check(events[i - 1].frame <= events[i].frame);
        if (events[i].control == InputEvent::Control::Tilt) {
            check(std::isfinite(events[i].x) && std::isfinite(events[i].y) && std::isfinite(events[i].z));
        }
        // A key line names a key the game plays with.
        if (events[i].control == InputEvent::Control::Key) {
            check(events[i].key != engine::Key::Unknown && events[i].key != engine::Key::F11);
        }
    }
    return 0;
}
