/*
 * Builds a small fixed picture and the texture that goes with it. Four children are added to one
 * scene, and each tests another way of drawing: a gradient layer, a tinted sprite, a strip under
 * its own camera and a plain quad.
 */
#include "RenderTestScene.h"

#include "RenderTestNodes.h"
#include "engine/runtime/Director.h"
#include "engine/scene/Camera.h"
#include "engine/scene/LayerGradient.h"
#include "engine/scene/Sprite.h"

namespace rendertest {

using engine::Color4B;

engine::Texture2D* makeQuadrantTexture() {
    return engine::Texture2D::createWithPixels({255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 255, 255, 255}, 2,
                                               2);
}

engine::Scene* makeKnownScene(engine::Texture2D* texture) {
    engine::Scene* scene = engine::Scene::create();

    // The gradient starts at the top by default.
    scene->addChild(engine::LayerGradient::create(Color4B(0, 0, 200, 255), Color4B(200, 0, 0, 255)));

    engine::Sprite* sprite = engine::Sprite::createWithTexture(texture);
    sprite->setAnchorPoint({0, 0});
    sprite->setPosition(110, 5);
    // The scale follows from the texture: a content width of 2 gives 40 / 2 = 20.
    sprite->setScale(40 / sprite->getContentSize().width);
    sprite->setColor({255, 255, 0});
    scene->addChild(sprite);

    engine::Node* world = engine::Node::create();
    const float zEye = engine::Director::getInstance()->getZEye();
    // Twice the distance halves the strip about (80, 60): x 40 to 120 shows as 60 to 100, y 30 to
    // 90 as 45 to 75.
    world->getCamera()->setEye(kSceneWidth / 2, kSceneHeight / 2, 2 * zEye);
    world->getCamera()->setCenter(kSceneWidth / 2, kSceneHeight / 2, 0);
    StripNode* strip = StripNode::create();
    for (float x = 40; x <= 120; x += 20) strip->addColumn({x, 90, 0}, {x, 30, 0}, Color4B(0, 255, 0, 128));
    world->addChild(strip);
    scene->addChild(world);

    QuadNode* hud = QuadNode::create({20, 20}, Color4B(255, 255, 255, 255), Color4B(255, 255, 255, 255));
    hud->setPosition(10, 90);
    scene->addChild(hud);
    return scene;
}

}  // namespace rendertest
