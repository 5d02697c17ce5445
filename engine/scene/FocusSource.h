#pragma once

#include <functional>
#include <vector>

namespace engine {

class Node;

/// Something the keyboard or a gamepad can press: the node drawn highlighted while it has the focus,
/// and what pressing it does. `id` stays the same while the thing does, even when the node that
/// shows it changes (a button drawn by one of two sprites).
struct FocusTarget {
    const void* id = nullptr;
    Node* node = nullptr;
    std::function<void()> press;
};

/// A node whose buttons are not menu items (a panel with hit areas of its own) offers them to the
/// focus navigator here. A modal one (a panel that takes every touch) also keeps the focus off
/// everything drawn beneath it. Menus need nothing of this: their items are found by themselves.
class FocusSource {
public:
    virtual ~FocusSource() = default;
    /// Appends the buttons the player can press now, in any order.
    virtual void appendFocusTargets(std::vector<FocusTarget>& targets) { (void)targets; }
    /// True while nothing drawn beneath this node can be pressed.
    virtual bool isFocusModal() const { return false; }
};

}  // namespace engine
