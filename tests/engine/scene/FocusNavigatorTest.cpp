/*
 * Checks how the focus travels between buttons and how the focused one is pressed. The fixture
 * lays out a menu on a running scene, and each item's callback writes to events, so a press shows
 * up as text such as "a.press". Later tests change what can be pressed, with a modal panel, a
 * hidden button, a disabled menu or a transition. They then compare the targets collectTargets
 * finds and check that a focus out of reach is dropped.
 */
#include "engine/scene/FocusNavigator.h"

#include <map>
#include <string>
#include <vector>

#include "EngineTest.h"
#include "engine/runtime/TransitionCrossFade.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Menu.h"
#include "engine/scene/MenuItem.h"
#include "engine/scene/Scene.h"

using namespace engine;

namespace {

/// A panel with a button of its own (not a menu item), modal or not, as a popover is.
class Panel : public Layer, public FocusSource {
public:
    // The button is anchored at its middle, so it is centred on (640, 360). The event list is
    // borrowed and must outlive the last press.
    static Panel* create(bool modal, std::vector<std::string>* events) {
        auto* panel = createAutoreleased<Panel>();
        panel->modal_ = modal;
        panel->events_ = events;
        panel->button_ = Node::create();
        panel->button_->setContentSize({80, 40});
        panel->button_->setAnchorPoint({0.5f, 0.5f});
        panel->button_->setPosition(640, 360);
        panel->addChild(panel->button_);
        return panel;
    }
    // Adds to the list without clearing it, as other sources may have put targets there. The press
    // action holds a plain pointer to the panel and must not be called once the panel is gone.
    void appendFocusTargets(std::vector<FocusTarget>& targets) override {
        targets.push_back({this, button_, [this] { events_->push_back("panel.press"); }});
    }
    bool isFocusModal() const override { return modal_; }
    Node* button() const { return button_; }

private:
    bool modal_ = false;
    std::vector<std::string>* events_ = nullptr;
    // Kept alive by the panel as its child; this is only a shortcut to it.
    Node* button_ = nullptr;
};

/// Buttons in two rows on a running scene:
///   a (200, 600)   b (600, 600)   c (1000, 600)
///   d (200, 200)   e (600, 200)   f (1000, 200, disabled)   g (600, 400, hidden)
class FocusNavigatorTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        scene = Scene::create();
        menu = Menu::create();
        // With the menu at the origin, the items' positions are also positions in the scene.
        menu->setPosition(0, 0);
        scene->addChild(menu);
        add("a", {200, 600});
        add("b", {600, 600});
        add("c", {1000, 600});
        add("d", {200, 200});
        add("e", {600, 200});
        // The disabled f lies straight below c, and the hidden g lies between b and e. A search
        // that failed to skip them would land there.
        add("f", {1000, 200})->setEnabled(false);
        add("g", {600, 400})->setVisible(false);
        director()->runWithScene(scene);
        driver.step();
    }

    // The callback keeps its own copy of the name, since it runs long after this call. The menu
    // holds the item; the map only points to it.
    MenuItem* add(const std::string& name, Vec2 at) {
        MenuItem* item = MenuItem::create([this, name](Ref*) { events.push_back(name + ".press"); });
        item->setContentSize({100, 60});
        item->setPosition(at);
        menu->addChild(item);
        items[name] = item;
        return item;
    }

    /// The name of the focused item, "" for none.
    std::string focused() const {
        // The result is also "" when the focus is on a node that is not in the map, such as a
        // panel's button, so the panel test compares nodes instead.
        for (const auto& item : items) {
            if (item.second == focus.getFocusedNode()) return item.first;
        }
        return "";
    }

    Scene* scene = nullptr;
    Menu* menu = nullptr;
    std::map<std::string, MenuItem*> items;
    std::vector<std::string> events;
    FocusNavigator focus;
};

TEST_F(FocusNavigatorTest, ArrowsComeInFromTheirEdgeAndGoToTheNearestButtonTheyPointAt) {
    using D = FocusDirection;
    struct Row {
        const char* what;
        std::vector<D> moves;
        const char* expected;
    };
    // The first arrow enters at the edge it comes from. The y axis points up, so Down starts in
    // the row at y = 600 and takes its leftmost button, a, while Up starts at y = 200 with d. From
    // c at (1000, 600), Down passes the disabled f and settles on e at (600, 200), though e is not
    // straight below.
    const Row rows[] = {
        {"down comes in at the top", {D::Down}, "a"},
        {"up comes in at the bottom", {D::Up}, "d"},
        {"right comes in at the left, top first", {D::Right}, "a"},
        {"left comes in at the right", {D::Left}, "c"},
        {"along a row", {D::Down, D::Right, D::Right}, "c"},
        {"down a column", {D::Down, D::Down}, "d"},
        {"a disabled button is passed over", {D::Down, D::Right, D::Right, D::Down}, "e"},
        {"a hidden one too", {D::Down, D::Right, D::Down}, "e"},
        {"nothing further up: it stays", {D::Down, D::Up}, "a"},
        {"nothing further left: it stays", {D::Up, D::Left}, "d"},
        {"back the way it came", {D::Down, D::Right, D::Down, D::Left, D::Up}, "a"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        // Each row starts without a focus, so its first move is an entry from an edge.
        focus.clear();
        for (D move : row.moves) focus.move(move);
        EXPECT_EQ(focused(), row.expected);
    }
    EXPECT_TRUE(events.empty()) << "moving presses nothing";
}

TEST_F(FocusNavigatorTest, NextAndPreviousGoInReadingOrderRoundTheScreen) {
    std::string order;
    // Five buttons can be pressed, so the sixth step wraps round to a. The order is the top row
    // from left to right, then the bottom one.
    for (int i = 0; i < 6; ++i) {
        focus.next();
        order += focused();
    }
    EXPECT_EQ(order, "abcdea");
    // Stepping back from the first button wraps to the last.
    focus.previous();
    EXPECT_EQ(focused(), "e");
}

TEST_F(FocusNavigatorTest, TheFocusedButtonIsTintedAndGrownAndGetsItsLookBackWhenTheFocusMoves) {
    MenuItem* a = items["a"];
    // A scale and colour other than the defaults, so that giving back the old look can be told
    // from a reset to white and full size.
    a->setScale(0.5f);
    a->setColor({10, 20, 30});
    focus.move(FocusDirection::Down);
    ASSERT_EQ(focus.getFocusedNode(), a);
    EXPECT_EQ(a->getColor(), FocusNavigator::kHighlightColor);
    // The highlight multiplies the item's own scale and does not replace it.
    EXPECT_FLOAT_EQ(a->getScaleX(), 0.5f * FocusNavigator::kHighlightScale);
    EXPECT_FLOAT_EQ(a->getScaleY(), 0.5f * FocusNavigator::kHighlightScale);
    focus.move(FocusDirection::Right);
    EXPECT_EQ(a->getColor(), Color3B(10, 20, 30));
    EXPECT_FLOAT_EQ(a->getScale(), 0.5f);
    EXPECT_EQ(focused(), "b");
    focus.clear();
    EXPECT_EQ(items["b"]->getColor(), Color3B::white());
    EXPECT_FALSE(focus.hasFocus());
}

TEST_F(FocusNavigatorTest, EnterPressesTheFocusedButtonAsATapWouldAndFirstOnlyShowsWhereTheFocusIs) {
    // False means that nothing was pressed: without a focus, the call only places it, on the same
    // button that Down would enter at.
    EXPECT_FALSE(focus.activate());
    EXPECT_EQ(focused(), "a");
    EXPECT_TRUE(events.empty());
    focus.move(FocusDirection::Right);
    EXPECT_TRUE(focus.activate());
    EXPECT_EQ(events, std::vector<std::string>{"b.press"});
    EXPECT_EQ(focused(), "b") << "the focus stays where it was pressed";
}

TEST_F(FocusNavigatorTest, AModalPanelKeepsTheFocusOffWhatIsBeneathItAndOffersItsOwnButtons) {
    focus.move(FocusDirection::Down);
    Panel* panel = Panel::create(true, &events);
    // Placed above the menu. As the panel is modal, its one button is the only target, and the
    // menu's five are left out.
    scene->addChild(panel, 10);
    std::vector<FocusTarget> targets = FocusNavigator::collectTargets();
    ASSERT_EQ(targets.size(), 1u);
    EXPECT_EQ(targets[0].node, panel->button());
    // The button the focus was on is out of reach: the focus goes, and comes in on the panel.
    focus.update();
    // update() compares the focus with what can be reached now. Dropping it also undoes the
    // highlight.
    EXPECT_FALSE(focus.hasFocus());
    EXPECT_EQ(items["a"]->getColor(), Color3B::white());
    focus.move(FocusDirection::Down);
    EXPECT_EQ(focus.getFocusedNode(), panel->button());
    focus.activate();
    EXPECT_EQ(events, std::vector<std::string>{"panel.press"});

    // A panel that is not modal adds its button to the menu's.
    panel->removeFromParent();
    scene->addChild(Panel::create(false, &events), 10);
    // Five menu items that are enabled and visible, plus the panel's button.
    EXPECT_EQ(FocusNavigator::collectTargets().size(), 6u);
}

TEST_F(FocusNavigatorTest, TheFocusGoesWithItsButtonAndNothingCanBePressedDuringATransition) {
    focus.move(FocusDirection::Down);
    MenuItem* a = items["a"];
    a->setVisible(false);
    focus.update();
    EXPECT_FALSE(focus.hasFocus());
    EXPECT_EQ(a->getColor(), Color3B::white()) << "its look is given back";

    // The items themselves stay enabled, so the menu's own switch must be enough to take them out.
    menu->setEnabled(false);
    EXPECT_TRUE(FocusNavigator::collectTargets().empty()) << "a disabled menu takes no presses";
    menu->setEnabled(true);

    focus.move(FocusDirection::Down);
    // The button a is still hidden, so Down comes in at b, the next one in the top row.
    ASSERT_EQ(focused(), "b");
    // A fade of 0.5 s takes 30 frames, so it is still running after the single step below.
    director()->replaceScene(TransitionCrossFade::create(0.5f, Scene::create()));
    driver.step();
    EXPECT_TRUE(FocusNavigator::collectTargets().empty());
    EXPECT_FALSE(focus.activate());
    EXPECT_FALSE(focus.move(FocusDirection::Right));
    EXPECT_TRUE(events.empty());
    // The test makes no call to update() after the swap, yet the focus on b is gone.
    EXPECT_FALSE(focus.hasFocus());
}

}  // namespace
