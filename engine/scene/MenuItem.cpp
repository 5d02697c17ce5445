#include "engine/scene/MenuItem.h"

namespace engine {

MenuItem* MenuItem::create() { return createAutoreleased<MenuItem>(); }

MenuItem* MenuItem::create(Callback callback) { return createAutoreleased<MenuItem>(std::move(callback)); }

bool MenuItem::init() {
    if (!Node::init()) return false;
    setAnchorPoint({0.5f, 0.5f});
    return true;
}

bool MenuItem::init(Callback callback) {
    if (!init()) return false;
    callback_ = std::move(callback);
    return true;
}

void MenuItem::selected() { selected_ = true; }

void MenuItem::unselected() { selected_ = false; }

void MenuItem::activate() {
    if (!enabled_ || !callback_) return;
    // The callback may take the item off its menu (a scene change, say): keep it alive meanwhile,
    // and call a copy, since the callback may also replace itself.
    retain();
    const Callback callback = callback_;
    callback(this);
    release();
}

void MenuItem::setEnabled(bool enabled) { enabled_ = enabled; }

}  // namespace engine
