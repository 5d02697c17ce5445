/*
 * Paints the menu pictures with cairo and lists them, each with a file name, size, format and
 * drawing function. menuImages() only builds the list; a painter runs when its entry's function is
 * called. Coordinates have y growing upwards, so a gradient from h to 0 starts at the top and a
 * shadow has the smaller y. Backgrounds and area cards share scenery() and snowBank(), while
 * buttons and icons stack shapes from back to front, in coordinates that assume the size given in
 * the entry.
 */
#include "MenuArt.h"

#include <cmath>
#include <map>
#include <string>

#include "BearArt.h"
#include "MountainArt.h"
#include "Paint.h"
#include "VehicleArt.h"
#include "VehiclePreview.h"

namespace assetgen {

namespace {

const Rgba kWhite = hex(0xffffff);
const Rgba kNavy = hex(0x0c1d36);

const Rgba kSkyTop[3] = {hex(0x3d7fd0), hex(0x5b86b8), hex(0xe7a36b)};
const Rgba kSkyBottom[3] = {hex(0xcfe6fb), hex(0xdce7ef), hex(0xfbe3c4)};

// Sky and the three layers of an area, as seen behind a race.
void scenery(cairo_t* cr, int area, double w, double h) {
    // Areas are numbered from 1, so area 3 reads entry 2; a number outside 1..3 would read outside
    // the colour tables.
    setLinear(cr, 0, h, 0, 0, {{0, kSkyTop[area - 1]}, {1, kSkyBottom[area - 1]}});
    cairo_rectangle(cr, 0, 0, w, h);
    cairo_fill(cr);
    setRadial(cr, w * 0.78, h * 0.78, h * 0.35, {{0, hex(0xfffbe8, 0.9)}, {1, hex(0xfffbe8, 0)}});
    cairo_rectangle(cr, 0, 0, w, h);
    cairo_fill(cr);
    // Back to front, since nearer layers must cover the farther ones.
    for (int layer = 2; layer >= 0; --layer) drawMountainLayer(cr, area, layer, w, h * 0.9);
}

void snowBank(cairo_t* cr, double w, double h, double level) {
    cairo_move_to(cr, 0, 0);
    cairo_line_to(cr, 0, h * level);
    // The ends differ in height: with h = 768 and level = 0.26 the bank runs from about 200 on the
    // left to 215 on the right. Where the curve rises above `level`, the gradient simply carries
    // on in white.
    cairo_curve_to(cr, w * 0.3, h * (level + 0.06), w * 0.6, h * (level - 0.05), w, h * (level + 0.02));
    cairo_line_to(cr, w, 0);
    cairo_close_path(cr);
    setLinear(cr, 0, h * level, 0, 0, {{0, hex(0xffffff)}, {1, hex(0xcfe0f2)}});
    cairo_fill(cr);
}

// Snowmobile and bear frames by name, built on the first call and kept. The map points into the
// vector, so the vector is completed first and must not change afterwards; growing it could leave
// dangling pointers. If two frames shared a name, the later one in the vector would win.
const std::map<std::string, const FrameSpec*>& vehicleFrameMap() {
    static const std::vector<FrameSpec> frames = [] {
        std::vector<FrameSpec> all = snowmobileFrames();
        for (FrameSpec& f : bearFrames()) all.push_back(std::move(f));
        return all;
    }();
    static const std::map<std::string, const FrameSpec*> byName = [] {
        std::map<std::string, const FrameSpec*> map;
        for (const FrameSpec& f : frames) map[f.name] = &f;
        return map;
    }();
    return byName;
}

void menuBackground(cairo_t* cr) {
    const double w = 1024, h = 768;
    scenery(cr, 1, w, h);
    snowBank(cr, w, h, 0.26);
    // The snowmobile and its rider leaping over the bank.
    cairo_save(cr);
    // The drawing is scaled about its own origin, then turned, then moved to (470, 250), the
    // reverse of the call order. 0.12 radians is about 7 degrees, anticlockwise with y upwards.
    cairo_translate(cr, 470, 250);
    cairo_rotate(cr, 0.12);
    cairo_scale(cr, 0.42, 0.42);
    drawAssembledSnowmobile(cr, vehicleFrameMap(), "rider_3.png");
    cairo_restore(cr);
    // Powder thrown up behind it.
    Rng rng(5);
    for (int i = 0; i < 60; ++i) {
        // The fixed seed repeats the same powder on every run. Separate declarators draw x, y and
        // r in that order; as arguments of one call, their order would be unspecified.
        const double x = rng.range(150, 330), y = rng.range(170, 290), r = rng.range(4, 16);
        circle(cr, x, y, r);
        setColour(cr, withAlpha(kWhite, rng.range(0.4, 0.85)));
        cairo_fill(cr);
    }
    // No lettering: the main menu writes the game's name over it in the bitmap font, and the area
    // selection shows it faintly behind its own title.
}

void areaBackground(cairo_t* cr, int area) {
    scenery(cr, area, 1024, 768);
    snowBank(cr, 1024, 768, 0.18);
}

void areaCard(cairo_t* cr, int area) {
    const double w = 300, h = 240;
    cairo_save(cr);
    roundedRect(cr, 6, 6, w - 12, h - 12, 20);
    cairo_clip(cr);
    cairo_translate(cr, 6, 6);
    scenery(cr, area, w - 12, h - 12);
    snowBank(cr, w - 12, h - 12, 0.16);
    // Darker top so the area name written over it reads well.
    cairo_rectangle(cr, 0, (h - 12) * 0.5, w - 12, (h - 12) * 0.5);
    setLinear(cr, 0, (h - 12) * 0.5, 0, h - 12, {{0, withAlpha(kNavy, 0)}, {1, withAlpha(kNavy, 0.65)}});
    cairo_fill(cr);
    cairo_restore(cr);
    // Built again because cairo_clip() used up the first path. The restore comes first so that the
    // clip cannot cut the border: a 6 point stroke reaches 3 points outside this edge.
    roundedRect(cr, 6, 6, w - 12, h - 12, 20);
    strokePath(cr, kWhite, 6);
}

// Square menu button: frosty glass in three states.
void smallButton(cairo_t* cr, int state) {
    const double s = 200;
    // 0 is normal, 1 selected and 2 disabled, as menuImages() passes them. Other values would also
    // get the grey, but not the padlock.
    const Rgba base = state == 0 ? hex(0x2a6fc4) : state == 1 ? hex(0x3fa2f0) : hex(0x6f7a88);
    roundedRect(cr, 10, 6, s - 20, s - 20, 34);
    setColour(cr, hex(0x000000, 0.3));
    cairo_fill(cr);
    roundedRect(cr, 10, 12, s - 20, s - 20, 34);
    // The body spans y 12 to 192, the same range as the gradient. Its path is preserved for the
    // stroke that follows.
    setLinear(cr, 0, 12, 0, s - 8, {{0, mix(base, kNavy, 0.45)}, {0.6, base}, {1, mix(base, kWhite, 0.35)}});
    cairo_fill_preserve(cr);
    strokePath(cr, state == 1 ? hex(0xffe27a) : mix(kWhite, base, 0.2), state == 1 ? 9 : 6);
    roundedRect(cr, 24, s * 0.56, s - 48, s * 0.3, 24);
    setLinear(cr, 0, s * 0.56, 0, s * 0.86, {{0, withAlpha(kWhite, 0)}, {1, withAlpha(kWhite, 0.3)}});
    cairo_fill(cr);
    // Snow along the top edge.
    cairo_move_to(cr, 30, s - 10);
    cairo_curve_to(cr, 60, s - 2, 120, s - 14, 170, s - 6);
    strokePath(cr, withAlpha(kWhite, 0.9), 6);
    if (state == 2) {
        // Padlock: a locked track shows no number.
        roundedRect(cr, 72, 62, 56, 48, 8);
        fillAndStroke(cr, hex(0xd9dee5), hex(0x3a424d), 3);
        // With y upwards, 0 to pi is the upper half circle, so the shackle rises from the body's
        // top edge at 62 + 48 = 110.
        cairo_arc(cr, 100, 110, 18, 0, M_PI);
        strokePath(cr, hex(0xd9dee5), 9);
        circle(cr, 100, 88, 6);
        setColour(cr, hex(0x3a424d));
        cairo_fill(cr);
    }
}

void buttonX(cairo_t* cr) {
    circle(cr, 24, 23, 21);
    setColour(cr, hex(0x000000, 0.3));
    cairo_fill(cr);
    circle(cr, 24, 25, 21);
    // The highlight sits up and to the left of the disc's centre. The disc's farthest point is
    // about 8.5 + 21 = 29.5 away, so radius 30 just covers it.
    setRadial(cr, 18, 31, 30, {{0, hex(0xff7a6a)}, {1, hex(0xb81f17)}});
    cairo_fill_preserve(cr);
    strokePath(cr, kWhite, 3);
    cairo_move_to(cr, 16, 17);
    cairo_line_to(cr, 32, 33);
    cairo_move_to(cr, 32, 17);
    cairo_line_to(cr, 16, 33);
    strokePath(cr, kWhite, 5);
}

void blankPanel(cairo_t* cr) {
    roundedRect(cr, 0, 0, 240, 160, 10);
    setLinear(cr, 0, 0, 0, 160, {{0, hex(0x071426)}, {1, hex(0x163456)}});
    cairo_fill(cr);
    roundedRect(cr, 3, 3, 234, 154, 8);
    strokePath(cr, hex(0x9cc7f0, 0.5), 1.5);
}

void sliderBar(cairo_t* cr) {
    roundedRect(cr, 2, 6, 476, 20, 10);
    setLinear(cr, 0, 6, 0, 26, {{0, hex(0x8fb6dc)}, {1, hex(0x0e2744)}});
    cairo_fill_preserve(cr);
    strokePath(cr, hex(0xdfeeff), 2);
    roundedRect(cr, 12, 13, 456, 6, 3);
    setLinear(cr, 12, 0, 468, 0, {{0, hex(0x3fa2f0)}, {1, hex(0xbfe6ff)}});
    cairo_fill(cr);
}

void sliderCircle(cairo_t* cr) {
    circle(cr, 32, 30, 27);
    setColour(cr, hex(0x000000, 0.35));
    cairo_fill(cr);
    circle(cr, 32, 33, 27);
    setRadial(cr, 24, 42, 36, {{0, kWhite}, {0.7, hex(0xd5e3f2)}, {1, hex(0x8aa4c2)}});
    cairo_fill_preserve(cr);
    strokePath(cr, hex(0x2a4a70), 2.5);
    circle(cr, 32, 33, 9);
    setColour(cr, hex(0x3fa2f0));
    cairo_fill(cr);
}

void whiteButton(cairo_t* cr, bool selected) {
    roundedRect(cr, 6, 4, 100, 100, 22);
    setColour(cr, hex(0x000000, 0.3));
    cairo_fill(cr);
    roundedRect(cr, 6, 8, 100, 100, 22);
    setLinear(cr, 0, 8, 0, 108, {{0, hex(0xd3dde8)}, {1, kWhite}});
    cairo_fill_preserve(cr);
    // Strokes are centred on the edge, so the selected one reaches 4 points out: 8 + 100 + 4 =
    // 112, exactly the picture's height. A thicker line would be cut off at the top.
    strokePath(cr, selected ? hex(0x2fd06a) : hex(0x8a9bb0), selected ? 8 : 3);
    if (selected) {
        circle(cr, 94, 96, 13);
        fillAndStroke(cr, hex(0x2fd06a), kWhite, 3);
        cairo_move_to(cr, 88, 96);
        cairo_line_to(cr, 93, 91);
        cairo_line_to(cr, 101, 101);
        strokePath(cr, kWhite, 3.5);
    }
}

void androidPhone(cairo_t* cr) {
    roundedRect(cr, 22, 4, 36, 72, 7);
    fillAndStroke(cr, hex(0x1d2129), hex(0x5c6675), 2.5);
    roundedRect(cr, 26, 12, 28, 54, 2);
    setLinear(cr, 0, 12, 0, 66, {{0, hex(0x2f7fd6)}, {1, hex(0xa8dbff)}});
    cairo_fill(cr);
    // A tiny snowmobile on the screen.
    roundedRect(cr, 31, 36, 18, 6, 2);
    setColour(cr, hex(0xd8322b));
    cairo_fill(cr);
    cairo_rectangle(cr, 29, 32, 22, 2);
    setColour(cr, hex(0x17181c));
    cairo_fill(cr);
    circle(cr, 40, 8, 2);
    setColour(cr, hex(0x5c6675));
    cairo_fill(cr);
}

void hand(cairo_t* cr) {
    // Pointing finger over a fist, in a winter glove.
    const Rgba glove = hex(0xf2c14e), line = hex(0x6b4a12);
    roundedRect(cr, 6, 4, 32, 30, 10);
    fillAndStroke(cr, glove, line, 2);
    roundedRect(cr, 8, 28, 11, 30, 5.5);
    fillAndStroke(cr, glove, line, 2);
    // Drawn after the fist so the curled fingers lie over it; the cuff comes last and covers the
    // fist's lower end.
    for (double x : {20.0, 27.0, 34.0}) {
        roundedRect(cr, x - 1, 22, 8, 14, 4);
        fillAndStroke(cr, glove, line, 1.6);
    }
    cairo_rectangle(cr, 6, 0, 32, 8);
    setColour(cr, hex(0x2f6fd1));
    cairo_fill(cr);
}

}  // namespace

std::vector<ImageSpec> menuImages() {
    std::vector<ImageSpec> images = {
        {"menuBackground1024x768.jpg", 1024, 768, ImageFormat::Jpeg, menuBackground},
        {"bSmallNormal.png", 200, 200, ImageFormat::Png, [](cairo_t* cr) { smallButton(cr, 0); }},
        {"bSmallSelected.png", 200, 200, ImageFormat::Png, [](cairo_t* cr) { smallButton(cr, 1); }},
        {"bSmallDisabled.png", 200, 200, ImageFormat::Png, [](cairo_t* cr) { smallButton(cr, 2); }},
        {"buttonX.png", 48, 48, ImageFormat::Png, buttonX},
        {"blankPanel.png", 240, 160, ImageFormat::Png, blankPanel},
        {"sliderBar.png", 480, 32, ImageFormat::Png, sliderBar},
        {"sliderCircle.png", 64, 64, ImageFormat::Png, sliderCircle},
        {"buttonWhiteNormal.png", 112, 112, ImageFormat::Png, [](cairo_t* cr) { whiteButton(cr, false); }},
        {"buttonWhiteSelected.png", 112, 112, ImageFormat::Png, [](cairo_t* cr) { whiteButton(cr, true); }},
        {"android.png", 80, 80, ImageFormat::Png, androidPhone},
        {"hand.png", 48, 60, ImageFormat::Png, hand},
    };
    // Each lambda captures `area` by value, because it runs after the loop variable is gone.
    for (int area = 1; area <= 3; ++area) {
        images.push_back({"selectT" + std::to_string(area) + ".jpg", 1024, 768, ImageFormat::Jpeg,
                          [area](cairo_t* cr) { areaBackground(cr, area); }});
        images.push_back({"t" + std::to_string(area) + ".png", 300, 240, ImageFormat::Png,
                          [area](cairo_t* cr) { areaCard(cr, area); }});
    }
    return images;
}

}  // namespace assetgen
