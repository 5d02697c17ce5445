#include "game/draw/StripVertexArray.h"

#include <GLES2/gl2.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdlib>

#include "engine/base/Log.h"
#include "engine/render/GLProgram.h"
#include "engine/render/GLStateCache.h"
#include "engine/render/Renderer.h"
#include "engine/render/ShaderCache.h"

StripVertexArray::~StripVertexArray() {
    std::free(vertices);
    if (vertexBuffer) {
        const GLuint name = vertexBuffer;
        glDeleteBuffers(1, &name);
    }
}

bool StripVertexArray::ensureCapacity(unsigned n) {
    if (capacity >= vertexCount + n) return true;
    const unsigned grown = capacity + std::max(n, capacity);
    void* moved = std::realloc(vertices, static_cast<size_t>(grown) * sizeof(StripVertex));
    if (!moved) {
        engine::log("StripVertexArray: no memory for %u vertices; the strip keeps its %u", grown, capacity);
        return false;
    }
    vertices = static_cast<StripVertex*>(moved);
    capacity = grown;
    return true;
}

void StripVertexArray::append(const StripVertex& vertex) {
    if (vertexCount >= capacity) return;
    const unsigned index = vertexCount;
    vertices[vertexCount++] = vertex;
    isDirty = true;
    noteForCulling(index);
}

void StripVertexArray::noteForCulling(unsigned index) {
    const StripVertex& v = vertices[index];
    if (v.color.a != 255) opaque = false;
    // NaN compares unequal, so a broken column counts as having area and is drawn as before.
    if (index % 2 == 1) {
        const StripVertex& upper = vertices[index - 1];
        if (upper.x != v.x || upper.y != v.y || upper.z != v.z) hasArea = true;
    }
    // The first upper and lower vertex set their edge's depth; NaN never equals it.
    const StripVertex& edgeStart = vertices[index % 2];
    if (!std::isfinite(v.x) || !std::isfinite(v.y) || !(v.z == edgeStart.z) ||
        (index >= 2 && !(v.x > vertices[index - 2].x))) {
        edgesRunLeftToRight = false;
    }
    if (!std::isfinite(v.x) || !std::isfinite(v.y) || !std::isfinite(v.z)) {
        columnsInXOrder = false;
        return;
    }
    if (index == 0) {
        extent = {v.y, v.y, v.z, v.z};
    } else {
        extent.minY = std::min(extent.minY, v.y);
        extent.maxY = std::max(extent.maxY, v.y);
        extent.minZ = std::min(extent.minZ, v.z);
        extent.maxZ = std::max(extent.maxZ, v.z);
    }
    if (index % 2 == 0) return;
    const float minX = std::min(vertices[index - 1].x, v.x);
    const float maxX = std::max(vertices[index - 1].x, v.x);
    if (index > 1 && (minX < lastColumnMinX || maxX < lastColumnMaxX)) columnsInXOrder = false;
    lastColumnMinX = minX;
    lastColumnMaxX = maxX;
}

void StripVertexArray::clear() {
    vertexCount = 0;
    isDirty = true;
    extent = {};
    columnsInXOrder = true;
    edgesRunLeftToRight = true;
    opaque = true;
    hasArea = false;
}

void StripVertexArray::resetGL() {
    // The old name belongs to a context that is gone: deleting it here could hit another object.
    vertexBuffer = 0;
    isDirty = true;
}

void StripVertexArray::setAttributePointers() {
    constexpr auto stride = static_cast<GLsizei>(sizeof(StripVertex));
    glVertexAttribPointer(engine::kVertexAttribPosition, 3, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(offsetof(StripVertex, x)));
    glVertexAttribPointer(engine::kVertexAttribColor, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride,
                          reinterpret_cast<const void*>(offsetof(StripVertex, color)));
    glVertexAttribPointer(engine::kVertexAttribTexCoord, 2, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(offsetof(StripVertex, u)));
}

void StripVertexArray::createBuffer() {
    GLuint name = 0;
    glGenBuffers(1, &name);
    vertexBuffer = name;
    glBindBuffer(GL_ARRAY_BUFFER, vertexBuffer);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(capacity * sizeof(StripVertex)), vertices, GL_STREAM_DRAW);
    glEnableVertexAttribArray(engine::kVertexAttribPosition);
    glEnableVertexAttribArray(engine::kVertexAttribColor);
    glEnableVertexAttribArray(engine::kVertexAttribTexCoord);
    setAttributePointers();
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    isDirty = false;
}

void StripVertexArray::draw(engine::Renderer& renderer, unsigned mode, unsigned blendSrc, unsigned blendDst,
                            float lineWidth) {
    // Quads batched before this node belong under it.
    renderer.flush();
    // Opaque colours premultiplied by an alpha of 1 stay as they are, and blending them with
    // (1, 1 - alpha) gives them exactly: the strip may replace instead. The length test stays: along
    // a triangle's edges it can reject a pixel the rasteriser let in, and that must stay so.
    const bool replaces = mode == GL_TRIANGLE_STRIP && opaque && vertexCount > 0 && blendSrc == GL_ONE &&
                          blendDst == GL_ONE_MINUS_SRC_ALPHA;
    engine::GLProgram* program =
        engine::ShaderCache::getInstance()->programForKey(engine::kShaderPositionLengthTextureColor);
    if (!program || !program->isLinked()) return;
    program->use();
    program->setUniformsForBuiltins(renderer);
    if (replaces) {
        engine::GLStateCache::getInstance().blendFunc(GL_ONE, GL_ZERO);
    } else {
        engine::GLStateCache::getInstance().blendFunc(blendSrc, blendDst);
    }

    if (!vertexBuffer) createBuffer();
    if (isDirty) {
        // The whole allocation goes up, not only the slots in use: one buffer size for the node's life
        // between growths, so the driver can keep the storage.
        glBindBuffer(GL_ARRAY_BUFFER, vertexBuffer);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(capacity * sizeof(StripVertex)), vertices,
                     GL_STREAM_DRAW);
        isDirty = false;
    }
    if (vertexCount == 0) {
        glBindBuffer(GL_ARRAY_BUFFER, 0);
        return;
    }
    if (lineWidth > 0) glLineWidth(lineWidth);
    glEnableVertexAttribArray(engine::kVertexAttribPosition);
    glEnableVertexAttribArray(engine::kVertexAttribColor);
    glEnableVertexAttribArray(engine::kVertexAttribTexCoord);
    glBindBuffer(GL_ARRAY_BUFFER, vertexBuffer);
    setAttributePointers();
    StripVertexRange range{0, vertexCount};
    if (mode == GL_TRIANGLE_STRIP && !hasArea) {
        // Every triangle has two corners at one point: nothing would be rasterised, and the draw
        // call alone costs the software rasteriser a state validation.
        range.count = 0;
    } else if (mode == GL_TRIANGLE_STRIP && columnsInXOrder) {
        range = visibleStripColumns(vertices, vertexCount, extent, renderer.getModelViewProjection());
    }
    if (range.count > 0) {
        glDrawArrays(mode, static_cast<GLint>(range.first), static_cast<GLsizei>(range.count));
        renderer.addDrawCalls(1);
    }
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    engine::checkGLError("StripVertexArray::draw");
}
