/*
 * Checks who hears a touch, in what order, and when layers and key delegates are listening at all.
 * The first tests send one Touch through a dispatcher of their own and compare what
 * RecordingDelegates write into a shared log: a delegate's answer to began decides whether it
 * hears the later phases, and its swallow flag whether those behind it hear the touch. The layer
 * tests go through the director's dispatchers with a scene on stage, because a layer listens only
 * there. The keypad test needs no fixture.
 */
#include "engine/runtime/TouchDispatcher.h"

#include <functional>
#include <string>
#include <vector>

#include "EngineTest.h"
#include "engine/runtime/DeviceDispatchers.h"
#include "engine/runtime/Touch.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Scene.h"

using namespace engine;

namespace {

/// Records which phases it heard and claims touches that begin inside its rectangle.
class RecordingDelegate : public TargetedTouchDelegate {
public:
    // The default area covers the points used in these tests, so such a delegate claims each touch
    // it hears; an empty Rect() claims none of them. The log is borrowed.
    RecordingDelegate(std::string name, std::vector<std::string>* log, Rect area = Rect(0, 0, 10000, 10000))
        : name_(std::move(name)), log_(log), area_(area) {}

    // Writes the entry before deciding, so a declined touch leaves a lone "began" in the log.
    bool onTouchBegan(Touch* touch) override {
        log_->push_back(name_ + ".began");
        return area_.containsPoint(touch->getLocation());
    }
    void onTouchMoved(Touch*) override { log_->push_back(name_ + ".moved"); }
    void onTouchEnded(Touch*) override {
        // Logged before the callback runs, because the callback may remove this delegate from the
        // dispatcher.
        log_->push_back(name_ + ".ended");
        if (onEnded) onEnded();
    }
    void onTouchCancelled(Touch*) override { log_->push_back(name_ + ".cancelled"); }

    // Optional hook for acting in the middle of a dispatch; left empty, it is skipped.
    std::function<void()> onEnded;

private:
    std::string name_;
    std::vector<std::string>* log_;
    Rect area_;
};

/// A layer that claims every touch and counts them, like a HUD.
class CountingLayer : public Layer {
public:
    bool onTouchBegan(Touch*) override {
        ++began;
        return true;
    }
    int began = 0;
};

}  // namespace

class TouchDispatcherTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        touch = new Touch();
    }
    void TearDown() override {
        // Gives back the reference that came with new in SetUp.
        touch->release();
        EngineTest::TearDown();
    }
    // Plays one whole touch: it begins at the point, moves by (1, 1) and ends. The same Touch
    // object is begun anew for each tap.
    void tap(Vec2 at) {
        touch->begin(1, at);
        dispatcher.touchesBegan({touch});
        touch->moveTo(at + Vec2(1, 1));
        dispatcher.touchesMoved({touch});
        dispatcher.touchesEnded({touch});
    }

    // Separate from the director's dispatcher, so only the delegates a test adds can hear a tap.
    TouchDispatcher dispatcher;
    Touch* touch = nullptr;
    std::vector<std::string> log;
};

TEST_F(TouchDispatcherTest, LowerPriorityHearsFirstAndASwallowingClaimStopsTheRest) {
    RecordingDelegate hud("hud", &log), menu("menu", &log), popover("popover", &log, Rect(0, 0, 10, 10));
    // The delegates are added in the reverse of the order in which they should hear, so the result
    // can only come from the priorities.
    dispatcher.addTargetedDelegate(&hud, 0, true);
    dispatcher.addTargetedDelegate(&menu, -128, true);
    dispatcher.addTargetedDelegate(&popover, -200, true);

    tap({5, 5});  // inside the popover: it swallows
    EXPECT_EQ(log, (std::vector<std::string>{"popover.began", "popover.moved", "popover.ended"}));

    log.clear();
    tap({50, 50});  // the popover declines; the menu claims and swallows
    // The point lies outside the popover's 10 x 10 area, so it logs began and nothing more. The
    // hud, at priority 0, hears nothing because the menu at -128 swallowed the touch.
    EXPECT_EQ(log, (std::vector<std::string>{"popover.began", "menu.began", "menu.moved", "menu.ended"}));
}

TEST_F(TouchDispatcherTest, NonSwallowingClaimLetsOthersHearTheTouchToo) {
    RecordingDelegate watcher("watcher", &log), hud("hud", &log);
    dispatcher.addTargetedDelegate(&watcher, -10, false);
    dispatcher.addTargetedDelegate(&hud, 0, true);
    tap({1, 1});
    // Each phase goes to both claimants in priority order before the next phase starts.
    EXPECT_EQ(log, (std::vector<std::string>{"watcher.began", "hud.began", "watcher.moved", "hud.moved",
                                             "watcher.ended", "hud.ended"}));
}

TEST_F(TouchDispatcherTest, EqualPrioritiesHearInTheOrderAdded) {
    // With empty areas both decline the touch, so the first one's swallow flag has no claim to act
    // on and the second is still asked.
    RecordingDelegate first("first", &log, Rect()), second("second", &log, Rect());
    dispatcher.addTargetedDelegate(&first, 0, true);
    dispatcher.addTargetedDelegate(&second, 0, true);
    touch->begin(1, {5, 5});
    dispatcher.touchesBegan({touch});
    EXPECT_EQ(log, (std::vector<std::string>{"first.began", "second.began"}));
}

TEST_F(TouchDispatcherTest, DelegateRemovingItselfWhileHandlingIsSafeAndDoesNotHearMore) {
    RecordingDelegate a("a", &log, Rect()), b("b", &log);
    dispatcher.addTargetedDelegate(&a, -1, false);
    dispatcher.addTargetedDelegate(&b, 0, true);
    // Takes b out while the dispatcher is still delivering the ended event to it.
    b.onEnded = [&] { dispatcher.removeDelegate(&b); };
    tap({1, 1});
    EXPECT_FALSE(dispatcher.hasDelegate(&b));
    log.clear();
    tap({1, 1});
    // Since a declines the touch without swallowing it, b would be asked next if it were still
    // registered.
    EXPECT_EQ(log, (std::vector<std::string>{"a.began"}));
}

TEST_F(TouchDispatcherTest, LayerRegistersOnlyWhileOnTheRunningScene) {
    Scene* scene = Scene::create();
    auto* hud = createAutoreleased<CountingLayer>();
    // Off stage this only notes the wish; the layer registers when its scene comes on stage.
    hud->setTouchEnabled(true);
    scene->addChild(hud);
    TouchDispatcher* real = director()->getTouchDispatcher();
    EXPECT_FALSE(real->hasDelegate(hud)) << "not registered before its scene runs";

    director()->runWithScene(scene);
    driver.step();
    EXPECT_TRUE(real->hasDelegate(hud));
    touch->begin(1, {3, 3});
    real->touchesBegan({touch});
    EXPECT_EQ(hud->began, 1);

    // The touch claimed above has not ended, so the layer is unregistered in the middle of it.
    hud->setTouchEnabled(false);
    EXPECT_FALSE(real->hasDelegate(hud));
    // Enabled again, so that the next check shows the removal from the scene unregistering it and
    // not the switch.
    hud->setTouchEnabled(true);
    hud->removeFromParent();
    EXPECT_FALSE(real->hasDelegate(hud)) << "leaving the scene unregisters";
}

TEST_F(TouchDispatcherTest, AccelerometerAndBackKeyReachOnlyEnabledLayers) {
    struct Tilt : Layer {
        void didAccelerate(const Acceleration& a) override { lastX = a.x; }
        void keyBackClicked() override { ++backs; }
        double lastX = 0;
        int backs = 0;
    };
    Scene* scene = Scene::create();
    auto* layer = createAutoreleased<Tilt>();
    scene->addChild(layer);
    director()->runWithScene(scene);
    driver.step();

    director()->getAccelerometerDispatcher()->dispatch({0.5, 0, 0, 0});
    director()->getKeypadDispatcher()->dispatchBackClicked();
    // The layer is on stage, but both inputs are off until they are asked for, so neither event
    // arrives.
    EXPECT_EQ(layer->lastX, 0);
    EXPECT_EQ(layer->backs, 0);

    layer->setAccelerometerEnabled(true);
    layer->setKeypadEnabled(true);
    // The same two events as before; only the switches have changed.
    director()->getAccelerometerDispatcher()->dispatch({0.5, 0, 0, 0});
    director()->getKeypadDispatcher()->dispatchBackClicked();
    EXPECT_EQ(layer->lastX, 0.5);
    EXPECT_EQ(layer->backs, 1);
}

TEST(KeypadDispatcher, AModalDelegateAloneHearsTheKeysUntilItIsClearedOrRemoved) {
    struct Counter : KeypadDelegate {
        void keyBackClicked() override { ++backs; }
        void keyMenuClicked() override { ++menus; }
        int backs = 0;
        int menus = 0;
    };
    KeypadDispatcher keys;
    Counter scene, screen, stranger;
    keys.addDelegate(&scene);
    keys.addDelegate(&screen);
    // The counts are running totals, and each row sends one back key after its change.
    struct Row {
        const char* step;
        std::function<void()> change;
        int sceneBacks, screenBacks;
    };
    // The rows build on one another. Naming a delegate that was never added also ends the modal
    // hold of the screen: both counts rise by one, from 1 and 2 to 2 and 3, so everyone hears the
    // keys again.
    const Row rows[] = {
        {"no modal: both hear it", [] {}, 1, 1},
        {"modal screen: only it", [&] { keys.setModalDelegate(&screen); }, 1, 2},
        {"a modal that was never added is ignored", [&] { keys.setModalDelegate(&stranger); }, 2, 3},
        {"cleared", [&] { keys.setModalDelegate(nullptr); }, 3, 4},
        {"removed while modal: the scene hears it again",
         [&] {
             keys.setModalDelegate(&screen);
             // Removing the modal delegate must end its hold too, or the keys would reach nobody.
             // The scene goes from 3 to 4 while the screen stays at 4.
             keys.removeDelegate(&screen);
         },
         4, 4},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.step);
        row.change();
        keys.dispatchBackClicked();
        EXPECT_EQ(scene.backs, row.sceneBacks);
        EXPECT_EQ(screen.backs, row.screenBacks);
    }
    EXPECT_EQ(keys.getModalDelegate(), nullptr);
    EXPECT_EQ(stranger.backs, 0);
    // The last row removed the screen, and it has to be added again before it can be made modal.
    keys.addDelegate(&screen);
    keys.setModalDelegate(&screen);
    // The menu key obeys the same modal rule as the back key.
    keys.dispatchMenuClicked();
    EXPECT_EQ(screen.menus, 1);
    EXPECT_EQ(scene.menus, 0);
}
