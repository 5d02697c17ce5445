#pragma once

#include <cairo.h>

#include <cstdint>
#include <initializer_list>
#include <string>
#include <utility>

namespace assetgen {

/// A colour with components in 0..1.
struct Rgba {
    double r = 0, g = 0, b = 0, a = 1;
};

/// 0xRRGGBB with an optional alpha.
Rgba hex(uint32_t rgb, double alpha = 1.0);
Rgba mix(const Rgba& from, const Rgba& to, double t);
Rgba withAlpha(const Rgba& colour, double alpha);

void setColour(cairo_t* cr, const Rgba& colour);
/// Sets a linear gradient from p0 to p1 as the source; stops are (offset, colour).
void setLinear(cairo_t* cr, double x0, double y0, double x1, double y1,
               std::initializer_list<std::pair<double, Rgba>> stops);
/// Sets a radial gradient around (cx, cy) from radius 0 to `radius` as the source.
void setRadial(cairo_t* cr, double cx, double cy, double radius, std::initializer_list<std::pair<double, Rgba>> stops);

void roundedRect(cairo_t* cr, double x, double y, double w, double h, double radius);
void circle(cairo_t* cr, double cx, double cy, double radius);
void ellipse(cairo_t* cr, double cx, double cy, double rx, double ry);
/// Fills the current path with `fill`, then strokes it with `line` at `width` (the path is consumed).
void fillAndStroke(cairo_t* cr, const Rgba& fill, const Rgba& line, double width);
void strokePath(cairo_t* cr, const Rgba& line, double width);

enum class Align { Left, Centre, Right };
enum class FontStyle { Bold, Regular };

/// Draws text on a y-up canvas with its baseline at y, in the game's UI typeface.
void drawText(cairo_t* cr, const std::string& text, double x, double y, double size, const Rgba& colour,
              Align align = Align::Centre, FontStyle style = FontStyle::Bold, const Rgba* outline = nullptr,
              double outlineWidth = 0.0);

/// Small deterministic generator: art that scatters trees or stones looks the same on every run.
class Rng {
public:
    explicit Rng(uint32_t seed) : state_(seed * 2654435761u + 1u) {}
    /// Uniform in [0, 1).
    double next();
    double range(double lo, double hi) { return lo + (hi - lo) * next(); }

private:
    uint32_t state_;
};

}  // namespace assetgen
