// One headless frame of the engine: the scheduler and action manager over a tree of 1000 nodes.
#include <benchmark/benchmark.h>

#include <vector>

#include "engine/action/CompositeActions.h"
#include "engine/action/IntervalActions.h"
#include "engine/runtime/Director.h"
#include "engine/scene/Scene.h"

using namespace engine;

namespace {

/// A node that moves a little every frame, like a sprite following a body.
class Drifter : public Node {
public:
    void update(float dt) override { setPosition(getPositionX() + dt, getPositionY()); }
    void tick(float) { setRotation(getRotation() + 1); }
};

/// A scene of 1000 nodes, 10 children under each of 100 branch nodes (themselves under the
/// scene), every one with a per-frame update; every tenth also has a 0.4 s timer and an endless action.
Scene* buildScene() {
    Scene* scene = Scene::create();
    for (int branch = 0; branch < 100; ++branch) {
        auto* parent = createAutoreleased<Drifter>();
        scene->addChild(parent, branch % 7);
        for (int leaf = 0; leaf < 9; ++leaf) {
            auto* node = createAutoreleased<Drifter>();
            node->setPosition(leaf * 10.0f, branch * 3.0f);
            parent->addChild(node, leaf % 3);
        }
    }
    return scene;
}

void scheduleEverything(Node* node, int& index) {
    for (Node* child : node->getChildren()) {
        auto* drifter = static_cast<Drifter*>(child);
        drifter->scheduleUpdate();
        if (index % 10 == 0) {
            drifter->schedule(&Drifter::tick, 0.4f);
            drifter->runAction(
                RepeatForever::create(Sequence::create({ScaleTo::create(0.5f, 1.5f), ScaleTo::create(0.5f, 1.0f)})));
        }
        ++index;
        scheduleEverything(child, index);
    }
}

void BM_FrameOf1000Nodes(benchmark::State& state) {
    Director* director = Director::getInstance();
    director->reset();
    Scene* scene = buildScene();
    director->runWithScene(scene);
    director->drawScene(1.0f / 60);
    int index = 0;
    scheduleEverything(scene, index);
    for (auto _ : state) director->drawScene(1.0f / 60);
    state.counters["nodes"] = index;
    director->reset();
}
BENCHMARK(BM_FrameOf1000Nodes);

void BM_WorldTransformsOf1000Nodes(benchmark::State& state) {
    Director::getInstance()->reset();
    Scene* scene = buildScene();
    scene->retain();
    std::vector<Node*> leaves;
    for (Node* branch : scene->getChildren()) {
        for (Node* leaf : branch->getChildren()) leaves.push_back(leaf);
    }
    for (auto _ : state) {
        for (Node* leaf : leaves) benchmark::DoNotOptimize(leaf->nodeToWorldTransform());
    }
    scene->release();
    Director::getInstance()->reset();
}
BENCHMARK(BM_WorldTransformsOf1000Nodes);

}  // namespace
