/*
 * Shared ground for the sprite tests: a renderer that records instead of drawing, and a fixture
 * that swaps in the test images. A test runs visit() on a node with a fresh recorder, then reads
 * what was collected. The fixture works on process-wide caches and search paths, so it must put
 * them back afterwards.
 */
#pragma once

#include <string>
#include <vector>

#include "EngineTest.h"
#include "engine/base/FileUtils.h"
#include "engine/render/Renderer.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Node.h"
#include "engine/scene/SpriteFrameCache.h"

/// Remembers what a scene-graph walk hands the renderer: the nodes it brackets and every drawQuads
/// call with its quads.
class RecordingRenderer : public engine::Renderer {
public:
    // Quads are copied and outlive the visit; the texture is a bare pointer, which the test must
    // keep alive.
    struct DrawCall {
        std::vector<engine::Quad> quads;
        const engine::Texture2D* texture;
        engine::BlendFunc blend;
    };

    void beginNode(const engine::Node& node) override { begun.push_back(&node); }
    void endNode(const engine::Node&) override { ++ended; }
    void drawQuads(const engine::Quad* quads, size_t count, const engine::Texture2D* texture,
                   engine::BlendFunc blend) override {
        // Recorded even for a count of zero, so an empty list means no call was made.
        calls.push_back(DrawCall{std::vector<engine::Quad>(quads, quads + count), texture, blend});
    }

    std::vector<const engine::Node*> begun;
    int ended = 0;
    std::vector<DrawCall> calls;
};

/// Resources come from the sprite fixtures; the texture and frame caches start and end empty.
class SpriteFixtureTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        // Must be read before the next line replaces the list.
        savedSearchPaths_ = engine::FileUtils::getInstance()->getSearchPaths();
        engine::FileUtils::getInstance()->setSearchPaths({fixtures()});
        clearCaches();
    }
    void TearDown() override {
        EngineTest::TearDown();
        clearCaches();
        engine::FileUtils::getInstance()->setSearchPaths(savedSearchPaths_);
    }

    static std::string fixtures() { return std::string(WINTROVALE_FIXTURES) + "/engine/sprites/"; }
    // Also called in the middle of a test, after a change of content scale.
    static void clearCaches() {
        engine::SpriteFrameCache::getInstance()->removeSpriteFrames();
        engine::TextureCache::getInstance()->removeAllTextures();
    }

private:
    std::vector<std::string> savedSearchPaths_;
};
