#include "VehiclePreview.h"

#include <cassert>
#include <cmath>

#include "Canvas.h"
#include "Paint.h"

namespace assetgen {

namespace {

struct Placement {
    double x = 0, y = 0;            ///< position in the parent's content space
    double anchorX = 0.5, anchorY = 0.5;
    double scaleX = 1, scaleY = 1;
    double rotation = 0;            ///< degrees, clockwise
};

// Applies one sprite's node transform and returns with the origin at its content's bottom-left.
void enterSprite(cairo_t* cr, const FrameSpec& frame, const Placement& p) {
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
    cairo_move_to(cr, x - 12, y);
    cairo_line_to(cr, x + 12, y);
    cairo_move_to(cr, x, y - 12);
    cairo_line_to(cr, x, y + 12);
    strokePath(cr, colour, 3);
}

}  // namespace

void drawAssembledSnowmobile(cairo_t* cr, const std::map<std::string, const FrameSpec*>& frames,
                             const std::string& riderFrame) {
    auto frame = [&](const std::string& name) -> const FrameSpec& {
        auto found = frames.find(name);
        assert(found != frames.end() && "drawAssembledSnowmobile: pass the vehicle sheet's frames");
        return *found->second;
    };
    const double chassisX = 0, chassisY = 300;
    const double skiX = 420, skiY = -30, guideX = 600, guideY = -90;
    const FrameSpec& body = frame("fullVehicleBodyLong.png");
    const FrameSpec& track = frame("snowmobileTrack1.png");
    const FrameSpec& wheel = frame("smallWheel.png");
    const Placement bodyPlace{chassisX, chassisY, 0.5 - 10.0 / body.width, 0.5, 3, 3, 0};

    // Track and its idlers hang on the body behind it.
    cairo_save(cr);
    enterSprite(cr, body, bodyPlace);
    cairo_save(cr);
    enterSprite(cr, track, {220, -10, 0.9, 0.5, 0.8, 1, -5});
    track.draw(cr);
    const double wheelX[6] = {200, 25, 110, 280, 250, 150};
    const double wheelY[6] = {65, 25, 65, 74, 80, 26};
    const double wheelScale[6] = {0.65, 0.35, 0.65, 0.65, 0.25, 0.45};
    for (int i = 0; i < 6; ++i)
        drawSprite(cr, wheel, {wheelX[i], wheelY[i], 0.5, 0.5, wheelScale[i], wheelScale[i], 0});
    cairo_restore(cr);
    body.draw(cr);
    // Spring at its start length: the ski wheel hangs at the bottom of its groove.
    const double frontRatio = std::hypot(420.0 - 375.0, -330.0 - 30.0) / 392.5876;
    drawSprite(cr, frame(riderFrame), {20, 14, 0, 0, 1, 1, 10});
    drawSprite(cr, frame("frontSuspension.png"), {280, 90, 0.5, 1, 1, 0.48 + frontRatio * 0.48, 5});
    cairo_restore(cr);

    const double skiRotation = -std::atan2(guideY - skiY, guideX - skiX) * 180 / M_PI;
    drawSprite(cr, frame("frontSki.png"), {skiX, skiY, 0.416309, 0.25, 2.1, 3, skiRotation});
}

Image renderVehiclePreview(const std::map<std::string, const FrameSpec*>& frames, const std::string& riderFrame) {
    // World units, placement point at the origin: the bodies' start positions of the snowmobile.
    const double chassisX = 0, chassisY = 300;
    const double skiX = 420, skiY = -30, guideX = 600, guideY = -90;
    const double minX = -800, maxX = 900, minY = -300, maxY = 900;
    const double pixelsPerUnit = 0.6;
    const int width = static_cast<int>((maxX - minX) * pixelsPerUnit);
    const int height = static_cast<int>((maxY - minY) * pixelsPerUnit);
    return renderPicture(width, height, 1, [&](cairo_t* cr) {
        setLinear(cr, 0, 0, 0, height, {{0, hex(0xdfeaf5)}, {1, hex(0x9cc3e6)}});
        cairo_paint(cr);
        cairo_scale(cr, pixelsPerUnit, pixelsPerUnit);
        cairo_translate(cr, -minX, -minY);
        // Snow at the height the track wheels stand on.
        cairo_rectangle(cr, minX, minY, maxX - minX, -30 - minY);
        setColour(cr, hex(0xf4f8fc));
        cairo_fill(cr);

        drawAssembledSnowmobile(cr, frames, riderFrame);

        // Physics shapes of the snowmobile, in the chassis and wheel frames.
        const Rgba box = withAlpha(hex(0x0050ff), 0.85), top = withAlpha(hex(0xff8a00), 0.85);
        const Rgba wheels = withAlpha(hex(0x00b050), 0.9);
        cairo_rectangle(cr, chassisX - 120, chassisY - 90, 240, 180);
        strokePath(cr, box, 4);
        outlineCircle(cr, chassisX, chassisY + 260, 240, top);
        outlineCircle(cr, chassisX, chassisY + 60, 60, box);
        outlineCircle(cr, chassisX + 90, chassisY, 90, box);
        outlineCircle(cr, chassisX - 90, chassisY, 90, box);
        outlineCircle(cr, chassisX + 360, chassisY, 90, box);
        outlineCircle(cr, chassisX - 360, chassisY - 100, 90, box);
        outlineCircle(cr, skiX, skiY, 30, wheels);
        outlineCircle(cr, guideX, guideY, 60, wheels);
        outlineCircle(cr, 0, 120, 150, wheels);
        outlineCircle(cr, -360, 120, 150, wheels);
    });
}

}  // namespace assetgen
