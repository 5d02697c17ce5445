/*
 * Checks on which frames scheduled callbacks run, at 1/60 s a frame. The fixture brings a Recorder
 * on stage; a test schedules something on it, advances the driver and compares the frame numbers,
 * deltas or counters it gathered. The remaining tests cover what pausing, leaving the stage,
 * cleanup and destruction do to a schedule, and the order of callbacks within a frame.
 */
#include "engine/runtime/Scheduler.h"

#include <vector>

#include "EngineTest.h"
#include "engine/scene/Scene.h"

using namespace engine;

namespace {

/// A node whose callbacks record the frame on which they ran.
class Recorder : public Node {
public:
    void tick(float dt) {
        // While callbacks run, the total still counts only the finished frames, so one is added to
        // name the frame in progress.
        calls.push_back(Director::getInstance()->getTotalFrames() + 1);
        deltas.push_back(dt);
    }
    void other(float) { ++otherCalls; }
    void update(float) override { ++updates; }

    std::vector<unsigned> calls;  // 1-based frame numbers
    std::vector<float> deltas;
    int otherCalls = 0;
    int updates = 0;
};

}  // namespace

class SchedulerTest : public EngineTest {
protected:
    // A node off stage is paused, so the recorder goes on a scene that has been stepped in before
    // any test schedules on it.
    void SetUp() override {
        EngineTest::SetUp();
        scene = Scene::create();
        recorder = createAutoreleased<Recorder>();
        scene->addChild(recorder);
        director()->runWithScene(scene);
        driver.step();  // enters the scene
        ASSERT_TRUE(recorder->isRunning());
    }

    // Read before scheduling, as the base for expected frame numbers, because SetUp has already
    // used up a frame.
    unsigned framesSoFar() const { return director()->getTotalFrames(); }

    Scene* scene = nullptr;
    Recorder* recorder = nullptr;
};

TEST_F(SchedulerTest, IntervalOfFourTenthsFiresOnTimeAtSixtyFramesPerSecond) {
    const unsigned start = framesSoFar();
    recorder->schedule(&Recorder::tick, 0.4f);
    driver.advance(120);

    // 0.4, 0.8, 1.2, 1.6 and 2.0 s after scheduling: frames 24, 48, 72, 96 and 120.
    const std::vector<unsigned> expected = {start + 24, start + 48, start + 72, start + 96, start + 120};
    // 0.4 s is 24 frames. The summed float steps may land a hair off 0.4, yet a call must not slip
    // to frame 25, nor may the error build up over the five calls.
    EXPECT_EQ(recorder->calls, expected);
    // The callback is given the time since its previous call, not the length of one frame.
    for (float dt : recorder->deltas) EXPECT_NEAR(dt, 0.4f, 1e-4f);
}

TEST_F(SchedulerTest, RepeatDelayAndOnce) {
    struct Case {
        const char* name;
        float interval;
        unsigned repeat;
        float delay;
        int frames;
        std::vector<unsigned> expected;  // frames after scheduling
    };
    // The repeat count leaves out the first call, so 2 means three calls. A delay takes the place
    // of the first interval: 1 s is frame 60, and steps of 0.5 s then give 90 and 120.
    const Case cases[] = {
        {"once after 2 s", 0, 0, 2.0f, 200, {120}},
        {"delay then interval", 0.5f, 2, 1.0f, 300, {60, 90, 120}},
        {"every frame, three times", 0, 2, 0, 10, {1, 2, 3}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        recorder->calls.clear();
        const unsigned start = framesSoFar();
        recorder->schedule(&Recorder::tick, c.interval, c.repeat, c.delay);
        // Runs well past the last expected call, so a surplus one would show.
        driver.advance(c.frames);
        std::vector<unsigned> relative;
        for (unsigned f : recorder->calls) relative.push_back(f - start);
        EXPECT_EQ(relative, c.expected);
        // A timer that has used up its repeats removes itself, which leaves the method free for
        // the next case.
        EXPECT_FALSE(recorder->isScheduled(&Recorder::tick));
    }
}

TEST_F(SchedulerTest, LongFrameFiresOnceAndDoesNotBurst) {
    recorder->schedule(&Recorder::tick, 0.1f);
    // An ordinary frame comes first; its 1/60 s is too short to fire the timer.
    driver.step();
    Director::getInstance()->drawScene(1.0f);  // ten intervals in one frame
    EXPECT_EQ(recorder->calls.size(), 1u);
    driver.step();
    EXPECT_EQ(recorder->calls.size(), 1u) << "the backlog of a long frame must not fire on later frames";
}

TEST_F(SchedulerTest, UnscheduleFromInsideItsOwnCallback) {
    int calls = 0;
    // The key gives the lambda a name, by which it removes its own entry while the scheduler is
    // still running it.
    recorder->schedule(
        [&](float) {
            ++calls;
            recorder->unschedule("self");
        },
        "self");
    driver.advance(5);
    EXPECT_EQ(calls, 1);
}

TEST_F(SchedulerTest, PausedDirectorRunsNoCallbackAndResumeContinuesTheCadence) {
    recorder->schedule(&Recorder::tick, 0.4f);
    recorder->scheduleUpdate();
    // Twelve frames are 0.2 s, half the interval. The twelve after resuming complete the 0.4 s.
    driver.advance(12);
    director()->pause();
    // A hundred frames are about 1.67 s, enough for four calls if the timer went on counting.
    driver.advance(100);
    EXPECT_TRUE(recorder->calls.empty());
    EXPECT_EQ(recorder->updates, 12);
    director()->resume();
    driver.advance(12);
    EXPECT_EQ(recorder->calls.size(), 1u) << "time spent paused does not count towards the interval";
    EXPECT_EQ(recorder->updates, 24);
}

TEST_F(SchedulerTest, NodeOffStageIsPausedAndCleanupEndsItsSchedules) {
    auto* offStage = createAutoreleased<Recorder>();
    // Keeps the node alive when removeFromParent takes away its parent's hold on it.
    offStage->retain();
    offStage->scheduleUpdate();
    offStage->schedule(&Recorder::other, 0);
    driver.advance(3);
    EXPECT_EQ(offStage->updates, 0) << "a node not on a running scene is paused";

    // Joining the running scene resumes both schedules that were made off stage.
    scene->addChild(offStage);
    driver.advance(3);
    EXPECT_EQ(offStage->updates, 3);
    EXPECT_EQ(offStage->otherCalls, 3);

    // Passing true asks for cleanup. The node then goes back on stage, which shows that its
    // schedules have ended and are not merely paused.
    offStage->removeFromParent(true);
    scene->addChild(offStage);
    driver.advance(3);
    EXPECT_EQ(offStage->updates, 3) << "cleanup ends the schedules for good";
    offStage->removeFromParent();
    offStage->release();
}

TEST_F(SchedulerTest, UpdatesRunByPriorityBeforeTimers) {
    std::vector<int> order;
    auto* late = createAutoreleased<Node>();
    auto* early = createAutoreleased<Node>();
    scene->addChild(late);
    scene->addChild(early);
    auto* scheduler = director()->getScheduler();
    // The timer is registered first and the early update last, so the expected order can only come
    // from the rules: updates before timers, and priority -5 before 5.
    scheduler->schedule([&](float) { order.push_back(3); }, late, "timer", 0, kRepeatForever, 0, false);
    scheduler->scheduleUpdate(late, 5, false, [&](float) { order.push_back(2); });
    scheduler->scheduleUpdate(early, -5, false, [&](float) { order.push_back(1); });
    driver.step();
    EXPECT_EQ(order, (std::vector<int>{1, 2, 3}));
}

TEST_F(SchedulerTest, DestroyedNodeNeverHearsItsCallbacks) {
    auto* doomed = new Recorder();
    doomed->schedule(&Recorder::tick, 0);
    // The node was never on stage and would be paused; resuming it by hand makes its timer live
    // when the node is freed.
    doomed->resumeSchedulerAndActions();
    const Ref* gone = doomed;
    doomed->release();  // freed without cleanup
    // Only the address is compared: the scheduler must have let go of the node's timer itself.
    EXPECT_FALSE(director()->getScheduler()->isScheduled(static_cast<SEL_SCHEDULE>(&Recorder::tick), gone));
    driver.advance(3);  // would touch freed memory if the schedule survived (AddressSanitizer catches it)
}
