#pragma once

#include <functional>
#include <utility>

#include "engine/scene/Node.h"

namespace engine {

/// Something a Menu lets the player press. The menu calls `selected` when a finger goes down on it
/// (or slides onto it), `unselected` when the finger slides off or lifts, and then `activate` when
/// the finger lifts on it. Disabled items are never selected or activated. The three are virtual so
/// that an item can animate or play a sound; an override calls the base behaviour too.
class MenuItem : public Node {
public:
    /// Called with the item as the sender.
    using Callback = std::function<void(Ref* sender)>;

    static MenuItem* create();
    static MenuItem* create(Callback callback);
    bool init() override;
    bool init(Callback callback);

    /// The finger is on the item.
    virtual void selected();
    /// The finger has left the item or lifted.
    virtual void unselected();
    /// Calls the callback when the item is enabled.
    virtual void activate();
    bool isSelected() const { return selected_; }

    virtual void setEnabled(bool enabled);
    bool isEnabled() const { return enabled_; }

    void setCallback(Callback callback) { callback_ = std::move(callback); }
    const Callback& getCallback() const { return callback_; }
    /// Calls `(target->*selector)(sender)`; `target` must outlive the item (it is not retained).
    template <class T>
    void setTarget(T* target, void (T::*selector)(Ref*)) {
        callback_ = [target, selector](Ref* sender) { (target->*selector)(sender); };
    }

    /// The item's rectangle in its parent's (the menu's) coordinates, scale and rotation included.
    Rect rect() const { return boundingBox(); }

private:
    Callback callback_;
    bool enabled_ = true;
    bool selected_ = false;
};

}  // namespace engine
