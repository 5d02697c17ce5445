/*
 * Assembles the snowmobile from its separate frames and overlays the physics shapes, so that art
 * and geometry can be compared in one picture. drawAssembledSnowmobile() nests sprite transforms
 * the way a scene graph would: track, rider and suspension sit in the body's space, the idlers in
 * the track's, and the ski in world space. renderVehiclePreview() sets up a world-unit view,
 * paints sky and snow, draws the assembly, and puts the outlines on top.
 */
#include "VehiclePreview.h"

#include <cassert>
#include <cmath>

#include "Canvas.h"
#include "Paint.h"
#include "game/vehicles/geometry/SnowmobileGeometry.h"

namespace assetgen {

namespace {

// Filled by position in brace lists below, so the order of the fields matters.
struct Placement {
    double x = 0, y = 0;  ///< position in the parent's content space
    double anchorX = 0.5, anchorY = 0.5;
    double scaleX = 1, scaleY = 1;
    double rotation = 0;  ///< degrees, clockwise
};

// Applies one sprite's node transform and returns with the origin at its content's bottom-left.
void enterSprite(cairo_t* cr, const FrameSpec& frame, const Placement& p) {
    // Cairo applies the latest transform to the drawing first: the anchor moves to the origin,
    // then scaling, rotation and the move to the position follow. Another order would turn or
    // scale the sprite about the wrong point. The angle is negated because a positive Cairo
    // rotation runs counter-clockwise with y up.
    cairo_translate(cr, p.x, p.y);
    cairo_rotate(cr, -p.rotation * M_PI / 180);
    cairo_scale(cr, p.scaleX, p.scaleY);
    cairo_translate(cr, -p.anchorX * frame.width, -p.anchorY * frame.height);
}

void drawSprite(cairo_t* cr, const FrameSpec& frame, const Placement& p) {
    cairo_save(cr);
    enterSprite(cr, frame, p);
    frame.draw(cr);
    cairo_restore(cr);
}

void outlineCircle(cairo_t* cr, double x, double y, double r, const Rgba& colour) {
    circle(cr, x, y, r);
    strokePath(cr, colour, 4);
    // The cross marks the centre with arms of 12 units, whatever the radius.
    cairo_move_to(cr, x - 12, y);
    cairo_line_to(cr, x + 12, y);
    cairo_move_to(cr, x, y - 12);
    cairo_line_to(cr, x, y + 12);
    strokePath(cr, colour, 3);
}

Placement placementOf(const snowmobile::SpritePlacement& p) {
    return {p.position.x, p.position.y, p.anchor.x, p.anchor.y, p.scale.x, p.scale.y, p.rotation};
}

}  // namespace

void drawAssembledSnowmobile(cairo_t* cr, const std::map<std::string, const FrameSpec*>& frames,
                             const std::string& riderFrame) {
    using namespace snowmobile;
    auto frame = [&](const std::string& name) -> const FrameSpec& {
        auto found = frames.find(name);
        assert(found != frames.end() && "drawAssembledSnowmobile: pass the vehicle sheet's frames");
        return *found->second;
    };
    const Point ski = wheelGeometry(Wheel::Ski).start, guide = wheelGeometry(Wheel::Guide).start;
    const FrameSpec& body = frame("fullVehicleBodyLong.png");
    const FrameSpec& track = frame("snowmobileTrack1.png");
    const FrameSpec& wheel = frame("smallWheel.png");
    // The anchor puts the chassis centre, not the middle of the frame, on the start position; in
    // points that is 150 - kBodyCentreShift for the 300-wide body.
    const Placement bodyPlace{
        kChassisStart.x, kChassisStart.y, 0.5 - kBodyCentreShift / body.width, 0.5, kBodyScale, kBodyScale, 0};

    // Track and its idlers hang on the body behind it.
    cairo_save(cr);
    enterSprite(cr, body, bodyPlace);
    // The inner save lets the restore after the idlers return to the body's space, where the body,
    // rider and suspension are drawn next.
    cairo_save(cr);
    enterSprite(cr, track, placementOf(kTrackSprite));
    track.draw(cr);
    for (const SmallWheel& idler : kSmallWheels)
        drawSprite(cr, wheel, {idler.position.x, idler.position.y, 0.5, 0.5, idler.scale, idler.scale, 0});
    cairo_restore(cr);
    body.draw(cr);
    // Spring at its start length: the ski wheel hangs at the bottom of its groove.
    const WheelGeometry& skiWheel = wheelGeometry(Wheel::Ski);
    // Groove length over rest length stretches the strut: a ratio of 0.5 would give 1.5 times the
    // base scale. The rest length must not be zero.
    const double frontRatio =
        std::hypot(skiWheel.grooveBottom.x - skiWheel.grooveTop.x, skiWheel.grooveBottom.y - skiWheel.grooveTop.y) /
        skiWheel.restLength;
    drawSprite(cr, frame(riderFrame), placementOf(kRiderSprite));
    Placement suspension = placementOf(kFrontSuspensionSprite);
    suspension.scaleY = kSuspensionBaseScale + frontRatio * kSuspensionBaseScale;
    drawSprite(cr, frame("frontSuspension.png"), suspension);
    cairo_restore(cr);

    // atan2 measures counter-clockwise while Placement turns clockwise, hence the minus: a guide
    // wheel 45 degrees above the ski wheel gives -45. The ski comes after the body's restore
    // because both wheel positions are in world units.
    const double skiRotation = -std::atan2(guide.y - ski.y, guide.x - ski.x) * 180 / M_PI;
    drawSprite(cr, frame("frontSki.png"),
               {ski.x, ski.y, kSkiAnchor.x, kSkiAnchor.y, kSkiScale.x, kSkiScale.y, skiRotation});
}

Image renderVehiclePreview(const std::map<std::string, const FrameSpec*>& frames, const std::string& riderFrame) {
    using namespace snowmobile;
    // World units, placement point at the origin: the bodies' start positions of the snowmobile.
    const double minX = -800, maxX = 900, minY = -300, maxY = 900;
    const double pixelsPerUnit = 0.6;
    // 1700 x 1200 world units at 0.6 give a picture of 1020 x 720.
    const int width = static_cast<int>((maxX - minX) * pixelsPerUnit);
    const int height = static_cast<int>((maxY - minY) * pixelsPerUnit);
    return renderPicture(width, height, 1, [&](cairo_t* cr) {
        setLinear(cr, 0, 0, 0, height, {{0, hex(0xdfeaf5)}, {1, hex(0x9cc3e6)}});
        cairo_paint(cr);
        // The sky is painted before this in picture points. Scaling comes ahead of the translation
        // so that the shift is in world units and brings (-800, -300) to the bottom-left corner.
        cairo_scale(cr, pixelsPerUnit, pixelsPerUnit);
        cairo_translate(cr, -minX, -minY);
        // Snow at the height the track wheels stand on.
        const WheelGeometry& rear = wheelGeometry(Wheel::Rear);
        // The lowest point of the rear wheel, its centre height less its radius.
        const double snowY = rear.start.y - rear.radius;
        cairo_rectangle(cr, minX, minY, maxX - minX, snowY - minY);
        setColour(cr, hex(0xf4f8fc));
        cairo_fill(cr);

        drawAssembledSnowmobile(cr, frames, riderFrame);

        // Physics shapes of the snowmobile, in the chassis and wheel frames.
        const Rgba box = withAlpha(hex(0x0050ff), 0.85), top = withAlpha(hex(0xff8a00), 0.85);
        const Rgba wheels = withAlpha(hex(0x00b050), 0.9);
        const Point chassis = kChassisStart;
        // Cairo wants a corner, so half the size is taken off the chassis centre.
        cairo_rectangle(cr, chassis.x - kChassisWidth / 2, chassis.y - kChassisHeight / 2, kChassisWidth,
                        kChassisHeight);
        strokePath(cr, box, 4);
        for (const ChassisCircle& c : kChassisCircles) {
            // Chassis circles are relative to the chassis and need its position added; the wheel
            // starts below are already in world units.
            outlineCircle(cr, chassis.x + c.centre.x, chassis.y + c.centre.y, c.radius,
                          c.contact == Contact::Top ? top : box);
        }
        for (const WheelGeometry& w : kWheels) outlineCircle(cr, w.start.x, w.start.y, w.radius, wheels);
    });
}

}  // namespace assetgen
