/*
 * Runs actions on a node in a live scene and checks the node's state after a set number of frames.
 * The headless driver advances the director at 60 frames a second, so 30 frames are half a second.
 * Actions progress only while the director is running and the node is on stage, which is why the
 * fixture builds a scene and steps it before each test.
 */
#include <cmath>
#include <vector>

#include "EngineTest.h"
#include "engine/action/CompositeActions.h"
#include "engine/action/IntervalActions.h"
#include "engine/scene/Scene.h"

using namespace engine;

class ActionTest : public EngineTest {
protected:
    // The base setup must come first, since it resets the director that the new scene is then
    // given to.
    void SetUp() override {
        EngineTest::SetUp();
        scene = Scene::create();
        node = Node::create();
        scene->addChild(node);
        director()->runWithScene(scene);
        driver.step();
    }

    Scene* scene = nullptr;
    Node* node = nullptr;
};

TEST_F(ActionTest, IntervalActionsReachTheirEndStateAfterTheirDurationAndFinish) {
    node->setScale(1);
    node->setOpacity(200);
    node->setRotation(350);
    node->runAction(ScaleTo::create(0.15f, 1.5f));
    node->runAction(FadeOut::create(0.35f));
    node->runAction(RotateTo::create(0.5f, 10));  // the short way: +20 degrees, not -340

    // Five frames are about 0.083 s, short of even the 0.15 s scale, so all three actions are
    // still partway.
    driver.advance(5);
    EXPECT_GT(node->getScale(), 1.0f);
    EXPECT_LT(node->getScale(), 1.5f);
    EXPECT_LT(node->getOpacity(), 200) << "the fade starts from the opacity the node had";
    EXPECT_GT(node->getRotation(), 350);

    driver.advance(25);
    EXPECT_FLOAT_EQ(node->getScale(), 1.5f);
    EXPECT_EQ(node->getOpacity(), 0);
    // The angle ends at 350 + 20 = 370 and is not wrapped back to 10.
    EXPECT_NEAR(node->getRotation(), 370, 1e-3f);
    EXPECT_EQ(node->numberOfRunningActions(), 0u);
}

TEST_F(ActionTest, SequenceRunsInTurnAndFinishesSkippedActionsInALongFrame) {
    std::vector<int> calls;
    node->runAction(Sequence::create({ScaleTo::create(0.1f, 2.0f), CallFunc::create([&] { calls.push_back(1); }),
                                      DelayTime::create(0.1f), CallFunc::create([&] { calls.push_back(2); })}));
    // Three frames are 0.05 s, half of the first scale, so no callback is due yet.
    driver.advance(3);
    EXPECT_TRUE(calls.empty());
    Director::getInstance()->drawScene(1.0f);  // one long frame jumps over everything
    EXPECT_EQ(calls, (std::vector<int>{1, 2}));
    EXPECT_FLOAT_EQ(node->getScale(), 2.0f);
    EXPECT_EQ(node->numberOfRunningActions(), 0u);
}

TEST_F(ActionTest, RepeatForeverKeepsGoingUntilStopped) {
    int rounds = 0;
    node->runAction(
        RepeatForever::create(Sequence::create({DelayTime::create(0.5f), CallFunc::create([&] { ++rounds; })})));
    driver.advance(60 * 3);
    // 180 frames are 3 s, and each round takes 0.5 s, which gives 6 rounds. Time left over at the
    // end of a round must carry into the next one for this count to hold.
    EXPECT_EQ(rounds, 6);
    node->stopAllActions();
    driver.advance(60);
    EXPECT_EQ(rounds, 6);
}

TEST_F(ActionTest, EaseShapesTimeByItsRate) {
    struct Case {
        const char* name;
        bool easeIn;
        float rate;
    };
    const Case cases[] = {{"ease in 2", true, 2.0f}, {"ease out 2", false, 2.0f}, {"ease out 0.15", false, 0.15f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        node->setScale(0);
        ActionInterval* scale = ScaleTo::create(1.0f, 1.0f);
        node->runAction(c.easeIn ? static_cast<Action*>(EaseIn::create(scale, c.rate))
                                 : static_cast<Action*>(EaseOut::create(scale, c.rate)));
        driver.advance(30);  // half way
        // At half time, ease in with rate 2 gives 0.5 squared = 0.25, and ease out with rate 2
        // gives about 0.707. A rate below 1 reverses the effect of ease out: 0.15 gives only about
        // 0.01.
        const float expected = c.easeIn ? std::pow(0.5f, c.rate) : std::pow(0.5f, 1.0f / c.rate);
        EXPECT_NEAR(node->getScale(), expected, 1e-3f);
        driver.advance(30);
        EXPECT_FLOAT_EQ(node->getScale(), 1.0f);
    }
}

TEST_F(ActionTest, PausedDirectorAndOffStageNodesFreezeActions) {
    node->setScale(1);
    node->runAction(ScaleTo::create(1.0f, 2.0f));
    director()->pause();
    driver.advance(60);
    EXPECT_FLOAT_EQ(node->getScale(), 1.0f);
    director()->resume();

    // The extra reference keeps the node alive while it has no parent. It is released only after
    // the scene holds the node again.
    node->retain();
    node->removeFromParent(false);  // off stage without cleanup: paused, not ended
    driver.advance(60);
    EXPECT_FLOAT_EQ(node->getScale(), 1.0f);
    scene->addChild(node);
    node->release();
    driver.advance(60);
    // The full second of scaling still lay ahead, because neither the pause nor the time off stage
    // counted towards it.
    EXPECT_FLOAT_EQ(node->getScale(), 2.0f);
}

TEST_F(ActionTest, StopByTagAndNodeDestructionEndActionsSafely) {
    Action* tagged = node->runAction(ScaleTo::create(1.0f, 3.0f));
    tagged->setTag(7);
    EXPECT_EQ(node->getActionByTag(7), tagged);
    node->stopActionByTag(7);
    EXPECT_EQ(node->getActionByTag(7), nullptr);

    Node* doomed = Node::create();
    scene->addChild(doomed);
    doomed->runAction(ScaleTo::create(1.0f, 3.0f));
    doomed->removeFromParent();  // cleanup ends its actions; the pool frees it at the frame's end
    // These frames run after the node has left the scene, so an action that still targeted it
    // would be stepped here.
    driver.advance(5);
    EXPECT_EQ(node->numberOfRunningActions(), 0u);
}
