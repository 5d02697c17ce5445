#pragma once

#include "engine/render/Mat4.h"
#include "game/draw/StripVertex.h"

/// How far a strip's vertices reach in y and z: enough to bound, for any column, where its vertices
/// can land on screen without looking at them.
struct StripExtent {
    float minY = 0, maxY = 0, minZ = 0, maxZ = 0;
};

struct StripVertexRange {
    unsigned first = 0;
    unsigned count = 0;
};

/// The part of a triangle strip of columns (vertex pairs whose x never decreases from one column to
/// the next, as along a track) that can show through `mvp`. Columns wholly beyond the left or right
/// clip plane at either end are left out, keeping one column past each visible end so that the
/// triangles reaching into view stay whole; what is left out lies outside the clip volume (each
/// triangle's corners are on the far side of one plane), so the picture does not change. The
/// whole strip when the view does not keep x in order (a camera turned round or on its side).
StripVertexRange visibleStripColumns(const StripVertex* vertices, unsigned vertexCount, const StripExtent& extent,
                                     const engine::Mat4& mvp);
