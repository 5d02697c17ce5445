#pragma once

#include "game/draw/StripColumnCulling.h"
#include "game/draw/StripVertex.h"

namespace engine {
class Renderer;
}

/// The growable vertex array of a custom draw node and its GPU mirror: appends stay on the CPU,
/// and the whole allocated capacity is uploaded at most once per frame, only when it changed. The
/// GL buffer is made at the first draw after `resetGL` (drawing always has a GL context; building a
/// race may not, e.g. in the headless game and in tests). Not a node: each draw node owns one.
class StripVertexArray {
public:
    /// Slots made on initialisation.
    static constexpr unsigned kInitialCapacity = 512;

    StripVertexArray() = default;
    ~StripVertexArray();
    StripVertexArray(const StripVertexArray&) = delete;
    StripVertexArray& operator=(const StripVertexArray&) = delete;

    /// Makes room for `n` more vertices: the capacity grows by max(n, capacity), so it at least
    /// doubles. New slots are not initialised. False (with a log line) if memory ran out.
    bool ensureCapacity(unsigned n);
    /// Appends one vertex (after ensureCapacity has made room); marks the array changed.
    void append(const StripVertex& vertex);
    /// No vertices in use; the allocation stays.
    void clear();
    /// Forgets the GL buffer (its context is gone, or there has been none yet): the next draw makes
    /// a new one and uploads the whole array to it.
    void resetGL();

    /// Draws the vertices in use as `mode` with the renderer's current transform and the given
    /// blend function, through the "ShaderPositionLengthTextureColor" program; counts one draw call.
    /// `lineWidth` > 0 is set with glLineWidth first. A triangle strip of columns in x order (a
    /// track's bands) draws only the columns that can show: a long track is mostly off screen. A
    /// strip that is wholly opaque under premultiplied blending replaces what is below without
    /// blending: the same pixels, cheaper. A triangle strip without area (see getHasArea) is
    /// uploaded but not drawn.
    void draw(engine::Renderer& renderer, unsigned mode, unsigned blendSrc, unsigned blendDst, float lineWidth = 0);

    unsigned getCapacity() const { return capacity; }
    unsigned getVertexCount() const { return vertexCount; }
    const StripVertex* getVertices() const { return vertices; }
    bool getIsDirty() const { return isDirty; }
    /// True while every column (vertex pair) so far starts and ends no further left than the one
    /// before it, with finite coordinates.
    bool getColumnsInXOrder() const { return columnsInXOrder; }
    /// True while the upper vertices all lie at one depth and the lower ones at another, every
    /// position is finite and each edge's x rises strictly from column to column: a band seen
    /// straight on by the race camera, whose edges run left to right on the screen too.
    bool getEdgesRunLeftToRight() const { return edgesRunLeftToRight; }
    /// True while every vertex in use has alpha 255.
    bool getIsOpaque() const { return opaque; }
    /// True once some column's upper and lower vertex are at different points. A strip without it
    /// is made of triangles with no area: as a triangle strip it covers no pixel and is not drawn.
    bool getHasArea() const { return hasArea; }
    const StripExtent& getExtent() const { return extent; }
    unsigned getVertexBuffer() const { return vertexBuffer; }

private:
    /// Makes the buffer and points attributes 0 to 2 at it (position, colour, texture coordinate).
    void createBuffer();
    static void setAttributePointers();
    /// Keeps the extent and the x order of the columns up to date for the vertex just appended.
    void noteForCulling(unsigned index);

    unsigned vertexBuffer = 0;
    unsigned capacity = 0;
    unsigned vertexCount = 0;
    StripVertex* vertices = nullptr;
    bool isDirty = false;
    StripExtent extent;
    bool columnsInXOrder = true;
    bool edgesRunLeftToRight = true;
    bool opaque = true;
    bool hasArea = false;
    float lastColumnMinX = 0, lastColumnMaxX = 0;
};
