/*
 * Draws the trackside objects as cairo vector art and lists them as named frames. The drawing
 * functions work in points with y growing upwards from the frame's bottom edge, and their
 * coordinates are tuned to the width and height given beside them in the frame list. Sign boards
 * live in one table, from which both the list of permitted names and the frames are built. Later
 * shapes cover earlier ones, so the order of calls inside a drawing is part of the picture.
 */
#include "FurnitureArt.h"

#include <cmath>

#include "Paint.h"

namespace assetgen {

namespace {

const Rgba kInk = hex(0x16181d);
const Rgba kSteel = hex(0x5a626d);
const Rgba kChrome = hex(0xc9d1da);
const Rgba kYellow = hex(0xffc928);
const Rgba kRed = hex(0xd9302a);
const Rgba kWhite = hex(0xf7f9fc);
const Rgba kWood = hex(0x9a6a3c);
const Rgba kWoodDark = hex(0x5e3d20);

// Lamp centres on the start-light pole, bottom to top; the race code puts the lamps there.
const double kLampY[5] = {45, 82, 118, 154, 189};

void startLightPole(cairo_t* cr) {
    roundedRect(cr, 10, 0, 10, 30, 2);
    setLinear(cr, 10, 0, 20, 0, {{0, kSteel}, {0.5, kChrome}, {1, kSteel}});
    cairo_fill(cr);
    roundedRect(cr, 1, 26, 28, 186, 5);
    setLinear(cr, 0, 26, 30, 26, {{0, hex(0x22252b)}, {0.5, hex(0x3a3f48)}, {1, hex(0x22252b)}});
    // Filling normally discards the path; the preserving form keeps it so that the same outline
    // can be stroked.
    cairo_fill_preserve(cr);
    strokePath(cr, kInk, 1.5);
    for (double y : kLampY) {
        circle(cr, 15, y, 12.5);
        fillAndStroke(cr, hex(0x0d0e10), hex(0x50565f), 1.4);
        // Visor over each lamp.
        cairo_arc(cr, 15, y, 14, M_PI * 0.15, M_PI * 0.85);
        strokePath(cr, hex(0x15171b), 3);
    }
    // The cap ends at 208 + 7 = 215, the full frame height, and is drawn last to cover the top of
    // the housing at 212.
    roundedRect(cr, 4, 208, 22, 7, 2);
    fillAndStroke(cr, kRed, kInk, 1);
}

void lamp(cairo_t* cr, const Rgba& colour, const Rgba& core) {
    // The lamp is opaque out to 0.55 of the radius, about 7.7 points, then fades to nothing at 14,
    // so it glows over the socket without a hard edge. The small highlight sits up and to the left
    // of the centre.
    setRadial(cr, 14, 14, 14,
              {{0, withAlpha(core, 1)},
               {0.55, withAlpha(colour, 1)},
               {0.8, withAlpha(colour, 0.5)},
               {1, withAlpha(colour, 0)}});
    circle(cr, 14, 14, 14);
    cairo_fill(cr);
    circle(cr, 10.5, 17.5, 3);
    setColour(cr, withAlpha(kWhite, 0.8));
    cairo_fill(cr);
}

void startFinishBanner(cairo_t* cr) {
    roundedRect(cr, 27, 0, 6, 198, 2);
    setLinear(cr, 27, 0, 33, 0, {{0, kSteel}, {0.5, kChrome}, {1, kSteel}});
    cairo_fill(cr);
    circle(cr, 30, 197, 3);
    setColour(cr, kYellow);
    cairo_fill(cr);
    // A chequered banner on both sides of the pole, waving slightly.
    const double left = 5, right = 55, bottom = 110, top = 192;
    const int columns = 6, rows = 8;
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < columns; ++c) {
            const double x0 = left + (right - left) * c / columns, x1 = left + (right - left) * (c + 1) / columns;
            // The wave depends on x alone, and a cell's right edge uses the same formula as its
            // neighbour's left edge, so the cells meet without gaps however the cloth bends.
            const double wave0 = 2.5 * std::sin(x0 / 9), wave1 = 2.5 * std::sin(x1 / 9);
            const double y0 = bottom + (top - bottom) * r / rows, y1 = bottom + (top - bottom) * (r + 1) / rows;
            cairo_move_to(cr, x0, y0 + wave0);
            cairo_line_to(cr, x1, y0 + wave1);
            cairo_line_to(cr, x1, y1 + wave1);
            cairo_line_to(cr, x0, y1 + wave0);
            cairo_close_path(cr);
            // An even sum gives white, so the bottom-left cell is white and neighbours alternate
            // in both directions.
            setColour(cr, (r + c) % 2 ? kInk : kWhite);
            cairo_fill(cr);
        }
    }
    cairo_move_to(cr, left, bottom + 2.5 * std::sin(left / 9));
    // The border follows the sine in steps of one point, while the cells use straight chords about
    // 8.3 points wide. The two differ by less than 0.3 points, which the 2.2 point stroke hides.
    for (double x = left; x <= right; x += 1) cairo_line_to(cr, x, bottom + 2.5 * std::sin(x / 9));
    for (double x = right; x >= left; x -= 1) cairo_line_to(cr, x, top + 2.5 * std::sin(x / 9));
    cairo_close_path(cr);
    strokePath(cr, kRed, 2.2);
}

void scoreBoardPost(cairo_t* cr) {
    // Lattice pylon on a concrete foot.
    roundedRect(cr, 2, 0, 44, 14, 2);
    setLinear(cr, 0, 0, 0, 14, {{0, hex(0x8d9096)}, {1, hex(0xc4c7cc)}});
    cairo_fill_preserve(cr);
    strokePath(cr, kInk, 1);
    const double l = 10, r = 38;
    cairo_move_to(cr, l, 14);
    cairo_line_to(cr, l, 320);
    cairo_move_to(cr, r, 14);
    cairo_line_to(cr, r, 320);
    strokePath(cr, kSteel, 5);
    // Crossed bays 28 points high start at 14, 42 and so on up to 294. The last one reaches 322,
    // so the lattice carries on to the top of the uprights at 320.
    for (double y = 14; y < 312; y += 28) {
        cairo_move_to(cr, l, y);
        cairo_line_to(cr, r, y + 28);
        cairo_move_to(cr, r, y);
        cairo_line_to(cr, l, y + 28);
        cairo_move_to(cr, l, y);
        cairo_line_to(cr, r, y);
    }
    strokePath(cr, hex(0x7c848f), 2);
    // A thin highlight at x = 8.8, inside the left upright, which covers 7.5 to 12.5.
    cairo_move_to(cr, l - 1.2, 14);
    cairo_line_to(cr, l - 1.2, 320);
    strokePath(cr, withAlpha(kWhite, 0.5), 1);
}

// Sign boards ---------------------------------------------------------------------------------

void board(cairo_t* cr, double w, double h, const Rgba& face, const Rgba& rim) {
    // The inset is half the 3 point rim, so the stroke's outer edge lands exactly on the frame's
    // edge instead of being cut off.
    roundedRect(cr, 1.5, 1.5, w - 3, h - 3, 5);
    setColour(cr, face);
    cairo_fill_preserve(cr);
    strokePath(cr, rim, 3);
    roundedRect(cr, 5, 5, w - 10, h - 10, 3);
    strokePath(cr, withAlpha(rim, 0.6), 1);
}

// The triangle points up and is as high as size and 1.2 times as wide. At centre 28 and size 50
// the tip is at 55.5 and the base at 5.5, so symbols go low, where it is wide. Call it before
// drawing the symbol, which it would otherwise cover.
void warningTriangle(cairo_t* cr, double cx, double cy, double size) {
    cairo_move_to(cr, cx, cy + size * 0.55);
    cairo_line_to(cr, cx + size * 0.6, cy - size * 0.45);
    cairo_line_to(cr, cx - size * 0.6, cy - size * 0.45);
    cairo_close_path(cr);
    fillAndStroke(cr, kWhite, kRed, 4);
}

// dir is 1 for right and -1 for left and mirrors the x offsets about cx. With cx 32 the arrow runs
// from 16 to its tip at 50, or from 48 to its tip at 14.
void arrow(cairo_t* cr, double cx, double cy, double dir) {
    cairo_move_to(cr, cx - 16 * dir, cy + 5);
    cairo_line_to(cr, cx + 2 * dir, cy + 5);
    cairo_line_to(cr, cx + 2 * dir, cy + 13);
    cairo_line_to(cr, cx + 18 * dir, cy);
    cairo_line_to(cr, cx + 2 * dir, cy - 13);
    cairo_line_to(cr, cx + 2 * dir, cy - 5);
    cairo_line_to(cr, cx - 16 * dir, cy - 5);
    cairo_close_path(cr);
    setColour(cr, kInk);
    cairo_fill(cr);
}

// draw is a plain function pointer, so the lambdas in the table cannot capture anything; they
// reach the colours because those are at namespace scope.
struct SignDef {
    const char* name;
    int w, h;
    void (*draw)(cairo_t*);
};

// An entry added here becomes both a permitted sign name and a frame. The size must agree with the
// numbers used inside its drawing.
const SignDef kSigns[] = {
    {"signArrowRight.png", 64, 48,
     [](cairo_t* cr) {
         board(cr, 64, 48, kYellow, kInk);
         arrow(cr, 32, 24, 1);
     }},
    {"signArrowLeft.png", 64, 48,
     [](cairo_t* cr) {
         board(cr, 64, 48, kYellow, kInk);
         arrow(cr, 32, 24, -1);
     }},
    {"signJump.png", 56, 56,
     [](cairo_t* cr) {
         warningTriangle(cr, 28, 28, 50);
         cairo_move_to(cr, 12, 16);
         cairo_line_to(cr, 30, 16);
         cairo_line_to(cr, 30, 26);
         cairo_close_path(cr);
         setColour(cr, kInk);
         cairo_fill(cr);
         // The fill above emptied the path but left the colour set, so the wheel starts afresh in
         // the same ink.
         cairo_arc(cr, 36, 30, 5, 0, 2 * M_PI);
         cairo_fill(cr);
     }},
    {"signDanger.png", 56, 56,
     [](cairo_t* cr) {
         warningTriangle(cr, 28, 28, 50);
         roundedRect(cr, 25.5, 22, 5, 16, 2);
         setColour(cr, kInk);
         cairo_fill(cr);
         circle(cr, 28, 16.5, 2.8);
         cairo_fill(cr);
     }},
    {"signCrevasse.png", 56, 56,
     [](cairo_t* cr) {
         warningTriangle(cr, 28, 28, 50);
         // An open line, stroked rather than filled: level ground at 20 with a notch down to 10.
         cairo_move_to(cr, 11, 20);
         cairo_line_to(cr, 23, 20);
         cairo_line_to(cr, 27, 10);
         cairo_line_to(cr, 30, 20);
         cairo_line_to(cr, 45, 20);
         strokePath(cr, kInk, 3.2);
     }},
    {"signSlow.png", 56, 56,
     [](cairo_t* cr) {
         cairo_new_path(cr);
         for (int i = 0; i < 8; ++i) {
             // Starting at half a step, 22.5 degrees, gives the octagon a flat top and bottom
             // instead of a corner there. The first corner is at about (52, 38).
             const double a = M_PI / 8 + i * M_PI / 4;
             cairo_line_to(cr, 28 + 26 * std::cos(a), 28 + 26 * std::sin(a));
         }
         cairo_close_path(cr);
         fillAndStroke(cr, kRed, kWhite, 2.5);
         drawText(cr, "SLOW", 28, 23.5, 13, kWhite);
     }},
    {"signSteepHill.png", 56, 56,
     [](cairo_t* cr) {
         warningTriangle(cr, 28, 28, 50);
         cairo_move_to(cr, 12, 16);
         cairo_line_to(cr, 44, 16);
         cairo_line_to(cr, 44, 36);
         cairo_close_path(cr);
         setColour(cr, kInk);
         cairo_fill(cr);
     }},
    {"signFinishAhead.png", 72, 44,
     [](cairo_t* cr) {
         board(cr, 72, 44, kWhite, kInk);
         for (int r = 0; r < 2; ++r)
             for (int c = 0; c < 8; ++c) {
                 // Eight squares of 7.5 span 60 points, from 6 to 66, leaving equal margins on the
                 // 72 point board.
                 cairo_rectangle(cr, 6 + c * 7.5, 29 + r * 5, 7.5, 5);
                 setColour(cr, (r + c) % 2 ? kWhite : kInk);
                 cairo_fill(cr);
             }
         drawText(cr, "FINISH", 36, 12, 13, kInk);
     }},
    {"signWintrovale.png", 96, 44,
     [](cairo_t* cr) {
         roundedRect(cr, 1.5, 1.5, 93, 41, 4);
         setLinear(cr, 0, 0, 0, 44, {{0, kWoodDark}, {0.5, kWood}, {1, kWoodDark}});
         cairo_fill_preserve(cr);
         strokePath(cr, hex(0x3b2412), 3);
         for (double y = 12; y < 40; y += 10) {
             cairo_move_to(cr, 5, y);
             cairo_curve_to(cr, 30, y + 2, 60, y - 2, 91, y);
             strokePath(cr, withAlpha(hex(0x3b2412), 0.4), 1);
         }
         // Snow on the top edge.
         cairo_move_to(cr, 2, 40);
         cairo_curve_to(cr, 20, 47, 50, 44, 94, 41);
         cairo_line_to(cr, 94, 38);
         cairo_curve_to(cr, 60, 40, 30, 41, 2, 37);
         cairo_close_path(cr);
         setColour(cr, kWhite);
         cairo_fill(cr);
         const Rgba outline = hex(0x3b2412);
         drawText(cr, "WINTROVALE", 48, 15, 11.5, hex(0xfff1d6), Align::Centre, FontStyle::Bold, &outline, 2);
     }},
    {"signBearCrossing.png", 56, 56,
     [](cairo_t* cr) {
         cairo_move_to(cr, 28, 54);
         cairo_line_to(cr, 54, 28);
         cairo_line_to(cr, 28, 2);
         cairo_line_to(cr, 2, 28);
         cairo_close_path(cr);
         fillAndStroke(cr, kYellow, kInk, 3);
         // Walking bear silhouette.
         setColour(cr, kInk);
         ellipse(cr, 26, 28, 12, 7);
         cairo_fill(cr);
         circle(cr, 39, 32, 5.5);
         cairo_fill(cr);
         circle(cr, 37, 37.5, 2);
         cairo_fill(cr);
         // The legs reach from 16 to 24 and so tuck into the body, whose lowest point is 21.
         for (double x : {17.0, 22.0, 30.0, 35.0}) {
             cairo_rectangle(cr, x - 2, 16, 4, 8);
             cairo_fill(cr);
         }
     }},
};

void woodPost(cairo_t* cr) {
    roundedRect(cr, 1, 0, 10, 100, 2);
    setLinear(cr, 1, 0, 11, 0, {{0, kWoodDark}, {0.45, kWood}, {1, kWoodDark}});
    cairo_fill_preserve(cr);
    strokePath(cr, hex(0x3b2412), 1);
    // Five grain marks, at 14, 33, 52, 71 and 90; the last ends at 96, where the snow cap begins.
    for (double y = 14; y < 96; y += 19) {
        cairo_move_to(cr, 4, y);
        cairo_line_to(cr, 8, y + 6);
        strokePath(cr, withAlpha(hex(0x3b2412), 0.5), 0.8);
    }
    roundedRect(cr, 0.5, 96, 11, 4, 2);
    setColour(cr, kWhite);
    cairo_fill(cr);
}

void metalPost(cairo_t* cr) {
    roundedRect(cr, 1.5, 0, 5, 110, 2);
    setLinear(cr, 1.5, 0, 6.5, 0, {{0, kSteel}, {0.5, kChrome}, {1, kSteel}});
    cairo_fill_preserve(cr);
    strokePath(cr, kInk, 0.6);
}

void stripedPost(cairo_t* cr) {
    // Ten bands of 9 points fill the 90 point frame, red at the bottom and white at the top. The
    // outline is stroked afterwards so that later bands do not paint over it.
    for (int i = 0; i < 10; ++i) {
        cairo_rectangle(cr, 1, i * 9, 8, 9);
        setColour(cr, i % 2 ? kWhite : kRed);
        cairo_fill(cr);
    }
    cairo_rectangle(cr, 1, 0, 8, 90);
    strokePath(cr, kInk, 0.8);
}

}  // namespace

std::vector<std::string> signBoardNames() {
    std::vector<std::string> names;
    for (const SignDef& sign : kSigns) names.push_back(sign.name);
    return names;
}

// These names are written out a second time in furnitureFrames, so a renamed or added post has to
// be changed in both places.
std::vector<std::string> signPostNames() { return {"signPostWood.png", "signPostMetal.png", "signPostStriped.png"}; }

std::vector<FrameSpec> furnitureFrames() {
    std::vector<FrameSpec> frames = {
        {"startLightTall.png", 30, 215, startLightPole},
        {"startLightGreen.png", 28, 28, [](cairo_t* cr) { lamp(cr, hex(0x1ee85a), hex(0xe8ffe8)); }},
        {"startLightRed.png", 28, 28, [](cairo_t* cr) { lamp(cr, hex(0xff2a1a), hex(0xffe6d0)); }},
        {"startFinishSign.png", 60, 200, startFinishBanner},
        {"scoreBoardPost.png", 48, 320, scoreBoardPost},
        {"signPostWood.png", 12, 100, woodPost},
        {"signPostMetal.png", 8, 110, metalPost},
        {"signPostStriped.png", 10, 90, stripedPost},
    };
    for (const SignDef& sign : kSigns) frames.push_back({sign.name, sign.w, sign.h, sign.draw});
    return frames;
}

}  // namespace assetgen
