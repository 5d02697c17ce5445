/*
 * Checks the scene tree's basic node: child order and ownership, conversion between node and world
 * space, enter and exit events, cascading opacity and colour, and the camera. Most tests work on
 * loose nodes that nothing has put on stage; only the enter and exit test runs a scene through the
 * director and the driver.
 */
#include "engine/scene/Node.h"

#include <cmath>
#include <vector>

#include "EngineTest.h"
#include "engine/scene/Camera.h"
#include "engine/scene/Scene.h"

using namespace engine;

namespace {

class EventNode : public Node {
public:
    // The base call comes first because it is what passes the event on to the children; the count
    // follows.
    void onEnter() override {
        Node::onEnter();
        ++enters;
    }
    void onExit() override {
        Node::onExit();
        ++exits;
    }
    int enters = 0;
    int exits = 0;
};

// Rotation brings in sines and cosines, so coordinates are compared with a small tolerance and not
// exactly.
void expectNear(Vec2 actual, Vec2 expected) {
    EXPECT_NEAR(actual.x, expected.x, 1e-3f);
    EXPECT_NEAR(actual.y, expected.y, 1e-3f);
}

}  // namespace

using NodeTest = EngineTest;

TEST_F(NodeTest, ChildrenAreOrderedByZOrderThenByInsertion) {
    Node* parent = Node::create();
    Node* a = Node::create();
    Node* b = Node::create();
    Node* c = Node::create();
    Node* d = Node::create();
    parent->addChild(a, 5);
    parent->addChild(b, -1);
    parent->addChild(c, 5);
    parent->addChild(d, 0);
    EXPECT_EQ(parent->getChildren(), (std::vector<Node*>{b, d, a, c}));

    parent->reorderChild(a, 5);  // same z again: goes behind its equals
    EXPECT_EQ(parent->getChildren(), (std::vector<Node*>{b, d, c, a}));
    // Changing the order on the child itself must also re-sort the parent's list: b moves from
    // first to last.
    b->setZOrder(10);
    EXPECT_EQ(parent->getChildren(), (std::vector<Node*>{d, c, a, b}));
}

TEST_F(NodeTest, ChildrenAreRetainedByTheirParentAndFoundByTag) {
    Node* parent = Node::create();
    Node* child = Node::create();
    parent->addChild(child, 0, 1122);
    // One reference is the parent's; the other is still owed to the autorelease pool. The count
    // holds only because no frame runs in this test to drain that pool.
    EXPECT_EQ(child->getReferenceCount(), 2u);
    EXPECT_EQ(parent->getChildByTag(1122), child);
    EXPECT_EQ(child->getParent(), parent);
    parent->removeChildByTag(1122);
    EXPECT_EQ(child->getReferenceCount(), 1u);
    EXPECT_EQ(parent->getChildByTag(1122), nullptr);
    EXPECT_EQ(child->getParent(), nullptr);
    parent->removeChildByTag(1122);  // nothing there: no effect
}

TEST_F(NodeTest, TransformPlacesTheAnchorAtThePositionAndRotatesClockwise) {
    Node* node = Node::create();
    node->setContentSize(Size(100, 50));
    node->setAnchorPoint(Vec2(0.5f, 0.5f));
    node->setPosition(200, 300);
    expectNear(node->convertToWorldSpace(Vec2(50, 25)), Vec2(200, 300));
    // The corner lies (-50, -25) from the anchor, which sits at (200, 300), hence (150, 275).
    expectNear(node->convertToWorldSpace(Vec2(0, 0)), Vec2(150, 275));

    node->setRotation(90);  // clockwise: the node's +x now points down the screen
    expectNear(node->convertToWorldSpace(Vec2(100, 25)), Vec2(200, 250));
    node->setRotation(0);
    node->setScaleX(2);
    node->setScaleY(-1);
    // The corner is (50, 25) from the anchor; scaling makes that (100, -25), which lands on (300,
    // 275).
    expectNear(node->convertToWorldSpace(Vec2(100, 50)), Vec2(300, 275));
    expectNear(node->convertToNodeSpace(Vec2(300, 275)), Vec2(100, 50));

    // The box must come out with a positive height even though the node is flipped vertically.
    const Rect box = node->boundingBox();
    EXPECT_NEAR(box.getMinX(), 100, 1e-3f);
    EXPECT_NEAR(box.size.width, 200, 1e-3f);
    EXPECT_NEAR(box.size.height, 50, 1e-3f);
}

TEST_F(NodeTest, NestedTransformsAndIgnoredAnchor) {
    Scene* scene = Scene::create();  // positioned by its lower-left corner whatever its anchor
    scene->setPosition(10, 20);
    Node* child = Node::create();
    child->setPosition(5, 5);
    child->setScale(2);
    scene->addChild(child);
    Node* grandChild = Node::create();
    grandChild->setPosition(1, 1);
    child->addChild(grandChild);
    // Worked from the inside out: (1, 1) doubled is (2, 2), plus (5, 5) is (7, 7), plus the
    // scene's (10, 20) is (17, 27).
    expectNear(grandChild->convertToWorldSpace(Vec2(0, 0)), Vec2(17, 27));
    expectNear(grandChild->convertToNodeSpace(Vec2(17, 27)), Vec2(0, 0));
}

TEST_F(NodeTest, EnterAndExitReachEveryDescendantOnce) {
    Scene* scene = Scene::create();
    auto* early = createAutoreleased<EventNode>();
    early->retain();  // looked at after it has left the scene
    scene->addChild(early);
    director()->runWithScene(scene);
    driver.step();
    // Made after the frame has run, since an autoreleased node without a parent would not outlive
    // it.
    auto* lateChild = createAutoreleased<EventNode>();
    EXPECT_EQ(early->enters, 1);
    EXPECT_TRUE(early->isRunning());

    early->addChild(lateChild);  // joins a running scene: entered at once
    EXPECT_EQ(lateChild->enters, 1);
    // The child stays attached to early, whose extra reference keeps both alive for the checks
    // below.
    early->removeFromParent();
    EXPECT_EQ(early->exits, 1);
    EXPECT_EQ(lateChild->exits, 1);
    EXPECT_FALSE(lateChild->isRunning());
    early->release();
}

TEST_F(NodeTest, DisplayedOpacityAndColourCascadeOnlyWhenAsked) {
    Node* parent = Node::create();
    Node* child = Node::create();
    parent->addChild(child);
    parent->setOpacity(128);
    parent->setColor(Color3B(255, 0, 0));
    child->setOpacity(128);
    EXPECT_EQ(child->getDisplayedOpacity(), 128);
    parent->setCascadeOpacityEnabled(true);
    parent->setCascadeColorEnabled(true);
    // With the cascade on, 128 x 128 / 255 gives about 64; before that the child showed its own
    // 128.
    EXPECT_EQ(child->getDisplayedOpacity(), 64);
    EXPECT_EQ(child->getDisplayedColor(), Color3B(255, 0, 0));
}

TEST_F(NodeTest, CameraIsMadeOnDemandAndDirtyOnlyOnceSet) {
    Node* node = Node::create();
    EXPECT_FALSE(node->hasCamera());
    Camera* camera = node->getCamera();
    // Asking for the camera creates it but must not mark it as changed.
    EXPECT_FALSE(camera->isDirty());
    camera->setCenter(100, 200, -500);
    camera->setEye(100, 200, 5000);
    EXPECT_TRUE(camera->isDirty());
    EXPECT_EQ(camera->getEye(), Vec3(100, 200, 5000));
    camera->restore();
    EXPECT_FALSE(camera->isDirty());
}
