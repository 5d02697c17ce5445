// One offscreen frame of what a race puts on screen at most: 750 sprites in one batch node and six
// triangle strips of 1000 vertices seen through a perspective camera, at 1280 x 720.
//   build/bench/render_bench --benchmark_min_time=2
// Each frame ends with glFinish, so the time is what the frame costs, not how fast GL queues it.
#include <GLES2/gl2.h>
#include <benchmark/benchmark.h>

#include <cstdint>
#include <random>
#include <vector>

#include "RenderTestNodes.h"
#include "engine/render/GLRenderer.h"
#include "engine/render/OffscreenSurface.h"
#include "engine/render/Texture2D.h"
#include "engine/runtime/Director.h"
#include "engine/runtime/GLView.h"
#include "engine/scene/Camera.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/SpriteBatchNode.h"

namespace {

constexpr int kWidth = 1280;
constexpr int kHeight = 720;

engine::Texture2D* makeTexture() {
    // A soft disc, so blending has real work to do.
    const int size = 64;
    std::vector<uint8_t> pixels(static_cast<size_t>(size * size * 4));
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            const float dx = (x - size / 2 + 0.5f) / (size / 2);
            const float dy = (y - size / 2 + 0.5f) / (size / 2);
            const float a = std::max(0.0f, 1 - (dx * dx + dy * dy));
            uint8_t* p = &pixels[static_cast<size_t>((y * size + x) * 4)];
            p[0] = static_cast<uint8_t>(255 * a);
            p[1] = static_cast<uint8_t>(220 * a);
            p[2] = static_cast<uint8_t>(180 * a);
            p[3] = static_cast<uint8_t>(255 * a);
        }
    }
    return engine::Texture2D::createWithPixels(std::move(pixels), size, size);
}

engine::Scene* makeScene(engine::Texture2D* texture) {
    std::mt19937 random(7);
    std::uniform_real_distribution<float> x(0, kWidth);
    std::uniform_real_distribution<float> y(0, kHeight);
    std::uniform_real_distribution<float> turn(0, 360);
    engine::Scene* scene = engine::Scene::create();

    engine::Node* world = engine::Node::create();
    world->getCamera()->setEye(kWidth / 2.0f, kHeight / 2.0f, 2000);
    world->getCamera()->setCenter(kWidth / 2.0f, kHeight / 2.0f, -500);
    for (int s = 0; s < 6; ++s) {
        auto* strip = rendertest::StripNode::create();
        const float base = -600 + 250.0f * s;
        for (int i = 0; i < 500; ++i) {
            const float px = -1200 + i * 7.4f;
            const float top = base + 80 * std::sin(i * 0.05f + s);
            strip->addColumn({px, top, -100.0f * s}, {px, top - 200, -100.0f * s},
                             engine::Color4B(static_cast<uint8_t>(40 * s), 200, 255, 230));
        }
        world->addChild(strip);
    }
    scene->addChild(world);

    engine::SpriteBatchNode* batch = engine::SpriteBatchNode::createWithTexture(texture, 750);
    for (int i = 0; i < 750; ++i) {
        engine::Sprite* sprite = engine::Sprite::createWithTexture(texture);
        sprite->setPosition(x(random), y(random));
        sprite->setRotation(turn(random));
        sprite->setFlipX(i % 2 == 0);
        batch->addChild(sprite);
    }
    scene->addChild(batch);
    return scene;
}

void BM_OffscreenFrame(benchmark::State& state) {
    auto surface = engine::OffscreenSurface::create(kWidth, kHeight);
    if (!surface) {
        state.SkipWithError("no offscreen GL context");
        return;
    }
    engine::Director* director = engine::Director::getInstance();
    director->reset();
    director->setProjectionPlanes(100, 17050);
    engine::GLView view({kWidth, kHeight});
    director->setOpenGLView(&view);
    engine::GLRenderer renderer;
    renderer.initGL();
    renderer.attachToDirector();
    director->runWithScene(makeScene(makeTexture()));
    director->drawScene(1.0f / 60);  // enter the scene and upload the texture outside the timing
    glFinish();

    unsigned drawCalls = 0;
    for (auto _ : state) {
        director->drawScene(1.0f / 60);
        glFinish();
        drawCalls = renderer.getLastFrameDrawCalls();
    }
    state.counters["drawCallsPerFrame"] = drawCalls;
    state.counters["framesPerSecond"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    director->reset();
    renderer.releaseGL();
}
// Real time: llvmpipe draws on its own threads, so the calling thread's CPU time says little.
BENCHMARK(BM_OffscreenFrame)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
