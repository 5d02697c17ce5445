/*
 * Drives the shared notification center through adding, posting and removing observers, with most
 * weight on callbacks that change the observer list in the middle of a post. A registration is
 * identified by its target and name together. Callbacks record into locals captured by reference,
 * so posts have to happen while the test body is still running. Because the center outlives a
 * single test, the fixture clears it on both sides of the body.
 */
#include "engine/base/NotificationCenter.h"

#include <string>
#include <vector>

#include "EngineTest.h"
#include "engine/base/String.h"

using namespace engine;

namespace {

class Listener : public Ref {
public:
    void onForeground(Ref* object) {
        ++calls;
        lastObject = object;
    }
    int calls = 0;
    // Not retained: good for comparing addresses, and overwritten with null by a post that carries
    // no object.
    Ref* lastObject = nullptr;
};

class NotificationCenterTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        center()->clear();
    }
    void TearDown() override {
        // The listeners and captured locals died with the test body, so the registrations pointing
        // at them go before the base class tears down.
        center()->clear();
        EngineTest::TearDown();
    }
    static NotificationCenter* center() { return NotificationCenter::getInstance(); }
};

}  // namespace

TEST_F(NotificationCenterTest, PostReachesTheObserversOfThatNameInOrder) {
    Listener first, second, other;
    std::vector<std::string> order;
    center()->addObserver(
        &first, [&](Ref*) { order.push_back("first"); }, "race");
    center()->addObserver(
        &other, [&](Ref*) { order.push_back("other"); }, "menu");
    center()->addObserver(
        &second, [&](Ref*) { order.push_back("second"); }, "race");
    center()->postNotification("race");
    // The "menu" observer was added between the two, so this shows filtering by name as well as
    // registration order.
    EXPECT_EQ(order, (std::vector<std::string>{"first", "second"}));
    center()->postNotification("nobody listens");
    EXPECT_EQ(order.size(), 2u);
}

TEST_F(NotificationCenterTest, AddingTheSameTargetAndNameTwiceHasNoEffect) {
    Listener listener;
    int firstCallback = 0;
    int secondCallback = 0;
    center()->addObserver(
        &listener, [&](Ref*) { ++firstCallback; }, "race");
    center()->addObserver(
        &listener, [&](Ref*) { ++secondCallback; }, "race");
    // The second add is dropped and does not replace the first, which is why the post below counts
    // 1 and 0.
    EXPECT_EQ(center()->observerCount(), 1u);
    center()->postNotification("race");
    EXPECT_EQ(firstCallback, 1);
    EXPECT_EQ(secondCallback, 0);

    // The same target may observe another name.
    center()->addObserver(
        &listener, [&](Ref*) { ++secondCallback; }, "menu");
    center()->postNotification("menu");
    EXPECT_EQ(secondCallback, 1);
}

TEST_F(NotificationCenterTest, MemberFunctionObserverGetsThePostedObject) {
    Listener listener;
    center()->addObserver(&listener, &Listener::onForeground, kEventComeToForeground);
    String* payload = String::create("context");
    // Registered through the constant but posted as a literal, so names have to match by text and
    // the constant must keep this spelling.
    center()->postNotification("event_come_to_foreground", payload);
    EXPECT_EQ(listener.calls, 1);
    EXPECT_EQ(listener.lastObject, payload);
    center()->postNotification(kEventComeToForeground);
    EXPECT_EQ(listener.calls, 2);
    EXPECT_EQ(listener.lastObject, nullptr);
}

TEST_F(NotificationCenterTest, RemoveObserverAndRemoveAllObservers) {
    Listener a, b;
    int aCalls = 0;
    int bCalls = 0;
    center()->addObserver(
        &a, [&](Ref*) { ++aCalls; }, "one");
    center()->addObserver(
        &a, [&](Ref*) { ++aCalls; }, "two");
    center()->addObserver(
        &b, [&](Ref*) { ++bCalls; }, "one");

    // Removal takes the exact pair: of three registrations, a on "two" and b on "one" remain.
    center()->removeObserver(&a, "one");
    EXPECT_FALSE(center()->hasObserver(&a, "one"));
    EXPECT_TRUE(center()->hasObserver(&a, "two"));
    center()->postNotification("one");
    EXPECT_EQ(aCalls, 0);
    EXPECT_EQ(bCalls, 1);

    center()->removeObserver(&b, "never added");
    EXPECT_EQ(center()->observerCount(), 2u);
    // Returns how many registrations went. It is 1 here because a on "one" was already removed.
    EXPECT_EQ(center()->removeAllObservers(&a), 1u);
    center()->postNotification("two");
    EXPECT_EQ(aCalls, 0);
    EXPECT_EQ(center()->observerCount(), 1u);
}

TEST_F(NotificationCenterTest, ObserversRemovedDuringAPostAreNotCalledAfterwards) {
    Listener remover, self, victim;
    std::vector<std::string> calls;
    center()->addObserver(
        &remover,
        [&](Ref*) {
            calls.push_back("remover");
            // The victim is registered last, so it is still pending in this very post and the
            // center has to notice that it is gone.
            center()->removeAllObservers(&victim);
        },
        "go");
    center()->addObserver(
        &self,
        [&](Ref*) {
            calls.push_back("self");
            // Removing itself destroys its registration while its callback is still running.
            center()->removeObserver(&self, "go");
            // Reaching calls goes through the closure, so the center must keep a running callback
            // alive after dropping its registration.
            calls.push_back("self still running");
        },
        "go");
    center()->addObserver(
        &victim, [&](Ref*) { calls.push_back("victim"); }, "go");
    center()->postNotification("go");
    EXPECT_EQ(calls, (std::vector<std::string>{"remover", "self", "self still running"}));
    EXPECT_FALSE(center()->hasObserver(&self, "go"));

    calls.clear();
    center()->postNotification("go");
    EXPECT_EQ(calls, (std::vector<std::string>{"remover"}));
}

TEST_F(NotificationCenterTest, ObserversAddedDuringAPostWaitForTheNextOne) {
    Listener adder, added;
    int addedCalls = 0;
    center()->addObserver(
        &adder,
        [&](Ref*) {
            // The second post runs this again, but the pair then exists and the repeated add is
            // ignored, so addedCalls ends at exactly 1.
            center()->addObserver(
                &added, [&](Ref*) { ++addedCalls; }, "go");
        },
        "go");
    center()->postNotification("go");
    EXPECT_EQ(addedCalls, 0);
    center()->postNotification("go");
    EXPECT_EQ(addedCalls, 1);
}

TEST_F(NotificationCenterTest, ClearingDuringAPostStopsIt) {
    Listener first, second;
    int secondCalls = 0;
    // This also drops the registration of the callback that is running.
    center()->addObserver(
        &first, [&](Ref*) { center()->clear(); }, "go");
    center()->addObserver(
        &second, [&](Ref*) { ++secondCalls; }, "go");
    center()->postNotification("go");
    EXPECT_EQ(secondCalls, 0);
    EXPECT_EQ(center()->observerCount(), 0u);
}

TEST_F(NotificationCenterTest, ThePostedObjectSurvivesAnObserverThatReleasesIt) {
    Listener releaser, reader;
    // The new object starts with one reference, which the first observer gives up, so the test
    // must not touch payload after the post.
    auto* payload = new String("owned by the poster");
    bool readerSawPayload = false;
    // The first observer gives back the poster's only reference; the center's own keeps the object
    // alive for the second observer (AddressSanitizer would report the read otherwise).
    center()->addObserver(
        &releaser, [](Ref* object) { object->release(); }, "go");
    center()->addObserver(
        &reader,
        [&](Ref* object) { readerSawPayload = static_cast<String*>(object)->getString() == "owned by the poster"; },
        "go");
    center()->postNotification("go", payload);
    EXPECT_TRUE(readerSawPayload);
}
