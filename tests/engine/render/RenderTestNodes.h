#pragma once

#include <GLES2/gl2.h>

#include <vector>

#include "engine/base/RefPtr.h"
#include "engine/render/GLProgram.h"
#include "engine/render/GLStateCache.h"
#include "engine/render/Renderer.h"
#include "engine/render/ShaderCache.h"
#include "engine/scene/Node.h"

namespace rendertest {

/// A rectangle of its content size with one colour per corner, optionally textured over the whole
/// texture: the smallest node that draws through Renderer::drawQuads.
class QuadNode : public engine::Node {
public:
    static QuadNode* create(engine::Size size, engine::Color4B bottom, engine::Color4B top,
                            engine::Texture2D* texture = nullptr) {
        auto* node = engine::createAutoreleased<QuadNode>();
        node->setContentSize(size);
        node->bottom_ = bottom;
        node->top_ = top;
        node->texture_ = texture;
        return node;
    }

    void draw(engine::Renderer& renderer) override {
        const engine::Size s = getContentSize();
        engine::Quad q;
        q.bl = {0, 0, 0, bottom_, 0, 1};
        q.br = {s.width, 0, 0, bottom_, 1, 1};
        q.tl = {0, s.height, 0, top_, 0, 0};
        q.tr = {s.width, s.height, 0, top_, 1, 0};
        renderer.drawQuads(&q, 1, texture_.get(), blend_);
    }

    void setBlendFunc(engine::BlendFunc blend) { blend_ = blend; }

private:
    engine::Color4B bottom_;
    engine::Color4B top_;
    engine::RefPtr<engine::Texture2D> texture_;
    engine::BlendFunc blend_ = engine::BlendFunc::premultipliedAlpha();
};

/// A triangle strip drawn with raw GL from its own vertex buffer through the
/// "ShaderPositionLengthTextureColor" program, the way the game's track nodes draw.
class StripNode : public engine::Node {
public:
    static StripNode* create() { return engine::createAutoreleased<StripNode>(); }
    ~StripNode() override {
        if (buffer_) glDeleteBuffers(1, &buffer_);
    }

    /// Appends a top and a bottom point of one column, straight (not premultiplied) colours.
    void addColumn(engine::Vec3 top, engine::Vec3 bottom, engine::Color4B color) {
        vertices_.push_back({top.x, top.y, top.z, color, 0, 1});
        vertices_.push_back({bottom.x, bottom.y, bottom.z, color, 1, 0});
        dirty_ = true;
    }
    /// Forgets the GL buffer of a context that is gone.
    void dropBuffer() {
        buffer_ = 0;
        dirty_ = true;
    }

    void draw(engine::Renderer& renderer) override {
        if (vertices_.empty()) return;
        renderer.flush();
        engine::GLProgram* program =
            engine::ShaderCache::getInstance()->programForKey(engine::kShaderPositionLengthTextureColor);
        if (!program) return;
        program->use();
        program->setUniformsForBuiltins(renderer);
        engine::GLStateCache::getInstance().blendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        if (!buffer_) glGenBuffers(1, &buffer_);
        glBindBuffer(GL_ARRAY_BUFFER, buffer_);
        if (dirty_) {
            glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices_.size() * sizeof(engine::Vertex)),
                         vertices_.data(), GL_STREAM_DRAW);
            dirty_ = false;
        }
        glEnableVertexAttribArray(engine::kVertexAttribPosition);
        glEnableVertexAttribArray(engine::kVertexAttribColor);
        glEnableVertexAttribArray(engine::kVertexAttribTexCoord);
        glVertexAttribPointer(engine::kVertexAttribPosition, 3, GL_FLOAT, GL_FALSE, 24, reinterpret_cast<void*>(0));
        glVertexAttribPointer(engine::kVertexAttribColor, 4, GL_UNSIGNED_BYTE, GL_TRUE, 24,
                              reinterpret_cast<void*>(12));
        glVertexAttribPointer(engine::kVertexAttribTexCoord, 2, GL_FLOAT, GL_FALSE, 24, reinterpret_cast<void*>(16));
        glDrawArrays(GL_TRIANGLE_STRIP, 0, static_cast<GLsizei>(vertices_.size()));
        glBindBuffer(GL_ARRAY_BUFFER, 0);
        renderer.addDrawCalls(1);
    }

private:
    std::vector<engine::Vertex> vertices_;
    GLuint buffer_ = 0;
    bool dirty_ = true;
};

}  // namespace rendertest
