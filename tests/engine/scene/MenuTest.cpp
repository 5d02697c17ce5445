/*
 * Exercises menus and their items by sending synthetic touches through the director's dispatcher
 * and checking what the items, and a competing layer beneath them, heard. The fixture runs a scene
 * with a touch-claiming layer and a menu of two items that append their events to one shared list,
 * so a test reads the order of selection and activation straight from that list. One Touch object
 * serves each gesture: began places it, moved shifts it, and ended or cancelled finishes it. Later
 * tests cover alignment, which children a menu accepts, image items, and the cascade of opacity
 * and colour.
 */
#include "engine/scene/Menu.h"

#include <functional>
#include <string>
#include <vector>

#include "engine/base/Log.h"
#include "engine/runtime/Director.h"
#include "engine/runtime/Touch.h"
#include "engine/runtime/TouchDispatcher.h"
#include "engine/scene/Layer.h"
#include "engine/scene/MenuItem.h"
#include "engine/scene/MenuItemImage.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/SpriteFrameCache.h"
#include "scene/SpriteTestSupport.h"

using namespace engine;

namespace {

/// Writes "name.selected", "name.unselected" and "name.activate" to a shared list.
class RecordingItem : public MenuItem {
public:
    // The item keeps the raw events pointer, so the list must outlive it. The callback holds the
    // item without retaining it: the item owns the callback, so a retain here would make the item
    // keep itself alive.
    static RecordingItem* create(std::string name, std::vector<std::string>* events, Size size) {
        auto* item = createAutoreleased<RecordingItem>();
        item->name_ = std::move(name);
        item->events_ = events;
        item->setContentSize(size);
        item->setCallback([item](Ref* sender) {
            item->events_->push_back(item->name_ + ".activate");
            EXPECT_EQ(sender, item);
        });
        return item;
    }
    // The event is recorded before the base call, so the list shows the order in which the menu
    // called in, whatever the base does next.
    void selected() override {
        events_->push_back(name_ + ".selected");
        MenuItem::selected();
    }
    void unselected() override {
        events_->push_back(name_ + ".unselected");
        MenuItem::unselected();
    }

private:
    std::string name_;
    std::vector<std::string>* events_ = nullptr;
};

/// The game's button: grows while pressed and clicks each time it is selected, then does what the
/// engine's item does.
class GrowingButton : public MenuItemImage {
public:
    static GrowingButton* create() { return createAutoreleased<GrowingButton>(); }
    void selected() override {
        ++clicks;
        setScale(1.2f);
        MenuItemImage::selected();
    }
    void unselected() override {
        setScale(1.0f);
        MenuItemImage::unselected();
    }
    int clicks = 0;
};

/// A layer beneath the menus that claims every touch, like the race's HUD.
class HudLayer : public Layer {
public:
    static HudLayer* create() { return createAutoreleased<HudLayer>(); }
    // Returning true claims the touch. The count therefore rises only for touches that no listener
    // ahead of this layer swallowed.
    bool onTouchBegan(Touch*) override {
        ++began;
        return true;
    }
    int began = 0;
};

class MenuTest : public SpriteFixtureTest {
protected:
    void SetUp() override {
        // The base fixture goes first because buildScene needs the director and the driver.
        SpriteFixtureTest::SetUp();
        // The fixture's own reference keeps the touch alive across frames until TearDown gives it
        // up.
        touch = new Touch();
        buildScene();
    }
    void TearDown() override {
        touch->release();
        SpriteFixtureTest::TearDown();
    }

    /// A HUD-like layer at priority 0 and, above it, a menu of two items.
    void buildScene() {
        // A test may call this again to start over with a fresh scene, so events from the previous
        // one are dropped first. The scene, layer, menu and item pointers are replaced below; the
        // fixture retains none of them, so they are good only while something else holds the
        // objects.
        events.clear();
        scene = Scene::create();
        hud = HudLayer::create();
        hud->setTouchEnabled(true);
        scene->addChild(hud, 0);
        a = RecordingItem::create("a", &events, {40, 20});
        b = RecordingItem::create("b", &events, {40, 20});
        a->setPosition(100, 100);  // covers 80..120 x 90..110
        b->setPosition(200, 100);  // covers 180..220 x 90..110
        menu = Menu::create(a, b);
        // As the game places its buttons: a menu at the origin, items at screen positions.
        menu->setPosition(0, 0);
        scene->addChild(menu, 1);
        director()->runWithScene(scene);
        // One frame puts the scene on stage before any touch is sent.
        driver.step();
    }

    TouchDispatcher* dispatcher() const { return director()->getTouchDispatcher(); }
    void began(Vec2 at) {
        touch->begin(1, at);
        dispatcher()->touchesBegan({touch});
    }
    void moved(Vec2 to) {
        touch->moveTo(to);
        dispatcher()->touchesMoved({touch});
    }
    // No position is passed: the finger lifts wherever the last began or moved left it.
    void ended() { dispatcher()->touchesEnded({touch}); }
    void cancelled() { dispatcher()->touchesCancelled({touch}); }

    Scene* scene = nullptr;
    HudLayer* hud = nullptr;
    Menu* menu = nullptr;
    RecordingItem* a = nullptr;
    RecordingItem* b = nullptr;
    Touch* touch = nullptr;
    std::vector<std::string> events;
};

using Events = std::vector<std::string>;

}  // namespace

TEST_F(MenuTest, TapOnAnItemSelectsItThenActivatesItOnce) {
    // Off the centre at (100, 100) but inside 80..120 x 90..110, so the item's area is tested and
    // not just its position.
    began({110, 95});
    EXPECT_TRUE(a->isSelected());
    EXPECT_EQ(menu->getSelectedItem(), a);
    EXPECT_EQ(events, Events({"a.selected"}));
    ended();
    EXPECT_FALSE(a->isSelected());
    // The item is unselected before its callback runs, so a callback finds it already back in its
    // normal state.
    EXPECT_EQ(events, Events({"a.selected", "a.unselected", "a.activate"}));
    EXPECT_EQ(hud->began, 0);  // the menu swallowed it

    // A second tap works the same way.
    events.clear();
    began({100, 100});
    ended();
    EXPECT_EQ(events, Events({"a.selected", "a.unselected", "a.activate"}));
}

TEST_F(MenuTest, SelectionFollowsTheFingerAndOnlyTheItemUnderItOnLiftActivates) {
    began({100, 100});
    moved({150, 100});  // between the two
    moved({190, 105});  // onto b
    moved({115, 92});   // back onto a
    ended();
    // Crossing the gap unselects a before b is selected. Coming back to a counts as a new
    // selection, yet the whole gesture ends in a single activation.
    EXPECT_EQ(events, Events({"a.selected", "a.unselected", "b.selected", "b.unselected", "a.selected", "a.unselected",
                              "a.activate"}));

    events.clear();
    began({200, 100});
    // Lifting outside both items leaves nothing to activate, so b gets its unselect and no more.
    moved({300, 300});
    ended();
    EXPECT_EQ(events, Events({"b.selected", "b.unselected"}));
    EXPECT_EQ(menu->getSelectedItem(), nullptr);
}

TEST_F(MenuTest, CancelledTouchUnselectsWithoutActivating) {
    began({100, 100});
    cancelled();
    EXPECT_EQ(events, Events({"a.selected", "a.unselected"}));
    EXPECT_FALSE(a->isSelected());
}

TEST_F(MenuTest, DisabledItemIsNeverSelectedOrActivated) {
    a->setEnabled(false);
    began({100, 100});
    ended();
    EXPECT_TRUE(events.empty());
    EXPECT_EQ(hud->began, 1);  // not claimed, so the layer beneath has it

    // The gesture starts on b, so the menu has claimed it. Sliding onto a unselects b but selects
    // nothing in its place, and the lift finds no item to activate.
    began({200, 100});
    moved({100, 100});  // onto the disabled item
    ended();
    EXPECT_EQ(events, Events({"b.selected", "b.unselected"}));
}

TEST_F(MenuTest, TouchesTheMenuDoesNotTakeReachTheLayerBeneath) {
    struct Row {
        const char* name;
        std::function<void()> arrange;
        Vec2 at;
    };
    const Row rows[] = {
        {"outside every item", [] {}, {500, 500}},
        {"menu disabled", [this] { menu->setEnabled(false); }, {100, 100}},
        {"menu hidden", [this] { menu->setVisible(false); }, {100, 100}},
        {"item hidden", [this] { a->setVisible(false); }, {100, 100}},
        {"menu's parent hidden",
         [this] {
             Node* holder = Node::create();
             // Removal drops the scene's reference, so an extra one keeps the menu alive until the
             // holder has taken its own. Releasing before addChild could destroy the menu in
             // between.
             menu->retain();
             menu->removeFromParent(false);
             holder->addChild(menu);
             menu->release();
             scene->addChild(holder, 1);
             holder->setVisible(false);
         },
         {100, 100}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Each row alters the scene it runs in, so the scene is rebuilt before arrange is called.
        // The lambdas reach menu, a and scene through this, and so act on the new objects and not
        // on those that existed when the table was made.
        director()->reset();
        buildScene();
        row.arrange();
        began(row.at);
        ended();
        EXPECT_TRUE(events.empty());
        EXPECT_EQ(hud->began, 1);
    }
}

TEST_F(MenuTest, MenuHearsTouchesBeforeLayersOfHigherPriorityNumbers) {
    EXPECT_EQ(menu->getTouchPriority(), Menu::kDefaultTouchPriority);
    EXPECT_EQ(Menu::kDefaultTouchPriority, -128);
    EXPECT_TRUE(menu->isSwallowsTouches());
    // A layer that asks to hear touches before menus takes the touch; the menu never sees it.
    hud->setTouchPriority(-200);
    // Lower numbers are asked first, so -200 puts the layer ahead of the menu's -128.
    began({100, 100});
    ended();
    EXPECT_EQ(hud->began, 1);
    EXPECT_TRUE(events.empty());

    // Still negative, but after the menu's -128: the menu claims this tap and hud->began stays at
    // the 1 left by the first.
    hud->setTouchPriority(-100);
    began({100, 100});
    ended();
    EXPECT_EQ(hud->began, 1);
    EXPECT_EQ(events, Events({"a.selected", "a.unselected", "a.activate"}));
}

TEST_F(MenuTest, HitTestUsesTheItemsTransform) {
    a->setScale(2);  // now covers 60..140 x 80..120
    // Moving the menu shifts the scaled item to 70..150 x 80..120 on screen, so x = 148 hits and x
    // = 155 misses. Ignoring the scale would give 90..130 and ignoring the menu's position
    // 60..140, and 148 would miss in both cases.
    menu->setPosition(10, 0);
    began({148, 115});
    EXPECT_TRUE(a->isSelected());
    ended();
    began({155, 100});
    EXPECT_FALSE(a->isSelected());
    // The world point (80, 81) is one point above the item's bottom edge; the lookup works without
    // a touch.
    EXPECT_EQ(menu->itemForLocation({70 + 10, 81}), a);
}

TEST_F(MenuTest, CallbackMayRemoveTheMenu) {
    // This replaces the recording callback, so "removed" stands where "a.activate" would be. The
    // removal happens while the menu is still handling the lift, so the menu must not rely on the
    // scene's reference to finish that call.
    a->setCallback([this](Ref*) {
        events.push_back("removed");
        menu->removeFromParent();
    });
    began({100, 100});
    ended();
    EXPECT_EQ(events, Events({"a.selected", "a.unselected", "removed"}));
    // Only the HUD layer is left.
    EXPECT_EQ(scene->getChildrenCount(), 1u);
}

TEST_F(MenuTest, LeavingTheSceneUnselectsThePressedItem) {
    // Keeps the menu, and through it the item, alive for the checks made after the scene has let
    // go.
    menu->retain();
    began({100, 100});
    // No ended or cancelled follows, so leaving the scene must itself clear the selection.
    menu->removeFromParent();
    EXPECT_EQ(events, Events({"a.selected", "a.unselected"}));
    EXPECT_FALSE(a->isSelected());
    EXPECT_EQ(menu->getSelectedItem(), nullptr);
    menu->release();
}

TEST_F(MenuTest, AlignmentStacksScaledItemsAroundTheOrigin) {
    std::vector<std::string> ignored;
    auto* first = RecordingItem::create("1", &ignored, {40, 20});
    auto* second = RecordingItem::create("2", &ignored, {20, 10});
    second->setScale(2);  // 40 x 20 on screen
    auto* third = RecordingItem::create("3", &ignored, {30, 30});
    // With its anchor in the corner, this item's expected position is its lower-left corner and
    // not its centre.
    third->setAnchorPoint({0, 0});
    Menu* column = Menu::create(first, second, third);
    // A menu spans the window and sits at its centre.
    EXPECT_EQ(column->getContentSize(), director()->getWinSize());
    EXPECT_EQ(column->convertToWorldSpace({0, 0}), Vec2(640, 360));

    struct Row {
        const char* name;
        std::function<void()> align;
        Vec2 first, second, third;
    };
    // With padding 10 the column is 90 high and starts at 45. The first item spans 45 to 25,
    // centre 35; after the gap the second spans 15 to -5, centre 5; the third spans -15 to -45 and
    // is placed by its bottom, -45. In a row with padding 5 the width is 120 and starts at -60,
    // giving centres -40 and 5 and a left edge of 30.
    const Row rows[] = {
        // Heights 20 + 20 + 30 and two gaps: 70 + 2 p, top at half of it.
        {"vertical, padding 10", [&] { column->alignItemsVerticallyWithPadding(10); }, {0, 35}, {0, 5}, {0, -45}},
        {"vertical, no padding", [&] { column->alignItemsVerticallyWithPadding(0); }, {0, 25}, {0, 5}, {0, -35}},
        {"vertical, default 5", [&] { column->alignItemsVertically(); }, {0, 30}, {0, 5}, {0, -40}},
        // Widths 40 + 40 + 30.
        {"horizontal, padding 5", [&] { column->alignItemsHorizontallyWithPadding(5); }, {-40, 0}, {5, 0}, {30, 0}},
        {"horizontal, no padding", [&] { column->alignItemsHorizontallyWithPadding(0); }, {-35, 0}, {5, 0}, {25, 0}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        row.align();
        EXPECT_EQ(first->getPosition(), row.first);
        EXPECT_EQ(second->getPosition(), row.second);
        EXPECT_EQ(third->getPosition(), row.third);
    }
    // Item edges meet exactly when there is no padding.
    column->alignItemsHorizontallyWithPadding(0);
    EXPECT_EQ(first->rect().getMaxX(), second->rect().getMinX());
    EXPECT_EQ(second->rect().getMaxX(), third->rect().getMinX());
}

TEST_F(MenuTest, OnlyMenuItemsJoinAMenu) {
#ifdef NDEBUG
    // With assertions compiled out, the wrong child is refused with one log line and the menu
    // keeps its two items.
    LogCapture capture;
    menu->addChild(Node::create());
    EXPECT_EQ(capture.lineCount(), 1);
    EXPECT_EQ(menu->getChildrenCount(), 2u);
#else
    // With assertions on, the same call ends the process, so it runs in a death test that matches
    // the message.
    EXPECT_DEATH(menu->addChild(Node::create()), "only menu items");
#endif
}

TEST_F(MenuTest, ImageItemShowsTheImageOfItsState) {
    auto* item = MenuItemImage::create("image.png", "other.png", "image-hd.png");
    ASSERT_NE(item, nullptr);
    Node* normal = item->getNormalImage();
    Node* selected = item->getSelectedImage();
    Node* disabled = item->getDisabledImage();
    ASSERT_TRUE(normal && selected && disabled);
    EXPECT_EQ(item->getContentSize(), Size(10, 6));
    EXPECT_EQ(item->getAnchorPoint(), Vec2(0.5f, 0.5f));

    struct Row {
        const char* state;
        std::function<void()> enter;
        Node* shown;
    };
    // The rows run in order on one item, each starting from the state the previous row left:
    // "enabled again" means something only after "disabled".
    const Row rows[] = {
        {"normal", [] {}, normal},
        {"selected", [&] { item->selected(); }, selected},
        {"unselected", [&] { item->unselected(); }, normal},
        {"disabled", [&] { item->setEnabled(false); }, disabled},
        {"enabled again", [&] { item->setEnabled(true); }, normal},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.state);
        row.enter();
        // Comparing each image with the shown one also proves that the other two are hidden.
        for (Node* image : {normal, selected, disabled}) EXPECT_EQ(image->isVisible(), image == row.shown);
    }

    // Without a selected image the normal one stays while pressed.
    auto* plain = MenuItemImage::create("image.png", "");
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(plain->getSelectedImage(), nullptr);
    plain->selected();
    EXPECT_TRUE(plain->getNormalImage()->isVisible());
}

TEST_F(MenuTest, ImageItemWithoutItsNormalImageIsNull) {
    LogCapture capture;
    EXPECT_EQ(MenuItemImage::create("no_such_button.png", "other.png"), nullptr);
    EXPECT_EQ(MenuItemImage::createWithSpriteFrameNames("no_such_frame.png", "a.png"), nullptr);
    // One line for each of the two failed calls. The count is read before the null sprite case
    // below, which therefore says nothing about logging.
    EXPECT_EQ(capture.lineCount(), 2) << capture.text();
    EXPECT_EQ(MenuItemSprite::create(nullptr, Sprite::create("other.png")), nullptr);
}

TEST_F(MenuTest, ImageItemFromSpriteFrames) {
    ASSERT_EQ(SpriteFrameCache::getInstance()->addSpriteFramesWithFile("sheet.plist"), 4u);
    int pressed = 0;
    // The callback refers to a local while the item stays in the menu, so no touch may be sent
    // once the test body has ended.
    auto* item = MenuItemImage::createWithSpriteFrameNames("b.png", "c.png", "", [&pressed](Ref*) { ++pressed; });
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->getContentSize(), Size(8, 4));
    EXPECT_EQ(item->getDisabledImage(), nullptr);
    item->setPosition(300, 300);
    menu->addChild(item);
    began({301, 301});
    EXPECT_TRUE(item->getSelectedImage()->isVisible());
    ended();
    EXPECT_EQ(pressed, 1);
}

TEST_F(MenuTest, SubclassOverridesRunAndTheBaseBehaviourStillShowsTheImages) {
    GrowingButton* button = GrowingButton::create();
    ASSERT_NE(button, nullptr);
    // Built the way the game builds its buttons: images and callback set after creation.
    button->setNormalImage(Sprite::create("image.png"));
    button->setSelectedImage(Sprite::create("other.png"));
    int pressed = 0;
    button->setCallback([&pressed](Ref*) { ++pressed; });
    Sprite* icon = Sprite::create("other.png");
    button->addChild(icon);
    button->setPosition(400, 400);
    menu->addChild(button);

    began({400, 400});
    EXPECT_EQ(button->clicks, 1);
    // The scale comes from the override and the image switch from the base class, so both must
    // show for the call to have reached the subclass and been passed on.
    EXPECT_FLOAT_EQ(button->getScale(), 1.2f);
    EXPECT_TRUE(button->getSelectedImage()->isVisible());
    EXPECT_FALSE(button->getNormalImage()->isVisible());
    moved({600, 600});  // off
    EXPECT_FLOAT_EQ(button->getScale(), 1.0f);
    EXPECT_TRUE(button->getNormalImage()->isVisible());
    moved({401, 401});  // back on: clicks again
    ended();
    // Entering the button twice clicks twice, but only the lift over it runs the callback.
    EXPECT_EQ(button->clicks, 2);
    EXPECT_EQ(pressed, 1);
    // The icon is drawn over the images.
    EXPECT_EQ(button->getChildren().back(), icon);
}

TEST_F(MenuTest, OpacityCascadesFromMenuToItemImages) {
    auto* item = MenuItemImage::create("image.png", "other.png");
    ASSERT_NE(item, nullptr);
    Sprite* icon = Sprite::create("other.png");
    item->addChild(icon);
    menu->addChild(item);
    menu->setOpacity(128);
    EXPECT_EQ(item->getNormalImage()->getDisplayedOpacity(), 128);
    item->setOpacity(128);
    // Opacities multiply down the tree: 128 x 128 / 255 is about 64. The icon's own opacity was
    // never set, so all of the reduction comes from its parents.
    EXPECT_EQ(icon->getDisplayedOpacity(), 64);
    // The vertex alpha is what gets drawn, so the cascade has to reach the quad as well. The cast
    // relies on the normal image being a Sprite.
    EXPECT_EQ(static_cast<Sprite*>(item->getNormalImage())->getQuad().bl.color.a, 64);
    item->setColor({0, 255, 0});
    EXPECT_EQ(item->getNormalImage()->getDisplayedColor(), Color3B(0, 255, 0));
}
