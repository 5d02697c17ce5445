#pragma once

#include "engine/render/Mat4.h"
#include "game/draw/StripVertex.h"

/// How far up the screen the track's front bands hide everything drawn before them. The bands are
/// opaque strips that reach far below the ground and each overlaps the next a little; where the
/// race camera sees them span the whole width of the screen, every pixel below some height is
/// replaced by one of them later in the frame, so the mountains need not be drawn there.
class TrackCoverLine {
public:
    /// One band: its vertices (an upper and a lower one per column, left to right), whether its
    /// edges run left to right at one depth each (StripVertexArray::getEdgesRunLeftToRight, kept as
    /// the vertices are appended) and the matrix that takes them to clip space, as the renderer
    /// draws them.
    struct Band {
        const StripVertex* vertices;
        unsigned vertexCount;
        bool edgesRunLeftToRight;
        engine::Mat4 modelViewProjection;
    };

    /// The window height in pixels (from the bottom) below which the centre of every pixel lies at
    /// least a pixel inside one of `bands` (given from the ground down, each overlapping the next):
    /// checked at every pixel column of a `width` x `height` pixel window. Minus infinity where
    /// that cannot be shown: a band that does not span the window, folds over itself, leaves a gap
    /// to the next, or stops above the window's bottom, or a point behind the eye.
    static float coveredBelow(const Band* bands, int bandCount, int width, int height);
};
