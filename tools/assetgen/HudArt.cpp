/*
 * Draws the on-screen controls, menu icons and overlay pictures as cairo vector art, in points
 * with y growing upwards. Most symbols are shape functions that merely build a path inside a
 * square of a given size; withShadow then paints that path twice, as shadow and as symbol. Buttons
 * draw their own background before passing a symbol to it. The results are offered both as frames
 * and as separate images, and the icons in both come from one table.
 */
#include "HudArt.h"

#include <cmath>
#include <cstring>

#include "Paint.h"

namespace assetgen {

namespace {

const Rgba kWhite = hex(0xffffff);
const Rgba kShadow = hex(0x0b1a30, 0.45);
const Rgba kInk = hex(0x101820);

// Icon shapes are white with a soft drop shadow so they read on any button colour.
void withShadow(cairo_t* cr, double size, void (*shape)(cairo_t*, double)) {
    // The shape is built twice because filling consumes the path. It must leave colours alone,
    // since they are set after it returns. The shadow lies right and down, 2.4 and 3.6 points at
    // size 120, and the save and restore pair keeps that shift away from the symbol itself.
    cairo_save(cr);
    cairo_translate(cr, size * 0.02, -size * 0.03);
    shape(cr, size);
    setColour(cr, kShadow);
    cairo_fill(cr);
    cairo_restore(cr);
    shape(cr, size);
    setLinear(cr, 0, 0, 0, size, {{0, hex(0xdce9f7)}, {1, kWhite}});
    cairo_fill(cr);
}

// The corners average to about 0.49 of the width, so the triangle looks centred although its box
// lies to the right.
void playShape(cairo_t* cr, double s) {
    cairo_move_to(cr, s * 0.34, s * 0.2);
    cairo_line_to(cr, s * 0.8, s * 0.5);
    cairo_line_to(cr, s * 0.34, s * 0.8);
    cairo_close_path(cr);
}

void gearShape(cairo_t* cr, double s) {
    const double c = s / 2, outer = s * 0.36, inner = s * 0.27;
    const int teeth = 8;
    cairo_new_path(cr);
    for (int i = 0; i < teeth * 4; ++i) {
        const double a = i * 2 * M_PI / (teeth * 4);
        // A tooth takes four of the 32 points, 11.25 degrees apart: two on the outer radius and
        // two on the inner one, which gives flat tips and flat gaps.
        const double r = (i % 4 == 0 || i % 4 == 1) ? outer : inner;
        cairo_line_to(cr, c + r * std::cos(a), c + r * std::sin(a));
    }
    cairo_close_path(cr);
    cairo_new_sub_path(cr);
    // The hub runs against the direction of the rim, so cairo's default winding rule leaves it as
    // a hole. The new sub-path before it avoids a line from the last tooth to the hub.
    cairo_arc_negative(cr, c, c, s * 0.11, 2 * M_PI, 0);
    cairo_close_path(cr);
}

void redoShape(cairo_t* cr, double s) {
    // r is the middle of the ring and w half its thickness: at size 120 the ring lies between
    // radii 21.6 and 43.2. The outer arc goes one way and the inner arc returns, so a single
    // closed outline holds the ring and its head, with a gap from 0 to 63 degrees.
    const double c = s / 2, r = s * 0.27, w = s * 0.09;
    cairo_new_path(cr);
    cairo_arc(cr, c, c, r + w, M_PI * 0.35, M_PI * 2.0);
    cairo_line_to(cr, c + r + w + s * 0.08, c);
    cairo_line_to(cr, c + r, c - s * 0.16);
    cairo_line_to(cr, c + r - w - s * 0.08, c);
    cairo_arc_negative(cr, c, c, r - w, M_PI * 2.0, M_PI * 0.35);
    cairo_close_path(cr);
}

void trophyShape(cairo_t* cr, double s) {
    cairo_new_path(cr);
    cairo_move_to(cr, s * 0.3, s * 0.78);
    cairo_line_to(cr, s * 0.7, s * 0.78);
    cairo_curve_to(cr, s * 0.7, s * 0.5, s * 0.62, s * 0.42, s * 0.54, s * 0.4);
    cairo_line_to(cr, s * 0.54, s * 0.3);
    cairo_line_to(cr, s * 0.66, s * 0.24);
    cairo_line_to(cr, s * 0.66, s * 0.18);
    cairo_line_to(cr, s * 0.34, s * 0.18);
    cairo_line_to(cr, s * 0.34, s * 0.24);
    cairo_line_to(cr, s * 0.46, s * 0.3);
    cairo_line_to(cr, s * 0.46, s * 0.4);
    cairo_curve_to(cr, s * 0.38, s * 0.42, s * 0.3, s * 0.5, s * 0.3, s * 0.78);
    cairo_close_path(cr);
    // Handles.
    cairo_new_sub_path(cr);
    // A handle is half a ring between radii 0.11 and 0.06 of the size. The outer arc goes out and
    // the inner one comes back, here on the left side; the second handle mirrors it on the right.
    cairo_arc(cr, s * 0.3, s * 0.64, s * 0.11, M_PI * 0.5, M_PI * 1.5);
    cairo_arc_negative(cr, s * 0.3, s * 0.64, s * 0.06, M_PI * 1.5, M_PI * 0.5);
    cairo_close_path(cr);
    cairo_new_sub_path(cr);
    cairo_arc_negative(cr, s * 0.7, s * 0.64, s * 0.11, M_PI * 0.5, -M_PI * 0.5);
    cairo_arc(cr, s * 0.7, s * 0.64, s * 0.06, -M_PI * 0.5, M_PI * 0.5);
    cairo_close_path(cr);
}

void medalShape(cairo_t* cr, double s) {
    cairo_new_path(cr);
    // Ribbon.
    cairo_move_to(cr, s * 0.36, s * 0.86);
    cairo_line_to(cr, s * 0.46, s * 0.86);
    cairo_line_to(cr, s * 0.56, s * 0.6);
    cairo_line_to(cr, s * 0.46, s * 0.6);
    cairo_close_path(cr);
    // The second strip slants the other way and crosses the first near the bottom. Both are traced
    // in the same direction, so their overlap stays filled.
    cairo_move_to(cr, s * 0.54, s * 0.86);
    cairo_line_to(cr, s * 0.64, s * 0.86);
    cairo_line_to(cr, s * 0.54, s * 0.6);
    cairo_line_to(cr, s * 0.44, s * 0.6);
    cairo_close_path(cr);
    // Star medal.
    cairo_new_sub_path(cr);
    for (int i = 0; i < 10; ++i) {
        // Ten points 36 degrees apart, starting at the top, alternate between long and short radii
        // to form a five-pointed star.
        const double a = M_PI / 2 + i * M_PI / 5;
        const double r = (i % 2 == 0) ? s * 0.3 : s * 0.14;
        cairo_line_to(cr, s * 0.5 + r * std::cos(a), s * 0.38 + r * std::sin(a));
    }
    cairo_close_path(cr);
}

void pauseShape(cairo_t* cr, double s) {
    // Both bars must stay in one path, because withShadow fills once after the shape returns. They
    // leave equal margins of 0.3 on either side.
    roundedRect(cr, s * 0.3, s * 0.26, s * 0.14, s * 0.48, s * 0.03);
    roundedRect(cr, s * 0.56, s * 0.26, s * 0.14, s * 0.48, s * 0.03);
}

// A round control button: coloured disc, glossy rim and a white symbol.
void controlButton(cairo_t* cr, const Rgba& colour, void (*symbol)(cairo_t*, double)) {
    const double s = 128, c = 64;
    // A darker disc two points lower shows as a shadow under the button. The radius of 60 plus
    // half the 5 point rim makes 62.5, which still fits the 64 points from the centre to the
    // frame's edge.
    circle(cr, c, c - 2, 60);
    setColour(cr, hex(0x000000, 0.35));
    cairo_fill(cr);
    circle(cr, c, c, 60);
    setRadial(cr, c - 18, c + 22, 80, {{0, mix(colour, kWhite, 0.35)}, {0.7, colour}, {1, mix(colour, kInk, 0.4)}});
    cairo_fill_preserve(cr);
    strokePath(cr, kWhite, 5);
    // The gloss goes over the upper half of the disc but under the symbol, which is drawn last and
    // stays bright.
    ellipse(cr, c, c + 28, 36, 16);
    setColour(cr, withAlpha(kWhite, 0.22));
    cairo_fill(cr);
    withShadow(cr, s, symbol);
}

void gasSymbol(cairo_t* cr, double s) {
    // Two chevrons pointing right, the second shifted by 0.2. Their arms are 0.1 wide, which
    // leaves an equal gap between them.
    for (double dx : {0.0, 0.2}) {
        cairo_move_to(cr, s * (0.28 + dx), s * 0.28);
        cairo_line_to(cr, s * (0.52 + dx), s * 0.5);
        cairo_line_to(cr, s * (0.28 + dx), s * 0.72);
        cairo_line_to(cr, s * (0.38 + dx), s * 0.72);
        cairo_line_to(cr, s * (0.62 + dx), s * 0.5);
        cairo_line_to(cr, s * (0.38 + dx), s * 0.28);
        cairo_close_path(cr);
    }
}

void brakeSymbol(cairo_t* cr, double s) {
    for (double dx : {0.0, 0.2}) {
        // The x values are those of gasSymbol subtracted from 1, so the pair of buttons mirror
        // each other.
        cairo_move_to(cr, s * (0.72 - dx), s * 0.28);
        cairo_line_to(cr, s * (0.48 - dx), s * 0.5);
        cairo_line_to(cr, s * (0.72 - dx), s * 0.72);
        cairo_line_to(cr, s * (0.62 - dx), s * 0.72);
        cairo_line_to(cr, s * (0.38 - dx), s * 0.5);
        cairo_line_to(cr, s * (0.62 - dx), s * 0.28);
        cairo_close_path(cr);
    }
}

// Curved arrow around the centre; clockwise pitches the nose down (lean forward).
void turnSymbol(cairo_t* cr, double s, bool clockwise) {
    // The band is r plus or minus w thick and spans 27 to 171 degrees, over the top of the centre.
    const double c = s / 2, r = s * 0.25, w = s * 0.07;
    const double a0 = M_PI * 0.15, a1 = M_PI * 0.95;
    cairo_new_path(cr);
    if (clockwise) {
        cairo_arc(cr, c, c, r + w, a0, a1);
        cairo_arc_negative(cr, c, c, r - w, a1, a0);
        cairo_close_path(cr);
        // The head sits at the right end of the band and points down. At size 128 its middle is
        // near (92.5, 78.5) and its tip near (96.4, 58.1).
        const double ax = c + r * std::cos(a0), ay = c + r * std::sin(a0);
        cairo_move_to(cr, ax - s * 0.13, ay + s * 0.02);
        cairo_line_to(cr, ax + s * 0.13, ay + s * 0.04);
        cairo_line_to(cr, ax + s * 0.03, ay - s * 0.16);
        cairo_close_path(cr);
    } else {
        // Replacing an angle with pi minus itself mirrors the band left to right; the head below
        // mirrors its x offsets too.
        cairo_arc(cr, c, c, r + w, M_PI - a1, M_PI - a0);
        cairo_arc_negative(cr, c, c, r - w, M_PI - a0, M_PI - a1);
        cairo_close_path(cr);
        const double ax = c + r * std::cos(M_PI - a0), ay = c + r * std::sin(M_PI - a0);
        cairo_move_to(cr, ax + s * 0.13, ay + s * 0.02);
        cairo_line_to(cr, ax - s * 0.13, ay + s * 0.04);
        cairo_line_to(cr, ax - s * 0.03, ay - s * 0.16);
        cairo_close_path(cr);
    }
    // A small snowmobile nose in the middle shows which way the vehicle pitches.
    cairo_new_sub_path(cr);
    // Cairo transforms points as they are added, so the bar stays tilted after the restore, and
    // the caller's later fill is unaffected by the rotation. The angle is about 20 degrees, with
    // the right end down for clockwise.
    cairo_save(cr);
    cairo_translate(cr, c, c - s * 0.02);
    cairo_rotate(cr, clockwise ? -0.35 : 0.35);
    cairo_rectangle(cr, -s * 0.14, -s * 0.04, s * 0.28, s * 0.08);
    cairo_restore(cr);
}

void pauseButton(cairo_t* cr, bool selected) {
    const double s = 96;
    roundedRect(cr, 4, 2, s - 8, s - 8, 18);
    setColour(cr, hex(0x000000, 0.3));
    cairo_fill(cr);
    roundedRect(cr, 4, 6, s - 8, s - 8, 18);
    const Rgba base = selected ? hex(0xffb21e) : hex(0x2c6fc2);
    // The gradient runs from 6 to 94, the exact bottom and top of the face, dark below and light
    // above. The shadow behind it starts 4 points lower.
    setLinear(cr, 0, 6, 0, s - 2, {{0, mix(base, kInk, 0.3)}, {1, mix(base, kWhite, 0.3)}});
    cairo_fill_preserve(cr);
    strokePath(cr, kWhite, 4);
    withShadow(cr, s, pauseShape);
}

void star(cairo_t* cr, double s) {
    const double c = s / 2;
    setRadial(cr, c, c, c, {{0, withAlpha(kWhite, 1)}, {0.35, withAlpha(kWhite, 0.6)}, {1, withAlpha(kWhite, 0)}});
    circle(cr, c, c, c);
    cairo_fill(cr);
    cairo_new_path(cr);
    // Eight points 45 degrees apart alternate between long and very short radii, giving a
    // four-rayed glint over the soft halo: 15.2 and about 2.9 points at size 32.
    for (int i = 0; i < 8; ++i) {
        const double a = i * M_PI / 4;
        const double r = (i % 2 == 0) ? c * 0.95 : c * 0.18;
        cairo_line_to(cr, c + r * std::cos(a), c + r * std::sin(a));
    }
    cairo_close_path(cr);
    setColour(cr, withAlpha(kWhite, 0.9));
    cairo_fill(cr);
}

// Everything is placed relative to the centre, so a caller can move the origin there and rotate
// the phone about its own middle.
void phone(cairo_t* cr, double cx, double cy, double w, double h) {
    roundedRect(cr, cx - w / 2, cy - h / 2, w, h, w * 0.16);
    fillAndStroke(cr, hex(0x20242c), hex(0xe9eef5), w * 0.06);
    roundedRect(cr, cx - w * 0.38, cy - h * 0.36, w * 0.76, h * 0.72, w * 0.05);
    setLinear(cr, 0, cy - h / 2, 0, cy + h / 2, {{0, hex(0x2f7fd6)}, {1, hex(0x9ad3ff)}});
    cairo_fill(cr);
    circle(cr, cx, cy - h * 0.43, w * 0.05);
    setColour(cr, hex(0xe9eef5));
    cairo_fill(cr);
}

void tiltToBalance(cairo_t* cr) {
    roundedRect(cr, 2, 2, 252, 124, 22);
    setColour(cr, hex(0x0b1c33, 0.6));
    cairo_fill_preserve(cr);
    strokePath(cr, hex(0xffffff, 0.8), 2.5);
    // The tilt applies to the phone alone; without the restore the arcs and the lettering would
    // turn with it.
    cairo_save(cr);
    cairo_translate(cr, 64, 64);
    cairo_rotate(cr, -0.35);
    phone(cr, 0, 0, 84, 44);
    cairo_restore(cr);
    for (double side : {-1.0, 1.0}) {
        // Two short arcs, 0.4 radians long, sit 0.55 radians to either side of straight up. They
        // are stroked one at a time so that no line joins them.
        cairo_arc(cr, 64, 44, 62, M_PI / 2 + side * 0.55 - 0.2, M_PI / 2 + side * 0.55 + 0.2);
        strokePath(cr, hex(0xffd23c), 5);
    }
    const Rgba outline = hex(0x0b1c33);
    drawText(cr, "TILT TO", 186, 70, 22, kWhite, Align::Centre, FontStyle::Bold, &outline, 3);
    drawText(cr, "BALANCE", 186, 40, 22, hex(0xffd23c), Align::Centre, FontStyle::Bold, &outline, 3);
}

void gpsMap(cairo_t* cr) {
    roundedRect(cr, 1.5, 1.5, 227, 117, 14);
    setLinear(cr, 0, 0, 0, 120, {{0, hex(0x0a1a2e, 0.78)}, {1, hex(0x1c3d63, 0.6)}});
    cairo_fill_preserve(cr);
    strokePath(cr, hex(0xdfeeff, 0.85), 2);
    // The whole grid is collected in one path and stroked once, so the faint lines do not get
    // brighter where they cross. It has nine vertical lines, 25 to 225, and five horizontal ones,
    // 20 to 100.
    for (double x = 25; x < 228; x += 25) {
        cairo_move_to(cr, x, 8);
        cairo_line_to(cr, x, 112);
    }
    for (double y = 20; y < 116; y += 20) {
        cairo_move_to(cr, 6, y);
        cairo_line_to(cr, 224, y);
    }
    strokePath(cr, hex(0x9cc7f0, 0.16), 1);
    // The player always sits at the same place on the map: mark it with a small beacon.
    const double px = 65.5, py = 62.2;
    setRadial(cr, px, py, 11, {{0, hex(0xffd23c, 0.85)}, {1, hex(0xffd23c, 0)}});
    circle(cr, px, py, 11);
    cairo_fill(cr);
    circle(cr, px, py, 3.5);
    fillAndStroke(cr, hex(0xffd23c), hex(0x0a1a2e), 1);
}

struct IconDef {
    const char* name;
    void (*shape)(cairo_t*, double);
};

// hudFrames and hudImages both loop over this table, so a new icon appears in both, and drawIcon
// can find it by name.
const IconDef kIcons[] = {
    {"play.png", playShape},         {"configure.png", gearShape},     {"redo.png", redoShape},
    {"highScores.png", trophyShape}, {"achievements.png", medalShape},
};

}  // namespace

void drawIcon(cairo_t* cr, const char* name, double size) {
    for (const IconDef& icon : kIcons) {
        // Names are compared by content, not by pointer. A name that is not in the table draws
        // nothing and reports nothing.
        if (std::strcmp(icon.name, name) == 0) withShadow(cr, size, icon.shape);
    }
}

std::vector<FrameSpec> hudFrames() {
    std::vector<FrameSpec> frames = {
        {"gasButton.png", 128, 128, [](cairo_t* cr) { controlButton(cr, hex(0x27b04a), gasSymbol); }},
        {"brakeButton.png", 128, 128, [](cairo_t* cr) { controlButton(cr, hex(0xd8342b), brakeSymbol); }},
        {"tiltForwardButton.png", 128, 128,
         [](cairo_t* cr) { controlButton(cr, hex(0x2a74d0), [](cairo_t* c, double s) { turnSymbol(c, s, true); }); }},
        {"tiltBackwardButton.png", 128, 128,
         [](cairo_t* cr) { controlButton(cr, hex(0x2a74d0), [](cairo_t* c, double s) { turnSymbol(c, s, false); }); }},
        {"btn-pause-normal.png", 96, 96, [](cairo_t* cr) { pauseButton(cr, false); }},
        {"btn-pause-selected.png", 96, 96, [](cairo_t* cr) { pauseButton(cr, true); }},
        {"star.png", 32, 32, [](cairo_t* cr) { star(cr, 32); }},
    };
    for (const IconDef& icon : kIcons) {
        // The pointer is captured by value and refers to a string literal, so it remains valid
        // when the frame is drawn long after the loop has ended.
        const char* name = icon.name;
        frames.push_back({name, 120, 120, [name](cairo_t* cr) { drawIcon(cr, name, 120); }});
    }
    return frames;
}

std::vector<ImageSpec> hudImages() {
    // The star and the icons reuse the drawing code and sizes of hudFrames, so the separate
    // pictures match the frames of the same name.
    std::vector<ImageSpec> images = {
        {"star.png", 32, 32, ImageFormat::Png, [](cairo_t* cr) { star(cr, 32); }},
        {"tiltToBalance.png", 256, 128, ImageFormat::Png, tiltToBalance},
        {"gpsMap.png", 230, 120, ImageFormat::Png, gpsMap},
    };
    for (const IconDef& icon : kIcons) {
        const char* name = icon.name;
        images.push_back({name, 120, 120, ImageFormat::Png, [name](cairo_t* cr) { drawIcon(cr, name, 120); }});
    }
    return images;
}

}  // namespace assetgen
