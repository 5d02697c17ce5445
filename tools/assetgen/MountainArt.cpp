#include "MountainArt.h"

#include <cmath>
#include <vector>

#include "Paint.h"

namespace assetgen {

namespace {

const Rgba kSnow = hex(0xf8fbff);

// The race draws no sky of its own: the back layer carries it, from the zenith at the frame's top
// to a paler horizon behind the ridge, so nothing of the window's clear colour shows above it.
struct Sky {
    Rgba zenith, horizon;
};
const Sky kSkies[3] = {{hex(0x6f9fd8), hex(0xdcecfa)}, {hex(0x7b9cc2), hex(0xe2eaf0)}, {hex(0x86a9cf), hex(0xf4e6d2)}};

// A ridge line built only from cosines of whole half-periods across the width: every term has zero
// slope at both edges, so the layer meets its mirror image without a step or a kink.
class Ridge {
public:
    Ridge(uint32_t seed, int terms, double roughness, double sharpness) : sharpness_(sharpness) {
        Rng rng(seed);
        for (int k = 1; k <= terms; ++k) {
            amplitude_.push_back(rng.range(0.3, 1.0) / std::pow(k, roughness));
            phaseSign_.push_back(rng.next() < 0.5 ? -1.0 : 1.0);
        }
        // Scale so the curve spans -1..1 over the layer.
        double peak = 1e-9;
        for (int i = 0; i <= 512; ++i) peak = std::fmax(peak, std::fabs(raw(i / 512.0)));
        norm_ = peak;
    }

    /// In -1..1 for u in 0..1 (u is the position across the layer).
    double at(double u) const {
        // Near each side the ridge eases into its edge height, so no steep spike sits right at
        // the seam with the mirror image.
        const double edge = raw(u < 0.5 ? 0.0 : 1.0) / norm_;
        const double d = std::fmin(u, 1 - u) / 0.05;
        const double ease = d >= 1 ? 1 : d * d * (3 - 2 * d);
        double v = edge + (raw(u) / norm_ - edge) * ease;
        // Sharpening folds the curve into peaks; |v| keeps the edges flat because v' is 0 there.
        if (sharpness_ > 0) v = (1 - sharpness_) * v + sharpness_ * (1 - 2 * std::fabs(v));
        return v;
    }

private:
    double raw(double u) const {
        double v = 0;
        for (size_t k = 0; k < amplitude_.size(); ++k)
            v += phaseSign_[k] * amplitude_[k] * std::cos((k + 1) * M_PI * u);
        return v;
    }

    std::vector<double> amplitude_;
    std::vector<double> phaseSign_;
    double norm_ = 1;
    double sharpness_;
};

struct LayerLook {
    uint32_t seed;
    double base, amplitude;  ///< ridge height = base + amplitude * ridge, in 0..1 of the height
    int terms;
    double roughness, sharpness;
    Rgba top, bottom;    ///< body gradient
    double snowDepth;    ///< snow cap thickness as a fraction of the height (0: none)
    double treeDensity;  ///< trees per 100 points (0: none)
    Rgba tree;
    bool deciduous;
    bool river;
};

LayerLook look(int area, int layer) {
    // Back layers are hazy and pale, front layers dark and saturated: aerial perspective.
    switch (area * 3 + layer) {
        case 3 + 2: return {11, 0.6, 0.34, 30, 0.75, 0.8, hex(0xc6d3e6), hex(0xe3ebf5), 0.10, 0, {}, false, false};
        case 3 + 1:
            return {12, 0.45, 0.26, 30, 0.8, 0.7, hex(0x8ea6c4), hex(0xbfd0e4), 0.08, 0.6, hex(0x5f7b97), false, false};
        case 3 + 0:
            return {13, 0.28, 0.12, 22, 1.2, 0.3, hex(0x5b7390), hex(0x9fb4cc), 0.06, 2.2, hex(0x2f4f5e), false, false};
        case 6 + 2:
            return {21,   0.55, 0.25,          10,    1.3,  0.25, hex(0xa9bdd4), hex(0xd6e2ef),
                    0.05, 0.8,  hex(0x93a9c2), false, false};
        case 6 + 1:
            return {22, 0.42, 0.18, 12, 1.3, 0.15, hex(0x5f8a83), hex(0x9dbdb5), 0.0, 3.0, hex(0x2e5a4e), false, false};
        case 6 + 0:
            return {23, 0.26, 0.12, 16, 1.4, 0.0, hex(0x244636), hex(0x5b8067), 0.0, 5.5, hex(0x17362a), false, false};
        case 9 + 2: return {31, 0.5, 0.14, 8, 0.9, 0.0, hex(0xc4b7a8), hex(0xe6ddd2), 0.0, 0, {}, false, false};
        case 9 + 1:
            return {32, 0.38, 0.13, 10, 1.2, 0.0, hex(0x8a9a7a), hex(0xc3cdb4), 0.03, 2.0, hex(0x5b5145), true, false};
        default:
            return {33, 0.24, 0.07, 12, 1.4, 0.0, hex(0x4f6b45), hex(0x8aa477), 0.02, 2.5, hex(0x3b3024), true, true};
    }
}

void conifer(cairo_t* cr, double x, double y, double h, const Rgba& colour) {
    const double w = h * 0.42;
    for (int tier = 0; tier < 3; ++tier) {
        const double ty = y + h * 0.18 + tier * h * 0.24;
        const double tw = w * (1 - tier * 0.25);
        cairo_move_to(cr, x - tw / 2, ty);
        cairo_line_to(cr, x, ty + h * 0.42);
        cairo_line_to(cr, x + tw / 2, ty);
        cairo_close_path(cr);
    }
    cairo_rectangle(cr, x - h * 0.03, y, h * 0.06, h * 0.22);
    setColour(cr, colour);
    cairo_fill(cr);
    // Snow on the upper side of each tier.
    for (int tier = 0; tier < 3; ++tier) {
        const double ty = y + h * 0.18 + tier * h * 0.24;
        const double tw = w * (1 - tier * 0.25);
        cairo_move_to(cr, x - tw * 0.32, ty + h * 0.12);
        cairo_line_to(cr, x, ty + h * 0.42);
        cairo_line_to(cr, x + tw * 0.1, ty + h * 0.3);
        cairo_close_path(cr);
    }
    setColour(cr, withAlpha(kSnow, 0.85));
    cairo_fill(cr);
}

void bareTree(cairo_t* cr, double x, double y, double h, const Rgba& colour) {
    cairo_move_to(cr, x, y);
    cairo_line_to(cr, x, y + h);
    for (int i = 0; i < 4; ++i) {
        const double by = y + h * (0.4 + i * 0.15);
        const double side = (i % 2) ? 1 : -1;
        cairo_move_to(cr, x, by);
        cairo_line_to(cr, x + side * h * (0.3 - i * 0.05), by + h * 0.2);
    }
    strokePath(cr, colour, std::fmax(h * 0.05, 0.8));
    circle(cr, x, y + h * 0.8, h * 0.28);
    setColour(cr, withAlpha(colour, 0.25));
    cairo_fill(cr);
}

}  // namespace

void drawMountainLayer(cairo_t* cr, int area, int layer, double width, double height) {
    const LayerLook l = look(area, layer);
    const Ridge ridge(l.seed, l.terms, l.roughness, l.sharpness);
    const Ridge snowLine(l.seed + 100, 10, 1.0, 0.0);
    const int steps = static_cast<int>(width);
    auto ridgeY = [&](double x) { return height * (l.base + l.amplitude * ridge.at(x / width)); };

    if (layer == 2) {
        const Sky& sky = kSkies[(area - 1) % 3];
        cairo_rectangle(cr, 0, 0, width, height);
        setLinear(cr, 0, height * (l.base - l.amplitude), 0, height, {{0, sky.horizon}, {1, sky.zenith}});
        cairo_fill(cr);
    }

    cairo_move_to(cr, 0, 0);
    for (int i = 0; i <= steps; ++i) cairo_line_to(cr, width * i / steps, ridgeY(width * i / steps));
    cairo_line_to(cr, width, 0);
    cairo_close_path(cr);
    setLinear(cr, 0, height * (l.base + l.amplitude), 0, 0, {{0, l.top}, {1, l.bottom}});
    cairo_fill(cr);

    // A paler band along the ridge gives the layer depth without breaking its flat edges.
    cairo_move_to(cr, 0, ridgeY(0));
    for (int i = 0; i <= steps; ++i) cairo_line_to(cr, width * i / steps, ridgeY(width * i / steps));
    for (int i = steps; i >= 0; --i) cairo_line_to(cr, width * i / steps, ridgeY(width * i / steps) - height * 0.05);
    cairo_close_path(cr);
    setColour(cr, withAlpha(mix(l.top, hex(0xffffff), 0.4), 0.5));
    cairo_fill(cr);

    if (l.snowDepth > 0) {
        cairo_move_to(cr, 0, ridgeY(0));
        for (int i = 0; i <= steps; ++i) cairo_line_to(cr, width * i / steps, ridgeY(width * i / steps));
        for (int i = steps; i >= 0; --i) {
            const double x = width * i / steps;
            const double depth = height * l.snowDepth * (0.7 + 0.5 * snowLine.at(x / width));
            // Snow thins out towards the valleys and stays only on the high ground.
            const double top = ridgeY(x);
            const double rise = (top / height - l.base) / l.amplitude;  // -1 .. 1
            const double t = std::fmin(std::fmax((rise + 0.4) / 1.0, 0.0), 1.0);
            cairo_line_to(cr, x, top - depth * t * t * (3 - 2 * t));
        }
        cairo_close_path(cr);
        setLinear(cr, 0, height, 0, 0, {{0, kSnow}, {1, mix(kSnow, l.top, 0.35)}});
        cairo_fill(cr);
    }

    if (l.treeDensity > 0) {
        Rng rng(l.seed + 7);
        const int count = static_cast<int>(width / 100 * l.treeDensity);
        const double treeHeight = height * (layer == 0 ? 0.11 : 0.06);
        for (int i = 0; i < count; ++i) {
            // Keep trees clear of the side edges, where a mirrored half tree would show.
            const double x = treeHeight + rng.next() * (width - 2 * treeHeight);
            const double h = treeHeight * rng.range(0.6, 1.2);
            const double y = ridgeY(x) - h * rng.range(0.05, 0.9);
            if (l.deciduous && rng.next() < 0.5)
                bareTree(cr, x, y, h, l.tree);
            else
                conifer(cr, x, y, h, l.tree);
        }
    }

    if (l.river) {
        // A frozen river along the bottom with light streaks on the ice.
        const double top = height * 0.1;
        cairo_rectangle(cr, 0, 0, width, top);
        setLinear(cr, 0, top, 0, 0, {{0, hex(0x9fcbe6)}, {1, hex(0x5d93bd)}});
        cairo_fill(cr);
        cairo_rectangle(cr, 0, top - 2, width, 3);
        setColour(cr, kSnow);
        cairo_fill(cr);
        Rng rng(l.seed + 9);
        for (int i = 0; i < 40; ++i) {
            const double len = rng.range(20, 70);
            const double x = rng.range(8, width - 8 - len);
            const double y = rng.range(3, top - 5);
            cairo_move_to(cr, x, y);
            cairo_line_to(cr, x + len, y);
            strokePath(cr, withAlpha(hex(0xe8f6ff), 0.5), 1.2);
        }
    }
}

SheetSpec mountainSheet(int area) {
    SheetSpec sheet{"mountain" + std::to_string(area), {}};
    const char* names[3] = {"front.png", "middle.png", "back.png"};
    for (int layer = 0; layer < 3; ++layer) {
        sheet.frames.push_back({names[layer], kMountainWidth, kMountainHeight, [area, layer](cairo_t* cr) {
                                    drawMountainLayer(cr, area, layer, kMountainWidth, kMountainHeight);
                                }});
    }
    return sheet;
}

}  // namespace assetgen
