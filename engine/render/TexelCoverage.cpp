#include "engine/render/TexelCoverage.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "engine/render/Texture2D.h"

namespace engine {
namespace {

enum Kind : uint8_t { kTransparent, kOpaque, kBlended };

/// a + (b - a) t, exactly a at 0 and exactly b at 1, so a region reaching a quad's edge keeps it.
float lerp(float a, float b, float t) { return t == 1 ? b : a + (b - a) * t; }

Color4B lerpColor(Color4B a, Color4B b, float t) {
    auto channel = [t](uint8_t x, uint8_t y) {
        return x == y ? x : static_cast<uint8_t>(std::lround(static_cast<float>(x) + (y - x) * t));
    };
    return {channel(a.r, b.r), channel(a.g, b.g), channel(a.b, b.b), channel(a.a, b.a)};
}

Vertex lerpVertex(const Vertex& a, const Vertex& b, float t) {
    Vertex v;
    v.x = lerp(a.x, b.x, t);
    v.y = lerp(a.y, b.y, t);
    v.z = lerp(a.z, b.z, t);
    v.color = lerpColor(a.color, b.color, t);
    v.u = lerp(a.u, b.u, t);
    v.v = lerp(a.v, b.v, t);
    return v;
}

/// The point of `quad` at (s, t): s from its left edge (bl to br), t from its bottom (bl to tl).
Vertex at(const Quad& quad, float s, float t) {
    return lerpVertex(lerpVertex(quad.bl, quad.br, s), lerpVertex(quad.tl, quad.tr, s), t);
}

}  // namespace

TexelCoverage::TexelCoverage(const Texture2D& texture, const PixelRect& rect) : rect_(rect) {
    const int width = texture.getPixelsWide();
    const int height = texture.getPixelsHigh();
    const std::vector<uint8_t>& pixels = texture.getPixels();
    if (width <= 0 || height <= 0 || pixels.size() != static_cast<size_t>(width) * static_cast<size_t>(height) * 4 ||
        rect.width <= 0 || rect.height <= 0 || rect.x < 0 || rect.y < 0 || rect.x + rect.width > width ||
        rect.y + rect.height > height) {
        return;
    }
    auto alpha = [&](int x, int y) {
        x = std::clamp(x, 0, width - 1);  // the texture clamps to its edge
        y = std::clamp(y, 0, height - 1);
        const uint8_t* p = &pixels[(static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)) * 4];
        // Premultiplied: a texel is transparent only when nothing of it is left.
        return p[3] == 0 && (p[0] | p[1] | p[2]) != 0 ? uint8_t{1} : p[3];
    };
    const int columns = (rect.width + kColumnWidth - 1) / kColumnWidth;
    // kind[r * columns + c]: the unit row r of column c. Bilinear sampling inside it reaches one
    // texel beyond it on every side.
    std::vector<Kind> kinds(static_cast<size_t>(rect.height) * static_cast<size_t>(columns));
    std::vector<uint8_t> rowMin(static_cast<size_t>(rect.height) + 2);
    std::vector<uint8_t> rowMax(static_cast<size_t>(rect.height) + 2);
    for (int c = 0; c < columns; ++c) {
        const int first = rect.x + c * kColumnWidth - 1;
        const int last = rect.x + std::min(rect.width, (c + 1) * kColumnWidth);
        for (int r = -1; r <= rect.height; ++r) {
            uint8_t low = 255, high = 0;
            for (int x = first; x <= last; ++x) {
                const uint8_t a = alpha(x, rect.y + r);
                low = std::min(low, a);
                high = std::max(high, a);
            }
            rowMin[static_cast<size_t>(r + 1)] = low;
            rowMax[static_cast<size_t>(r + 1)] = high;
        }
        for (int r = 0; r < rect.height; ++r) {
            const size_t i = static_cast<size_t>(r);
            const uint8_t low = std::min({rowMin[i], rowMin[i + 1], rowMin[i + 2]});
            const uint8_t high = std::max({rowMax[i], rowMax[i + 1], rowMax[i + 2]});
            kinds[i * static_cast<size_t>(columns) + static_cast<size_t>(c)] = high == 0    ? kTransparent
                                                                               : low == 255 ? kOpaque
                                                                                            : kBlended;
        }
    }

    // Runs of columns of one kind along each row, grown downwards while the rows below repeat them.
    struct Open {
        int first, last, top;
        Kind kind;
        bool extended;
    };
    std::vector<Open> open;
    auto close = [&](const Open& o, int bottom) {
        if (o.kind == kTransparent) return;
        regions_.push_back(
            {static_cast<float>(o.first * kColumnWidth) / static_cast<float>(rect.width),
             static_cast<float>(std::min(rect.width, (o.last + 1) * kColumnWidth)) / static_cast<float>(rect.width),
             static_cast<float>(o.top) / static_cast<float>(rect.height),
             static_cast<float>(bottom) / static_cast<float>(rect.height), o.kind == kOpaque});
    };
    for (int r = 0; r <= rect.height; ++r) {
        for (Open& o : open) o.extended = false;
        std::vector<Open> next;
        for (int c = 0; r < rect.height && c < columns;) {
            const Kind kind = kinds[static_cast<size_t>(r) * static_cast<size_t>(columns) + static_cast<size_t>(c)];
            int last = c;
            while (last + 1 < columns &&
                   kinds[static_cast<size_t>(r) * static_cast<size_t>(columns) + static_cast<size_t>(last + 1)] ==
                       kind) {
                ++last;
            }
            auto same = std::find_if(open.begin(), open.end(),
                                     [&](const Open& o) { return o.first == c && o.last == last && o.kind == kind; });
            if (same != open.end()) {
                same->extended = true;
                next.push_back(*same);
            } else {
                next.push_back({c, last, r, kind, true});
            }
            c = last + 1;
        }
        for (const Open& o : open) {
            if (!o.extended) close(o, r);
        }
        open = std::move(next);
    }
    std::sort(regions_.begin(), regions_.end(),
              [](const Region& a, const Region& b) { return a.top != b.top ? a.top < b.top : a.left < b.left; });
    known_ = true;
}

bool TexelCoverage::split(const Quad& quad, std::vector<Quad>& opaque, std::vector<Quad>& blended) const {
    if (!known_) return false;
    // Which way the image lies on the quad: its width along the bottom edge (upright) or along the
    // left edge (turned), either way round.
    const float du = quad.br.u - quad.bl.u, dv = quad.br.v - quad.bl.v;
    const float eu = quad.tl.u - quad.bl.u, ev = quad.tl.v - quad.bl.v;
    const bool upright = du != 0 && dv == 0 && eu == 0 && ev != 0;
    const bool turned = du == 0 && dv != 0 && eu != 0 && ev == 0;
    if (!upright && !turned) return false;
    // Regions meet without gaps where the quad is upright: no T-junction of theirs then lies on a
    // slanted edge.
    if (quad.bl.x != quad.tl.x || quad.br.x != quad.tr.x || quad.bl.y != quad.br.y || quad.tl.y != quad.tr.y) {
        return false;
    }
    for (const Region& region : regions_) {
        // Image fractions (x from the left, y from the top) to quad fractions (s along the bottom
        // edge, t up the left edge), the image mirrored or turned as its texture coordinates say.
        float s0, s1, t0, t1;
        if (upright) {
            s0 = du > 0 ? region.left : 1 - region.right;
            s1 = du > 0 ? region.right : 1 - region.left;
            t0 = ev < 0 ? 1 - region.bottom : region.top;
            t1 = ev < 0 ? 1 - region.top : region.bottom;
        } else {
            s0 = dv > 0 ? region.top : 1 - region.bottom;
            s1 = dv > 0 ? region.bottom : 1 - region.top;
            t0 = eu > 0 ? region.left : 1 - region.right;
            t1 = eu > 0 ? region.right : 1 - region.left;
        }
        const Quad part{at(quad, s0, t0), at(quad, s1, t0), at(quad, s0, t1), at(quad, s1, t1)};
        (region.opaque ? opaque : blended).push_back(part);
    }
    return true;
}

}  // namespace engine
