#include "BearArt.h"

#include <cmath>
#include <string>

#include "Paint.h"
#include "VehicleGeometry.h"

namespace assetgen {

namespace {

const Rgba kFur = hex(0x8a5632);
const Rgba kFurDark = hex(0x5e3820);
const Rgba kFurFar = hex(0x6d4327);
const Rgba kMuzzle = hex(0xd6a877);
const Rgba kOutline = hex(0x2a170c);
const Rgba kNose = hex(0x1a1210);
const Rgba kScarf = hex(0xe0362c);
const Rgba kScarfDark = hex(0x9c1f19);
const Rgba kBeanie = hex(0x2f6fd1);
const Rgba kBeanieBand = hex(0xeef3fa);

struct P {
    double x, y;
};

P add(P a, P b) { return {a.x + b.x, a.y + b.y}; }
P polar(double length, double angleFromUp) { return {length * std::sin(angleFromUp), length * std::cos(angleFromUp)}; }

// A furry limb segment: outline first, then the fill, both with round caps.
void limb(cairo_t* cr, P a, P b, double width, const Rgba& fill) {
    cairo_move_to(cr, a.x, a.y);
    cairo_line_to(cr, b.x, b.y);
    cairo_set_line_width(cr, width + 2.4);
    setColour(cr, kOutline);
    cairo_stroke(cr);
    cairo_move_to(cr, a.x, a.y);
    cairo_line_to(cr, b.x, b.y);
    cairo_set_line_width(cr, width);
    setColour(cr, fill);
    cairo_stroke(cr);
}

// Two-bone reach from `root` to `target`: the middle joint bends to the side `bendSign` gives.
P middleJoint(P root, P target, double first, double second, double bendSign) {
    const double dx = target.x - root.x, dy = target.y - root.y;
    double d = std::hypot(dx, dy);
    d = std::fmin(d, first + second - 0.01);
    const double a = (first * first - second * second + d * d) / (2 * d);
    const double h = std::sqrt(std::fmax(first * first - a * a, 0));
    const double ux = dx / d, uy = dy / d;
    return {root.x + ux * a - uy * h * bendSign, root.y + uy * a + ux * h * bendSign};
}

void paw(cairo_t* cr, P c, double r, const Rgba& fill) {
    circle(cr, c.x, c.y, r);
    fillAndStroke(cr, fill, kOutline, 1.2);
    for (int i = -1; i <= 1; ++i) {
        circle(cr, c.x + r * 0.55, c.y + i * r * 0.45, r * 0.16);
        setColour(cr, withAlpha(kOutline, 0.6));
        cairo_fill(cr);
    }
}

// The head in profile looking along +x, skull of radius r centred at c; `tilt` in radians.
void head(cairo_t* cr, P c, double r, double tilt) {
    cairo_save(cr);
    cairo_translate(cr, c.x, c.y);
    cairo_rotate(cr, tilt);
    // Ear at the back, half hidden by the beanie.
    circle(cr, -r * 0.45, r * 0.8, r * 0.32);
    fillAndStroke(cr, kFurDark, kOutline, 1.2);
    circle(cr, 0, 0, r);
    setRadial(cr, -r * 0.3, r * 0.3, r * 1.3, {{0, hex(0xa06a42)}, {1, kFur}});
    cairo_fill_preserve(cr);
    strokePath(cr, kOutline, 1.4);
    // Snout.
    ellipse(cr, r * 0.78, -r * 0.28, r * 0.55, r * 0.4);
    fillAndStroke(cr, kMuzzle, kOutline, 1.2);
    ellipse(cr, r * 1.22, -r * 0.14, r * 0.18, r * 0.14);
    setColour(cr, kNose);
    cairo_fill(cr);
    cairo_move_to(cr, r * 1.05, -r * 0.5);
    cairo_curve_to(cr, r * 0.95, -r * 0.6, r * 0.8, -r * 0.58, r * 0.7, -r * 0.5);
    strokePath(cr, kOutline, 1);
    // Eye with a glint.
    circle(cr, r * 0.42, r * 0.22, r * 0.13);
    setColour(cr, kNose);
    cairo_fill(cr);
    circle(cr, r * 0.46, r * 0.27, r * 0.05);
    setColour(cr, hex(0xffffff));
    cairo_fill(cr);
    // Beanie with a turned-up band and a pompom.
    cairo_move_to(cr, -r * 0.98, r * 0.2);
    cairo_curve_to(cr, -r * 1.0, r * 1.25, r * 0.75, r * 1.35, r * 0.82, r * 0.45);
    cairo_close_path(cr);
    setLinear(cr, 0, r * 0.2, 0, r * 1.3, {{0, hex(0x23559f)}, {1, kBeanie}});
    cairo_fill_preserve(cr);
    strokePath(cr, kOutline, 1.2);
    cairo_move_to(cr, -r * 1.02, r * 0.22);
    cairo_curve_to(cr, -r * 0.4, r * 0.48, r * 0.4, r * 0.62, r * 0.86, r * 0.5);
    strokePath(cr, kBeanieBand, r * 0.22);
    circle(cr, -r * 0.55, r * 1.18, r * 0.22);
    fillAndStroke(cr, kBeanieBand, kOutline, 1);
    cairo_restore(cr);
}

// Torso from the pelvis to the neck, leaning by `lean` radians from upright, `width` across.
void torso(cairo_t* cr, P pelvis, double length, double width, double lean) {
    cairo_save(cr);
    cairo_translate(cr, pelvis.x, pelvis.y);
    cairo_rotate(cr, -lean);
    const double w = width / 2;
    cairo_move_to(cr, -w * 0.9, 0);
    cairo_curve_to(cr, -w * 1.15, length * 0.5, -w * 0.8, length, 0, length);
    cairo_curve_to(cr, w * 0.8, length, w * 1.2, length * 0.55, w, 0);
    cairo_curve_to(cr, w * 0.8, -w * 0.7, -w * 0.8, -w * 0.7, -w * 0.9, 0);
    cairo_close_path(cr);
    setRadial(cr, -w * 0.2, length * 0.55, length, {{0, hex(0x9a633b)}, {1, kFur}});
    cairo_fill_preserve(cr);
    strokePath(cr, kOutline, 1.5);
    // Lighter belly on the front side.
    ellipse(cr, w * 0.42, length * 0.38, w * 0.45, length * 0.3);
    setColour(cr, withAlpha(kMuzzle, 0.75));
    cairo_fill(cr);
    // Scarf around the neck with its end flying back in the wind.
    roundedRect(cr, -w * 0.85, length * 0.78, w * 1.7, length * 0.16, length * 0.06);
    fillAndStroke(cr, kScarf, kOutline, 1.2);
    cairo_move_to(cr, -w * 0.7, length * 0.86);
    cairo_curve_to(cr, -w * 1.4, length * 0.9, -w * 1.8, length * 0.7, -w * 2.3, length * 0.8);
    cairo_line_to(cr, -w * 2.2, length * 0.64);
    cairo_curve_to(cr, -w * 1.7, length * 0.58, -w * 1.2, length * 0.74, -w * 0.6, length * 0.76);
    cairo_close_path(cr);
    fillAndStroke(cr, kScarfDark, kOutline, 1.1);
    cairo_restore(cr);
}

// The seated rider in chassis-relative points; lean -1 is fully back, +1 fully forward.
void seatedBear(cairo_t* cr, double lean) {
    const double torsoLean = (14 + 20 * lean) * M_PI / 180;
    const P pelvis{-44 + 8 * lean, 34};
    const P shoulder = add(pelvis, polar(60, torsoLean));
    const P neck = add(pelvis, polar(70, torsoLean));
    const P headCentre = add(neck, polar(24, torsoLean + 0.25));
    const P grip{vehicle::kGripX, vehicle::kGripY};
    const P foot{vehicle::kFootX, vehicle::kFootY};
    const P hip = add(pelvis, P{4, -2});
    const double upperArm = 50, lowerArm = 50, thigh = 44, shin = 46;
    const P far{3, 2};

    // Far side limbs, a shade darker and a little behind.
    const P farHip = add(hip, far), farFoot = add(foot, P{-4, 2});
    const P farKnee = middleJoint(farHip, farFoot, thigh, shin, 1);
    limb(cr, farHip, farKnee, 19, kFurFar);
    limb(cr, farKnee, farFoot, 17, kFurFar);
    paw(cr, farFoot, 8, kFurDark);
    const P farShoulder = add(shoulder, far), farGrip = add(grip, P{-3, 2});
    const P farElbow = middleJoint(farShoulder, farGrip, upperArm, lowerArm, -1);
    limb(cr, farShoulder, farElbow, 15, kFurFar);
    limb(cr, farElbow, farGrip, 14, kFurFar);

    torso(cr, pelvis, 72, 48, torsoLean);

    const P knee = middleJoint(hip, foot, thigh, shin, 1);
    limb(cr, hip, knee, 21, kFur);
    limb(cr, knee, foot, 18, kFur);
    paw(cr, add(foot, P{3, 0}), 8.5, kFurDark);

    head(cr, headCentre, 26, -0.15 * lean);

    const P elbow = middleJoint(shoulder, grip, upperArm, lowerArm, -1);
    limb(cr, shoulder, elbow, 16, kFur);
    limb(cr, elbow, grip, 15, kFur);
    paw(cr, grip, 7.5, kFurDark);
}

void riderFrame(cairo_t* cr, double lean) {
    // The rider sprite hangs on the body at (20, 14) turned 10 degrees clockwise; drawing in
    // chassis-relative points through that placement keeps the paws on the grip in every pose.
    cairo_rotate(cr, 10 * M_PI / 180);
    cairo_translate(cr, 120, 36);
    seatedBear(cr, lean);
}

// Limb frames: the body box is the whole frame, joints sit a tenth of the height in from each end.
void limbFrame(cairo_t* cr, double w, double h, double width, const Rgba& fill) {
    limb(cr, {w / 2, width / 2 + 1.5}, {w / 2, h - width / 2 - 1.5}, width, fill);
}

void ragdollHead(cairo_t* cr) { head(cr, {35, 31}, 30, 0); }

void ragdollTorso(cairo_t* cr) {
    using namespace bear;
    torso(cr, {kTorsoWidth / 2.0, kTorsoWidth * 0.4}, kTorsoHeight - kTorsoWidth * 0.4 - 2, kTorsoWidth * 0.92, 0);
}

void ragdollLowerArm(cairo_t* cr) {
    using namespace bear;
    const double w = kLowerArmWidth, h = kLowerArmHeight;
    limb(cr, {w / 2, 16}, {w / 2, h - w / 2 - 1.5}, w - 4, kFur);
    paw(cr, {w / 2, 11}, 10.5, kFurDark);
}

void ragdollLowerLeg(cairo_t* cr) {
    using namespace bear;
    const double w = kLowerLegWidth, h = kLowerLegHeight;
    limb(cr, {w / 2, 14}, {w / 2, h - 13}, 24, kFur);
    // Foot pointing forward, along +x.
    ellipse(cr, w / 2 + 4, 8, 13, 7);
    fillAndStroke(cr, kFurDark, kOutline, 1.2);
    ellipse(cr, w / 2 + 4, 5, 9, 3);
    setColour(cr, withAlpha(kMuzzle, 0.7));
    cairo_fill(cr);
}

}  // namespace

std::vector<FrameSpec> bearFrames() {
    using namespace vehicle;
    std::vector<FrameSpec> frames;
    for (int i = 1; i <= 9; ++i) {
        const double lean = 1.0 - (i - 1) / 4.0;  // rider_1 fully forward ... rider_9 fully back
        frames.push_back({"rider_" + std::to_string(i) + ".png", kRiderWidth, kRiderHeight,
                          [lean](cairo_t* cr) { riderFrame(cr, lean); }});
    }
    using namespace bear;
    frames.push_back({"bearRagDoll-head.png", kHeadWidth, kHeadHeight, ragdollHead});
    frames.push_back({"bearRagDoll-torso.png", kTorsoWidth, kTorsoHeight, ragdollTorso});
    frames.push_back({"bearRagDoll-upperArm.png", kUpperArmWidth, kUpperArmHeight,
                      [](cairo_t* cr) { limbFrame(cr, kUpperArmWidth, kUpperArmHeight, kUpperArmWidth - 4, kFur); }});
    frames.push_back({"bearRagDoll-lowerArm.png", kLowerArmWidth, kLowerArmHeight, ragdollLowerArm});
    frames.push_back({"bearRagDoll-upperLeg.png", kUpperLegWidth, kUpperLegHeight,
                      [](cairo_t* cr) { limbFrame(cr, kUpperLegWidth, kUpperLegHeight, kUpperLegWidth - 4, kFur); }});
    frames.push_back({"bearRagDoll-lowerLeg.png", kLowerLegWidth, kLowerLegHeight, ragdollLowerLeg});
    return frames;
}

}  // namespace assetgen
