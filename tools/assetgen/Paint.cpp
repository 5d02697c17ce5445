/*
 * Wraps cairo in small helpers for colours, gradients, shapes and text, and supplies a repeatable
 * random sequence. The shape helpers only add to the current path; a later fill or stroke paints
 * it with the source set last, and uses the path up unless the call preserves it.
 */
#include "Paint.h"

#include <cmath>

#include "SourceFonts.h"

namespace assetgen {

Rgba hex(uint32_t rgb, double alpha) {
    // Red is the highest of the three bytes: 0x3fa2f0 gives 63, 162 and 240 over 255, about 0.25,
    // 0.64 and 0.94.
    return {((rgb >> 16) & 0xff) / 255.0, ((rgb >> 8) & 0xff) / 255.0, (rgb & 0xff) / 255.0, alpha};
}

Rgba mix(const Rgba& from, const Rgba& to, double t) {
    return {from.r + (to.r - from.r) * t, from.g + (to.g - from.g) * t, from.b + (to.b - from.b) * t,
            from.a + (to.a - from.a) * t};
}

Rgba withAlpha(const Rgba& colour, double alpha) { return {colour.r, colour.g, colour.b, alpha}; }

void setColour(cairo_t* cr, const Rgba& c) { cairo_set_source_rgba(cr, c.r, c.g, c.b, c.a); }

namespace {

void applyStops(cairo_t* cr, cairo_pattern_t* pattern, std::initializer_list<std::pair<double, Rgba>> stops) {
    for (const auto& stop : stops) {
        cairo_pattern_add_color_stop_rgba(pattern, stop.first, stop.second.r, stop.second.g, stop.second.b,
                                          stop.second.a);
    }
    cairo_set_source(cr, pattern);
    // The context holds its own reference after cairo_set_source(), so this releases the one from
    // creation. Callers hand the pattern over and must not use it again.
    cairo_pattern_destroy(pattern);
}

}  // namespace

void setLinear(cairo_t* cr, double x0, double y0, double x1, double y1,
               std::initializer_list<std::pair<double, Rgba>> stops) {
    applyStops(cr, cairo_pattern_create_linear(x0, y0, x1, y1), stops);
}

void setRadial(cairo_t* cr, double cx, double cy, double radius, std::initializer_list<std::pair<double, Rgba>> stops) {
    applyStops(cr, cairo_pattern_create_radial(cx, cy, 0, cx, cy, radius), stops);
}

void roundedRect(cairo_t* cr, double x, double y, double w, double h, double r) {
    // A radius above half the shorter side would make the corners overlap: 10 in a 20 by 8 box
    // becomes 4.
    r = std::fmin(r, std::fmin(w, h) / 2);
    cairo_new_sub_path(cr);
    cairo_arc(cr, x + w - r, y + r, r, -M_PI / 2, 0);
    cairo_arc(cr, x + w - r, y + h - r, r, 0, M_PI / 2);
    cairo_arc(cr, x + r, y + h - r, r, M_PI / 2, M_PI);
    cairo_arc(cr, x + r, y + r, r, M_PI, 3 * M_PI / 2);
    cairo_close_path(cr);
}

void circle(cairo_t* cr, double cx, double cy, double radius) {
    cairo_new_sub_path(cr);
    cairo_arc(cr, cx, cy, radius, 0, 2 * M_PI);
    cairo_close_path(cr);
}

void ellipse(cairo_t* cr, double cx, double cy, double rx, double ry) {
    cairo_save(cr);
    cairo_translate(cr, cx, cy);
    cairo_scale(cr, rx, ry);
    cairo_new_sub_path(cr);
    cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
    cairo_close_path(cr);
    // The path survives the restore but the scale does not, so a later stroke has an even width.
    // Both radii must be non-zero, because cairo rejects a scale of 0.
    cairo_restore(cr);
}

void fillAndStroke(cairo_t* cr, const Rgba& fill, const Rgba& line, double width) {
    setColour(cr, fill);
    cairo_fill_preserve(cr);
    strokePath(cr, line, width);
}

void strokePath(cairo_t* cr, const Rgba& line, double width) {
    setColour(cr, line);
    cairo_set_line_width(cr, width);
    cairo_stroke(cr);
}

void drawText(cairo_t* cr, const std::string& text, double x, double y, double size, const Rgba& colour, Align align,
              FontStyle style, const Rgba* outline, double outlineWidth) {
    cairo_save(cr);
    cairo_set_font_face(cr, SourceFonts::cairoFace(style == FontStyle::Bold));
    cairo_set_font_size(cr, size);
    cairo_text_extents_t extents;
    cairo_text_extents(cr, text.c_str(), &extents);
    double left = x;
    // Placed by advance width: text 80 wide centred on x = 100 starts at 60.
    if (align == Align::Centre) left = x - extents.x_advance / 2;
    if (align == Align::Right) left = x - extents.x_advance;
    // The canvas is y-up; glyphs are laid out y-down, so flip around the baseline.
    cairo_translate(cr, left, y);
    cairo_scale(cr, 1, -1);
    cairo_move_to(cr, 0, 0);
    cairo_text_path(cr, text.c_str());
    if (outline && outlineWidth > 0) {
        setColour(cr, *outline);
        cairo_set_line_width(cr, outlineWidth);
        // Stroked before the fill, so an opaque fill hides the inner half of the outline.
        cairo_stroke_preserve(cr);
    }
    setColour(cr, colour);
    cairo_fill(cr);
    cairo_restore(cr);
}

double Rng::next() {
    state_ ^= state_ << 13;
    state_ ^= state_ >> 17;
    state_ ^= state_ << 5;
    // Dropping the low 8 bits of a 32-bit state leaves 24, and dividing by 2^24 gives 0 up to just
    // below 1. A zero state would stay zero.
    return (state_ >> 8) * (1.0 / 16777216.0);
}

}  // namespace assetgen
