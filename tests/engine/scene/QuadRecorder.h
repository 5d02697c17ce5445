#pragma once

#include <vector>

#include "engine/base/Color.h"
#include "engine/render/Renderer.h"

/// A renderer that keeps what nodes hand it, so tests can look at the quads a draw() emits.
class QuadRecorder : public engine::Renderer {
public:
    struct Call {
        std::vector<engine::Quad> quads;
        const engine::Texture2D* texture = nullptr;
        engine::BlendFunc blend;
    };

    void beginNode(const engine::Node&) override {}
    void endNode(const engine::Node&) override {}
    void drawQuads(const engine::Quad* quads, size_t count, const engine::Texture2D* texture,
                   engine::BlendFunc blend) override {
        calls.push_back({std::vector<engine::Quad>(quads, quads + count), texture, blend});
    }

    /// Every quad of every call, in order.
    std::vector<engine::Quad> allQuads() const {
        std::vector<engine::Quad> quads;
        for (const Call& call : calls) quads.insert(quads.end(), call.quads.begin(), call.quads.end());
        return quads;
    }

    std::vector<Call> calls;
};
