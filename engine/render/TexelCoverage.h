#pragma once

#include <vector>

#include "engine/render/Renderer.h"
#include "engine/render/ShelfPacker.h"

namespace engine {

class Texture2D;

/// Which parts of a rectangle of an image are wholly transparent, wholly opaque or neither, as
/// bilinear sampling sees them: a region counts as transparent (or opaque) only when every texel a
/// sample inside it can reach, its neighbours across the region's edges included, is. A quad of
/// the image then needs no drawing where it is transparent (with premultiplied blending it leaves
/// the pixels as they are) and no blending where it is opaque (it replaces them), so `split` cuts
/// it into the parts that still need drawing.
class TexelCoverage {
public:
    /// Columns of texels per column of regions: narrow enough to follow a ridge line, wide enough
    /// for opaque parts to cover whole tiles of a tiled rasteriser.
    static constexpr int kColumnWidth = 64;

    /// One rectangle of the image: fractions of its width from the left and of its height from the top.
    struct Region {
        float left, right, top, bottom;
        bool opaque;
    };

    TexelCoverage() = default;
    /// The coverage of `rect` (texels) of `texture`; empty (`isKnown` false) if the texture has no
    /// usable pixels or the rectangle is not inside it.
    TexelCoverage(const Texture2D& texture, const PixelRect& rect);

    bool isKnown() const { return known_; }
    /// The regions that are not transparent, top to bottom.
    const std::vector<Region>& getRegions() const { return regions_; }
    const PixelRect& getRect() const { return rect_; }

    /// Appends the parts of `quad` (which shows this rectangle of the image, the image upright or
    /// turned a quarter, mirrored or not) that still need drawing: the opaque ones to `opaque`, the
    /// rest to `blended`. False, appending nothing, when the quad is not an upright rectangle
    /// (where the parts' T-junctions could leave cracks) or its texture coordinates do not map the
    /// rectangle onto it that way.
    bool split(const Quad& quad, std::vector<Quad>& opaque, std::vector<Quad>& blended) const;

private:
    PixelRect rect_;
    std::vector<Region> regions_;
    bool known_ = false;
};

}  // namespace engine
