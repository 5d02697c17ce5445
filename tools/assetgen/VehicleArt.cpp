/*
 * Draws the snowmobile's frames with Cairo paths and lists them by name, size and draw function.
 * Coordinates inside a draw function are points of its own frame, with y growing upwards. Shapes
 * are painted back to front, so the order of the calls decides what covers what. A plain shape
 * goes through fillAndStroke, while a shaded one sets a gradient, fills with the path preserved
 * and then strokes that same path. The track outline is computed from three pulleys instead of
 * being written out, and its two frames differ in where the lugs and ribs fall.
 */
#include "VehicleArt.h"

#include <cmath>

#include "Paint.h"
#include "VehicleGeometry.h"

namespace assetgen {

namespace {

const Rgba kRed = hex(0xd8322b);
const Rgba kRedDark = hex(0x8a1b17);
const Rgba kRedLight = hex(0xff7a5c);
const Rgba kInk = hex(0x17181c);
const Rgba kCharcoal = hex(0x2c3038);
const Rgba kSteel = hex(0x59606b);
const Rgba kChrome = hex(0xd3dbe4);
const Rgba kWhite = hex(0xf6f8fb);

// Paints the body from the back: flap, tunnel, side panel, seat, then hood, windshield and
// handlebar. Moving a block changes what it hides; the hood, for instance, covers the front ends
// of the side panel and belly pan.
void drawBody(cairo_t* cr) {
    // Snow flap hanging behind the track.
    cairo_move_to(cr, 2, 46);
    cairo_line_to(cr, 11, 46);
    cairo_line_to(cr, 10, 8);
    cairo_line_to(cr, 2, 10);
    cairo_close_path(cr);
    fillAndStroke(cr, kInk, kInk, 1);

    // Tunnel over the track.
    cairo_move_to(cr, 4, 44);
    cairo_line_to(cr, 204, 36);
    cairo_line_to(cr, 204, 50);
    cairo_line_to(cr, 8, 54);
    cairo_close_path(cr);
    // Both gradient points share x 0, so the shade changes with height alone; y 36 to 54 is the
    // height range of the tunnel's corners.
    setLinear(cr, 0, 36, 0, 54, {{0, kCharcoal}, {1, kSteel}});
    // Keeps the path so that strokePath can outline the same shape; a plain cairo_fill would clear
    // it and leave nothing to stroke.
    cairo_fill_preserve(cr);
    strokePath(cr, kInk, 1.2);

    // Side panel under the seat.
    cairo_move_to(cr, 10, 52);
    cairo_line_to(cr, 186, 40);
    cairo_curve_to(cr, 192, 52, 190, 64, 184, 76);
    cairo_line_to(cr, 24, 72);
    cairo_curve_to(cr, 14, 70, 10, 62, 10, 52);
    cairo_close_path(cr);
    // The stops run over y 40 to 76, so full red falls at 40 + 0.55 * 36, about y 60.
    setLinear(cr, 0, 40, 0, 76, {{0, kRedDark}, {0.55, kRed}, {1, kRedLight}});
    cairo_fill_preserve(cr);
    strokePath(cr, kInk, 1.4);
    // Racing stripe.
    cairo_move_to(cr, 30, 60);
    cairo_line_to(cr, 182, 52);
    cairo_line_to(cr, 183, 58);
    cairo_line_to(cr, 32, 65);
    cairo_close_path(cr);
    setColour(cr, kWhite);
    cairo_fill(cr);

    // Seat.
    cairo_move_to(cr, 16, 70);
    cairo_curve_to(cr, 16, 80, 26, 82, 40, 82);
    cairo_line_to(cr, 140, 82);
    cairo_curve_to(cr, 160, 82, 170, 88, 176, 92);
    cairo_line_to(cr, 182, 78);
    cairo_line_to(cr, 20, 70);
    cairo_close_path(cr);
    setLinear(cr, 0, 70, 0, 90, {{0, kInk}, {1, hex(0x3d424c)}});
    cairo_fill_preserve(cr);
    strokePath(cr, kInk, 1.2);
    cairo_move_to(cr, 30, 80);
    cairo_line_to(cr, 140, 80);
    strokePath(cr, withAlpha(kWhite, 0.25), 1.2);

    // Grab handle and tail light.
    cairo_move_to(cr, 4, 60);
    cairo_curve_to(cr, 2, 72, 10, 78, 22, 78);
    strokePath(cr, kChrome, 2.6);
    roundedRect(cr, 3, 50, 7, 7, 2);
    fillAndStroke(cr, hex(0xff3b30), kInk, 0.8);

    // Running board.
    roundedRect(cr, 108, 31, 80, 5, 2);
    fillAndStroke(cr, kChrome, kSteel, 0.8);
    // Nine rivets, at x 114 to 178, centred on the board's height: y 31 plus half of 5 is 33.5.
    for (int x = 114; x < 186; x += 8) {
        circle(cr, x, 33.5, 0.9);
        setColour(cr, kSteel);
        cairo_fill(cr);
    }

    // Belly pan under the hood.
    cairo_move_to(cr, 176, 34);
    cairo_curve_to(cr, 200, 18, 240, 6, 262, 8);
    cairo_curve_to(cr, 280, 10, 292, 18, 298, 30);
    cairo_line_to(cr, 290, 32);
    cairo_curve_to(cr, 270, 22, 230, 22, 188, 40);
    cairo_close_path(cr);
    fillAndStroke(cr, kInk, kInk, 1);

    // Hood and cowl.
    cairo_move_to(cr, 184, 40);
    cairo_curve_to(cr, 210, 24, 250, 14, 272, 18);
    cairo_curve_to(cr, 290, 22, 299, 32, 299, 42);
    cairo_curve_to(cr, 298, 50, 290, 56, 276, 60);
    cairo_curve_to(cr, 250, 68, 220, 78, 196, 88);
    cairo_curve_to(cr, 186, 90, 180, 86, 182, 76);
    cairo_close_path(cr);
    // Over y 14 to 90 the brightest band lies at 14 + 0.85 * 76, about y 79, and the colour
    // returns to plain red at the very top.
    setLinear(cr, 0, 14, 0, 90, {{0, kRedDark}, {0.45, kRed}, {0.85, kRedLight}, {1, kRed}});
    cairo_fill_preserve(cr);
    strokePath(cr, kInk, 1.6);
    // Hood stripes and vents.
    cairo_move_to(cr, 200, 74);
    cairo_curve_to(cr, 236, 62, 262, 52, 292, 44);
    strokePath(cr, kWhite, 4);
    cairo_move_to(cr, 204, 66);
    cairo_curve_to(cr, 236, 56, 262, 46, 290, 38);
    strokePath(cr, kInk, 2);
    // Each vent moves 9 right and 2.2 down to follow the falling hood: the first starts at (214,
    // 44), the third at (232, 39.6).
    for (int i = 0; i < 3; ++i) {
        cairo_move_to(cr, 214 + i * 9, 44 - i * 2.2);
        cairo_line_to(cr, 224 + i * 9, 48 - i * 2.2);
        strokePath(cr, withAlpha(kInk, 0.7), 2);
    }
    drawText(cr, "WINTRO", 238, 29, 11, kWhite, Align::Centre, FontStyle::Bold, &kInk, 1.4);

    // Headlight with a soft glow.
    setRadial(cr, 290, 46, 14, {{0, withAlpha(hex(0xfffbe0), 0.9)}, {1, withAlpha(hex(0xfffbe0), 0)}});
    circle(cr, 290, 46, 14);
    cairo_fill(cr);
    ellipse(cr, 290, 45, 7, 4.5);
    fillAndStroke(cr, hex(0xfff8cf), kInk, 1);

    // Windshield, tinted and see-through.
    cairo_move_to(cr, 182, 84);
    cairo_curve_to(cr, 186, 90, 194, 90, 200, 88);
    cairo_curve_to(cr, 190, 94, 178, 98, 166, 99);
    cairo_line_to(cr, 176, 86);
    cairo_close_path(cr);
    setLinear(cr, 166, 99, 200, 86, {{0, withAlpha(hex(0x9fd0f0), 0.8)}, {1, withAlpha(hex(0x4a7ea8), 0.6)}});
    cairo_fill_preserve(cr);
    strokePath(cr, withAlpha(kInk, 0.8), 1);
    cairo_move_to(cr, 174, 94);
    cairo_line_to(cr, 184, 90);
    strokePath(cr, withAlpha(kWhite, 0.7), 1.2);

    // Handlebar riser and grip where the rider's paws hold on.
    const double gx = vehicle::kGripX + vehicle::kChassisX;
    const double gy = vehicle::kGripY + vehicle::kChassisY;
    cairo_move_to(cr, 186, 82);
    cairo_line_to(cr, gx + 2, gy - 1);
    strokePath(cr, kSteel, 3.2);
    roundedRect(cr, gx - 4, gy - 2.5, 9, 5, 2.5);
    fillAndStroke(cr, kInk, kInk, 0.5);
}

void drawSki(cairo_t* cr) {
    // Drawn at 2.1 x 3: the ski wheel sits at (83.3, 11) and the front guide wheel's centre about
    // 86 units ahead of it, so the tip curls up around that point.
    cairo_move_to(cr, 2, 9);
    cairo_curve_to(cr, 2, 3, 8, 1, 20, 1);
    cairo_line_to(cr, 160, 1);
    cairo_curve_to(cr, 184, 1, 197, 12, 198, 30);
    cairo_curve_to(cr, 198, 35, 188, 35, 187, 30);
    cairo_curve_to(cr, 185, 16, 175, 7, 158, 7);
    cairo_line_to(cr, 20, 7);
    cairo_curve_to(cr, 12, 7, 9, 8, 8, 11);
    cairo_close_path(cr);
    fillAndStroke(cr, kInk, kInk, 0.8);
    // The red line stays inside the blade, one unit below its top edge, and bends up with the tip.
    cairo_move_to(cr, 22, 6);
    cairo_line_to(cr, 158, 6);
    cairo_curve_to(cr, 174, 6, 186, 14, 190, 27);
    strokePath(cr, kRed, 1.6);
    // Spindle bracket the suspension strut lands on.
    cairo_move_to(cr, 66, 6);
    cairo_line_to(cr, 100, 6);
    cairo_line_to(cr, 90, 42);
    cairo_line_to(cr, 77, 42);
    cairo_close_path(cr);
    setLinear(cr, 66, 0, 100, 0, {{0, kSteel}, {0.5, kChrome}, {1, kSteel}});
    cairo_fill_preserve(cr);
    strokePath(cr, kInk, 1);
    circle(cr, 83.3, 12, 3.4);
    fillAndStroke(cr, kChrome, kInk, 0.8);
}

// Layers the strut from back to front: top mount, rod, shock body, spring, lower eye. The rod ends
// at y 50 while the shock body starts at 40, so the body drawn over it hides the rod's upper end
// and no gap shows between them.
void drawSuspension(cairo_t* cr) {
    // The top of the frame sits above the hood; the strut only shows from where it leaves the cowl.
    const double cx = vehicle::kSuspensionWidth / 2.0;
    roundedRect(cr, cx - 5, 92, 10, 8, 2);
    fillAndStroke(cr, kCharcoal, kInk, 0.8);
    roundedRect(cr, cx - 2.6, 4, 5.2, 46, 2);
    setLinear(cr, cx - 2.6, 0, cx + 2.6, 0, {{0, kSteel}, {0.5, kChrome}, {1, kSteel}});
    cairo_fill_preserve(cr);
    strokePath(cr, kInk, 0.6);
    roundedRect(cr, cx - 4.5, 40, 9, 56, 3);
    setLinear(cr, cx - 4.5, 0, cx + 4.5, 0, {{0, kCharcoal}, {0.45, kSteel}, {1, kCharcoal}});
    cairo_fill_preserve(cr);
    strokePath(cr, kInk, 0.8);
    // Coil spring around the shock body.
    const int turns = 9;
    for (int i = 0; i < turns; ++i) {
        // Coils start at y 46 and rise 5.2 each, so the ninth starts at 87.6, still within the
        // shock body's 40 to 96. They reach 8.5 to each side of the centre, wider than the body's
        // 4.5.
        const double y = 46 + i * 5.2;
        cairo_move_to(cr, cx - 8.5, y);
        cairo_curve_to(cr, cx - 3, y + 3.5, cx + 3, y + 3.5, cx + 8.5, y + 2.6);
        strokePath(cr, hex(0xffc21a), 2.4);
    }
    circle(cr, cx, 5, 4.2);
    fillAndStroke(cr, kSteel, kInk, 0.8);
    circle(cr, cx, 5, 1.6);
    setColour(cr, kInk);
    cairo_fill(cr);
}

struct Pulley {
    double x, y, r;
};

// The track belt: the hull of the rear idler, the bottom idler and the front drive sprocket.
const Pulley kPulleys[3] = {{30, 40, 36}, {232, 26, 22}, {298, 72, 24}};

// Samples the hull outline counter-clockwise, inset by `inset`, one point per unit of length.
std::vector<std::pair<double, double>> beltOutline(double inset) {
    std::vector<std::pair<double, double>> points;
    // angles[i] is the direction from a pulley's centre to the point where the outer tangent
    // towards the next pulley touches it. The same direction holds at both ends of that tangent.
    // For the first pair the bottoms are level (40 - 36 = 26 - 22 = 4), so the angle is -90
    // degrees and the run is flat at y 4. The centres must lie further apart than the radii
    // differ, or acos has no valid result.
    double angles[3];
    for (int i = 0; i < 3; ++i) {
        const Pulley& a = kPulleys[i];
        const Pulley& b = kPulleys[(i + 1) % 3];
        const double dx = b.x - a.x, dy = b.y - a.y;
        const double d = std::hypot(dx, dy);
        angles[i] = std::atan2(dy, dx) - std::acos((a.r - b.r) / d);
    }
    // Each pass adds the arc around pulley i + 1, from its incoming tangent to its outgoing one,
    // and then the straight run to the pulley after it. The third run ends where the first arc
    // began, which closes the loop.
    for (int i = 0; i < 3; ++i) {
        const Pulley& p = kPulleys[(i + 1) % 3];
        const Pulley& next = kPulleys[(i + 2) % 3];
        double from = angles[i];
        // atan2 and acos can put the outgoing angle below the incoming one; adding full turns
        // keeps the arc going counter-clockwise.
        double to = angles[(i + 1) % 3];
        while (to < from) to += 2 * M_PI;
        // Shrinking all radii equally leaves their differences, and so the tangent angles,
        // unchanged; the inset outline therefore runs parallel to the outer one. The inset must
        // stay below the smallest radius, 22.
        const double r = p.r - inset;
        // A step of 1 / r radians covers one unit of arc. The end angle is left out because the
        // straight run starts with that very point.
        for (double t = from; t < to; t += 1.0 / r) points.emplace_back(p.x + r * std::cos(t), p.y + r * std::sin(t));
        const double sx = p.x + r * std::cos(to), sy = p.y + r * std::sin(to);
        const double ex = next.x + (next.r - inset) * std::cos(to), ey = next.y + (next.r - inset) * std::sin(to);
        const double length = std::hypot(ex - sx, ey - sy);
        // The end point is left out as well, since the next arc supplies it.
        for (double s = 0; s < length; s += 1.0)
            points.emplace_back(sx + (ex - sx) * s / length, sy + (ey - sy) * s / length);
    }
    return points;
}

// Reads the first point unconditionally, so the list must not be empty.
void tracePolygon(cairo_t* cr, const std::vector<std::pair<double, double>>& points) {
    cairo_move_to(cr, points[0].first, points[0].second);
    for (const auto& p : points) cairo_line_to(cr, p.first, p.second);
    cairo_close_path(cr);
}

// Builds the belt from solid layers: lugs first, then the whole outer shape over their bases, ribs
// on top, and finally the inner shape, which leaves a band 7 units wide. Points lie about one unit
// apart, so an index into the outline doubles as a distance along it.
void drawTrack(cairo_t* cr, double lugPhase) {
    const auto outer = beltOutline(0);
    const auto inner = beltOutline(7);
    // Lugs stand out of the belt every 11 units; the second frame shifts them half a step.
    const double spacing = 11;
    for (size_t i = 0; i < outer.size(); ++i) {
        // Comparing with 1 picks one index per step even when the phase is fractional. Phase 0
        // selects 0, 11, 22; phase 5.5 selects 6, 17, 28, because 6 + 5.5 leaves a remainder of
        // 0.5.
        if (std::fmod(i + lugPhase, spacing) >= 1.0) continue;
        const size_t j = (i + 1) % outer.size();
        const double tx = outer[j].first - outer[i].first, ty = outer[j].second - outer[i].second;
        const double len = std::hypot(tx, ty);
        // Two coinciding points have no direction, and the divisions below would fail.
        if (len == 0) continue;
        const double nx = ty / len, ny = -tx / len;  // outward for a counter-clockwise outline
        // Half a lug's length along the belt, so a lug is 6 units long.
        const double ux = tx / len * 3, uy = ty / len * 3;
        // The base starts half a unit inside the outline so that no seam shows against the belt;
        // of the lug's height of 3.6, about 3.1 stands out.
        const double x = outer[i].first - nx * 0.5, y = outer[i].second - ny * 0.5;
        cairo_move_to(cr, x - ux, y - uy);
        cairo_line_to(cr, x + ux, y + uy);
        cairo_line_to(cr, x + ux + nx * 3.6, y + uy + ny * 3.6);
        cairo_line_to(cr, x - ux + nx * 3.6, y - uy + ny * 3.6);
        cairo_close_path(cr);
    }
    // The loop has collected the lugs as closed subpaths of one path, which a single fill paints.
    setColour(cr, kInk);
    cairo_fill(cr);
    tracePolygon(cr, outer);
    setColour(cr, hex(0x202226));
    cairo_fill(cr);
    // Belt texture: short ribs between the lugs.
    for (size_t i = 0; i < outer.size(); ++i) {
        // The extra half step puts ribs between lugs: at phase 0 they fall on 6, 17, 28, and at
        // phase 5.5 on 0, 11, 22.
        if (std::fmod(i + lugPhase + spacing / 2, spacing) >= 1.0) continue;
        // The inner outline has fewer points because its arcs are shorter, so the index is scaled:
        // halfway round the outer outline maps to halfway round the inner one. As i is below
        // outer.size(), k stays in range.
        const size_t k = i * inner.size() / outer.size();
        cairo_move_to(cr, outer[i].first, outer[i].second);
        cairo_line_to(cr, inner[k].first, inner[k].second);
        strokePath(cr, hex(0x3a3d44), 1.1);
    }
    // Must follow the ribs, whose inner ends it trims to a clean edge.
    tracePolygon(cr, inner);
    setLinear(cr, 0, 10, 0, 96, {{0, hex(0x2a2e35)}, {1, hex(0x464c56)}});
    cairo_fill(cr);
    // Slide rail and suspension arms inside the belt.
    roundedRect(cr, 26, 9, 210, 6, 3);
    fillAndStroke(cr, kSteel, kInk, 0.8);
    cairo_move_to(cr, 110, 14);
    cairo_line_to(cr, 150, 62);
    cairo_move_to(cr, 200, 14);
    cairo_line_to(cr, 240, 66);
    strokePath(cr, hex(0x70767f), 4.5);
    cairo_move_to(cr, 60, 14);
    cairo_line_to(cr, 200, 70);
    strokePath(cr, hex(0x5b616b), 3);
}

void drawSmallWheel(cairo_t* cr) {
    // Half of 40 gives 20, for both the centre and the base of the radii below. The rim's radius
    // of 19.2 plus half its line width stays just inside the frame.
    const double c = vehicle::kSmallWheelSize / 2.0;
    circle(cr, c, c, c - 0.8);
    fillAndStroke(cr, hex(0x1b1c20), kInk, 1);
    circle(cr, c, c, c * 0.66);
    setRadial(cr, c - 3, c + 3, c * 0.8, {{0, kWhite}, {0.6, kChrome}, {1, hex(0x8d96a3)}});
    cairo_fill(cr);
    for (int i = 0; i < 5; ++i) {
        // Five holes 72 degrees apart, turned by 0.3 radians. They sit 8 units from the centre
        // with radius 2.6, between the hub at 4 and the edge of the disc at 13.2.
        const double a = i * 2 * M_PI / 5 + 0.3;
        circle(cr, c + std::cos(a) * c * 0.4, c + std::sin(a) * c * 0.4, c * 0.13);
        setColour(cr, hex(0x4a505a));
        cairo_fill(cr);
    }
    circle(cr, c, c, c * 0.2);
    fillAndStroke(cr, kRed, kInk, 0.8);
}

}  // namespace

// The preview looks frames up by these names, so a rename must be made there too. The second track
// frame's phase of 5.5 is half the lug spacing of 11 in drawTrack and has to change with it.
std::vector<FrameSpec> snowmobileFrames() {
    using namespace vehicle;
    return {
        {"fullVehicleBodyLong.png", kBodyWidth, kBodyHeight, drawBody},
        {"frontSki.png", kSkiWidth, kSkiHeight, drawSki},
        {"frontSuspension.png", kSuspensionWidth, kSuspensionHeight, drawSuspension},
        {"snowmobileTrack1.png", kTrackWidth, kTrackHeight, [](cairo_t* cr) { drawTrack(cr, 0); }},
        {"snowmobileTrack2.png", kTrackWidth, kTrackHeight, [](cairo_t* cr) { drawTrack(cr, 5.5); }},
        {"smallWheel.png", kSmallWheelSize, kSmallWheelSize, drawSmallWheel},
        // Transparent on purpose: the markers only carry the wheels' positions and rotations.
        {"blank4x4.png", 4, 4, [](cairo_t*) {}},
    };
}

}  // namespace assetgen
