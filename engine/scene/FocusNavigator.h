#pragma once

#include <vector>

#include "engine/base/Color.h"
#include "engine/base/RefPtr.h"
#include "engine/scene/FocusSource.h"
#include "engine/scene/Node.h"

namespace engine {

enum class FocusDirection { Left, Right, Up, Down };

/// The keyboard's and the gamepad's way through the buttons of the running scene: one of them has
/// the focus, drawn tinted and a little larger; the arrow keys move it to the nearest button in
/// their direction and Enter presses it as a tap would. The buttons are the enabled, visible items
/// of the scene's enabled menus and what FocusSource nodes offer; a modal FocusSource hides what is
/// drawn beneath it. Nothing can be pressed while a scene transition runs (as no touch is
/// dispatched then). Every screen gets this without code of its own.
class FocusNavigator {
public:
    /// The tint and the scale factor of the focused button.
    static constexpr Color3B kHighlightColor{255, 222, 120};
    static constexpr float kHighlightScale = 1.1f;

    FocusNavigator() = default;
    ~FocusNavigator();
    FocusNavigator(const FocusNavigator&) = delete;
    FocusNavigator& operator=(const FocusNavigator&) = delete;

    /// The buttons that can be pressed on the running scene now, in drawing order.
    static std::vector<FocusTarget> collectTargets();

    /// Moves the focus to the nearest button in `direction`; with no focus yet, to the button at the
    /// edge the direction comes from (Down: the topmost). False when nothing changed.
    bool move(FocusDirection direction);
    /// The next or previous button in reading order (rows from the top, each from the left), round.
    bool next();
    bool previous();
    /// Presses the focused button; with no focus yet, only shows it on the first button. False
    /// when nothing was pressed.
    bool activate();
    /// Takes the focus away (the mouse is in use).
    void clear();
    /// Once a frame: the highlight follows the button's node, and goes when the button does.
    void update();

    /// The node drawn focused, or null.
    Node* getFocusedNode() const { return highlighted_.get(); }
    bool hasFocus() const { return focusedId_ != nullptr; }

private:
    /// Moves the focus one target forward (step 1) or back (step -1) in reading order, wrapping.
    bool stepInReadingOrder(int step);
    void focus(const FocusTarget* target);
    void highlight(Node* node);
    void removeHighlight();
    /// The focused button among `targets`, or null.
    const FocusTarget* findFocused(const std::vector<FocusTarget>& targets) const;

    const void* focusedId_ = nullptr;
    RefPtr<Node> highlighted_;
    Color3B savedColor_;
    float savedScaleX_ = 1;
    float savedScaleY_ = 1;
};

}  // namespace engine
