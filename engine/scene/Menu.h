#pragma once

#include <vector>

#include "engine/scene/Layer.h"

namespace engine {

class MenuItem;

/// A layer of MenuItems that turns touches into presses. It spans the window and, by default, sits
/// at its centre with its own origin there, so that aligned items come out centred on the screen.
/// It hears touches before other layers (priority kDefaultTouchPriority) and swallows a touch that
/// lands on an enabled, visible item; other touches go on to the layers beneath. Colour and opacity
/// cascade to the items.
class Menu : public Layer {
public:
    static constexpr int kDefaultTouchPriority = -128;
    /// The gap of alignItemsVertically / alignItemsHorizontally, in points.
    static constexpr float kDefaultPadding = 5;

    static Menu* create();
    static Menu* createWithItems(const std::vector<MenuItem*>& items);
    /// `Menu::create(play, settings)`.
    template <class... Items>
    static Menu* create(MenuItem* first, Items*... rest) {
        return createWithItems({first, rest...});
    }
    bool init() override;
    bool init(const std::vector<MenuItem*>& items);

    /// While disabled the menu takes no touches.
    void setEnabled(bool enabled) { enabled_ = enabled; }
    bool isEnabled() const { return enabled_; }

    using Node::addChild;
    /// `child` must be a MenuItem.
    void addChild(Node* child, int zOrder, int tag) override;
    void removeChild(Node* child, bool cleanup = true) override;
    void removeAllChildren(bool cleanup = true) override;

    /// Stacks the items top to bottom (in the order they were added) with `padding` points between
    /// them, centred on the menu's origin: x = 0, the column's middle at y = 0. Scaled sizes count.
    void alignItemsVerticallyWithPadding(float padding);
    void alignItemsVertically() { alignItemsVerticallyWithPadding(kDefaultPadding); }
    /// Lines the items up left to right with `padding` points between them, centred on the origin.
    void alignItemsHorizontallyWithPadding(float padding);
    void alignItemsHorizontally() { alignItemsHorizontallyWithPadding(kDefaultPadding); }

    /// The enabled, visible item under a point of the window (the topmost one), or null.
    MenuItem* itemForLocation(const Vec2& worldLocation) const;
    /// The item the finger is on, or null.
    MenuItem* getSelectedItem() const { return selectedItem_; }

    bool onTouchBegan(Touch* touch) override;
    void onTouchMoved(Touch* touch) override;
    void onTouchEnded(Touch* touch) override;
    void onTouchCancelled(Touch* touch) override;
    void onExit() override;

private:
    bool isShownOnScreen() const;
    void select(MenuItem* item);

    MenuItem* selectedItem_ = nullptr;  // a child, so not retained
    bool trackingTouch_ = false;
    bool enabled_ = true;
};

}  // namespace engine
