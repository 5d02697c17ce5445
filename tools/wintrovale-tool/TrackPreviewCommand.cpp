// track-preview FILE OUT.png [--resources DIR]: the track a level script makes, drawn side on in
// its area's colours (built without a GL context, with Cairo), and one JSON line of what is on it.

#include <cairo.h>
#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <regex>
#include <string>
#include <vector>

#include "BuiltTrack.h"
#include "JsonWriter.h"
#include "ToolArguments.h"
#include "ToolCommands.h"
#include "engine/base/Array.h"
#include "engine/base/Dictionary.h"
#include "engine/base/Number.h"
#include "engine/base/String.h"
#include "game/level/LevelLookSettings.h"
#include "game/level/LevelVertices.h"
#include "game/track/RaceTrackColors.h"

namespace {

constexpr int kWidth = 1200;
constexpr int kHeight = 320;
constexpr double kMarginLeft = 20;
constexpr double kMarginRight = 20;
// Room for the caption above and the sign labels between caption and profile.
constexpr double kMarginTop = 64;
constexpr double kMarginBottom = 24;
// Sign boards drawn in red: the hazards. Jumps are counted by their signs.
constexpr const char* kJumpSign = "signJump.png";
constexpr const char* kCrevasseSign = "signCrevasse.png";

struct SignMark {
    double x = 0;
    double y = 0;
    std::string board;
};

struct TrackSummary {
    std::vector<engine::Point> track;
    engine::Point start;
    engine::Point finish;
    std::vector<SignMark> signs;
    double length = 0;
    double lowest = 0;
    double highest = 0;
};

/// The area of a track file named as the game names them ("%d_%d"); any other name is drawn in
/// the first area's colours.
unsigned areaOfFile(const std::string& path) {
    const std::string name = path.substr(path.find_last_of('/') + 1);
    static const std::regex trackName("([0-9])_[0-9]+");
    std::smatch match;
    if (!std::regex_match(name, match, trackName)) return 0;
    return static_cast<unsigned>(std::stoi(match[1].str()));
}

std::string number(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.0f", std::isfinite(value) ? value : 0.0);
    return text;
}

float signNumber(const engine::Dictionary* sign, const char* key) {
    const auto* value = dynamic_cast<const engine::Number*>(sign->objectForKey(key));
    return value ? static_cast<float>(value->doubleValue()) : 0.0f;
}

TrackSummary summarise(const LevelVertices& vertices) {
    TrackSummary summary;
    const size_t count =
        std::min(vertices.raceTrackVerts.size(), static_cast<size_t>(std::max(vertices.raceTrackVertCount, 0)));
    // Point 0 tops the start wall and the last two points are the end wall, far above the ride; the
    // picture runs from the start floor to the foot of the end wall.
    for (size_t i = 1; i + 2 < count; ++i) summary.track.push_back(vertices.raceTrackVerts[i]);
    summary.start = vertices.vehicleStartPoint;
    summary.finish = vertices.vehicleFinishPoint;
    summary.length = summary.finish.x - summary.start.x;
    bool first = true;
    for (const engine::Point& p : summary.track) {
        if (p.x < summary.start.x || p.x > summary.finish.x) continue;
        summary.lowest = first ? p.y : std::min<double>(summary.lowest, p.y);
        summary.highest = first ? p.y : std::max<double>(summary.highest, p.y);
        first = false;
    }
    if (vertices.signs) {
        for (const engine::Ref* object : *vertices.signs) {
            const auto* sign = dynamic_cast<const engine::Dictionary*>(object);
            if (!sign) continue;
            const auto* board = dynamic_cast<const engine::String*>(sign->objectForKey("signSpriteName"));
            summary.signs.push_back({signNumber(sign, "x"), signNumber(sign, "y"), board ? board->getString() : ""});
        }
    }
    return summary;
}

/// Crevasses by their shape: the level builder opens every one with the same three steps down
/// (25, 50 and 100 units, 200 apart) and closes its near wall with 50 and 20, whatever its size.
int countCrevasses(const TrackSummary& summary) {
    static const float kOpening[] = {-25, -50, -100};
    static const float kWallEnd[] = {-50, -20};
    const std::vector<engine::Point>& track = summary.track;
    const auto stepIs = [&](size_t i, float dy) {
        return std::fabs(track[i + 1].x - track[i].x - 200) < 0.01f &&
               std::fabs(track[i + 1].y - track[i].y - dy) < 0.01f;
    };
    int count = 0;
    for (size_t i = 0; i + 6 < track.size(); ++i) {
        if (stepIs(i, kOpening[0]) && stepIs(i + 1, kOpening[1]) && stepIs(i + 2, kOpening[2]) &&
            stepIs(i + 4, kWallEnd[0]) && stepIs(i + 5, kWallEnd[1]))
            ++count;
    }
    return count;
}

int countSigns(const TrackSummary& summary, const char* board) {
    return static_cast<int>(std::count_if(summary.signs.begin(), summary.signs.end(),
                                          [board](const SignMark& sign) { return sign.board == board; }));
}

/// The board's name without its "sign" prefix and ".png": "Jump", "Crevasse".
std::string signLabel(const std::string& board) {
    std::string label = board;
    if (label.rfind("sign", 0) == 0) label = label.substr(4);
    const size_t dot = label.rfind('.');
    if (dot != std::string::npos) label = label.substr(0, dot);
    return label;
}

void setColor(cairo_t* cr, engine::Color4B color) {
    cairo_set_source_rgb(cr, color.r / 255.0, color.g / 255.0, color.b / 255.0);
}

/// Maps world units to picture pixels: the whole track across, the ride's height range from the
/// profile's top to near its bottom (heights are exaggerated: a track is far longer than high).
class ProfileFrame {
public:
    ProfileFrame(const TrackSummary& summary) {
        left_ = summary.track.empty() ? 0 : summary.track.front().x;
        const double right = summary.track.empty() ? 1 : summary.track.back().x;
        span_ = std::max(right - left_, 1.0);
        double lowest = summary.lowest;
        double highest = summary.highest;
        for (const engine::Point& p : summary.track) {
            lowest = std::min<double>(lowest, p.y);
            highest = std::max<double>(highest, p.y);
        }
        top_ = highest;
        range_ = std::max(highest - lowest, 1.0);
    }
    double x(double worldX) const {
        return kMarginLeft + (worldX - left_) / span_ * (kWidth - kMarginLeft - kMarginRight);
    }
    double y(double worldY) const {
        return kMarginTop + (top_ - worldY) / range_ * (kHeight - kMarginTop - kMarginBottom - 16);
    }

private:
    double left_ = 0;
    double span_ = 1;
    double top_ = 0;
    double range_ = 1;
};

void drawProfile(cairo_t* cr, const TrackSummary& summary, const RaceTrackColors& colors) {
    const ProfileFrame frame(summary);
    // Flat fills: the picture stays a few tens of kilobytes.
    setColor(cr, colors.skyTop);
    cairo_paint(cr);
    if (summary.track.empty()) return;

    // The ground below the track in the front band's colour.
    cairo_new_path(cr);
    cairo_move_to(cr, frame.x(summary.track.front().x), kHeight);
    for (const engine::Point& p : summary.track) cairo_line_to(cr, frame.x(p.x), std::min(frame.y(p.y), 2.0 * kHeight));
    cairo_line_to(cr, frame.x(summary.track.back().x), kHeight);
    cairo_close_path(cr);
    setColor(cr, RaceTrackColors::shaded(colors.frontTop1, 1));
    cairo_fill(cr);

    // The ridden surface: the race track's top colour, outlined so a white track shows on white snow.
    cairo_new_path(cr);
    for (const engine::Point& p : summary.track) cairo_line_to(cr, frame.x(p.x), frame.y(p.y));
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_set_source_rgb(cr, 0.2, 0.25, 0.3);
    cairo_set_line_width(cr, 3.5);
    cairo_stroke_preserve(cr);
    setColor(cr, colors.raceTrackTop);
    cairo_set_line_width(cr, 1.5);
    cairo_stroke(cr);

    // The platforms: the start floor up to the start point, the finish straight from the finish line on.
    const auto platform = [&](double fromX, double toX, engine::Color4B color) {
        cairo_new_path(cr);
        for (const engine::Point& p : summary.track) {
            if (p.x >= fromX && p.x <= toX) cairo_line_to(cr, frame.x(p.x), frame.y(p.y));
        }
        setColor(cr, color);
        cairo_set_line_width(cr, 4);
        cairo_stroke(cr);
    };
    platform(summary.track.front().x, summary.start.x, colors.startLineFront);
    platform(summary.finish.x, summary.track.back().x, colors.finishLineFront);

    cairo_select_font_face(cr, "sans-serif", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
    cairo_set_font_size(cr, 9);
    // Labels alternate between two rows so neighbouring signs stay readable.
    int row = 0;
    for (const SignMark& sign : summary.signs) {
        const double px = frame.x(sign.x);
        const double py = frame.y(sign.y);
        const double labelY = kMarginTop - 14 + 10 * (row++ % 2);
        cairo_set_source_rgba(cr, 0.15, 0.15, 0.2, 0.6);
        cairo_set_line_width(cr, 1);
        cairo_move_to(cr, px + 0.5, labelY + 2);
        cairo_line_to(cr, px + 0.5, py);
        cairo_stroke(cr);
        const bool hazard = sign.board == kJumpSign || sign.board == kCrevasseSign;
        if (hazard)
            cairo_set_source_rgb(cr, 0.85, 0.1, 0.05);
        else
            cairo_set_source_rgb(cr, 0.1, 0.2, 0.45);
        cairo_rectangle(cr, px - 2.5, py - 9, 5, 5);
        cairo_fill(cr);
        // A label near the right edge is pulled back so it stays whole.
        const std::string label = signLabel(sign.board);
        cairo_text_extents_t extents;
        cairo_text_extents(cr, label.c_str(), &extents);
        cairo_move_to(cr, std::min(px + 2, kWidth - 2 - extents.x_advance), labelY);
        cairo_show_text(cr, label.c_str());
    }

    cairo_set_font_size(cr, 11);
    cairo_set_source_rgb(cr, 0.05, 0.3, 0.05);
    cairo_move_to(cr, frame.x(summary.start.x) - 20, frame.y(summary.start.y) + 16);
    cairo_show_text(cr, "START");
    cairo_set_source_rgb(cr, 0.6, 0.1, 0.1);
    cairo_move_to(cr, frame.x(summary.finish.x) - 20, frame.y(summary.finish.y) + 16);
    cairo_show_text(cr, "FINISH");
}

void drawCaption(cairo_t* cr, const std::string& name, const TrackSummary& summary) {
    const std::string caption =
        name + "   length " + number(summary.length) + " units   height " + number(summary.lowest) + " to " +
        number(summary.highest) + " (range " + number(summary.highest - summary.lowest) + ")   jumps " +
        std::to_string(countSigns(summary, kJumpSign)) + "   crevasses " + std::to_string(countCrevasses(summary));
    cairo_select_font_face(cr, "sans-serif", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_BOLD);
    cairo_set_font_size(cr, 14);
    cairo_set_source_rgb(cr, 0.05, 0.08, 0.15);
    cairo_move_to(cr, kMarginLeft, 22);
    cairo_show_text(cr, caption.c_str());
}

bool writePicture(const std::string& out, const std::string& name, const TrackSummary& summary,
                  const RaceTrackColors& colors, std::string& problem) {
    // RGB without alpha keeps the file small: the picture is opaque.
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, kWidth, kHeight);
    cairo_t* cr = cairo_create(surface);
    drawProfile(cr, summary, colors);
    drawCaption(cr, name, summary);
    cairo_destroy(cr);
    cairo_surface_flush(surface);
    const cairo_status_t status = cairo_surface_write_to_png(surface, out.c_str());
    cairo_surface_destroy(surface);
    if (status != CAIRO_STATUS_SUCCESS) problem = cairo_status_to_string(status);
    // Cairo's font caches and the font configuration behind them are let go, so a leak checker
    // sees every byte the picture took come back.
    cairo_debug_reset_static_data();
    FcFini();
    return status == CAIRO_STATUS_SUCCESS;
}

}  // namespace

int runTrackPreviewCommand(const std::vector<std::string>& arguments) {
    static const char* kUsage = "usage: wintrovale-tool track-preview FILE OUT.png [--resources DIR]";
    // Two plain arguments, the script and the picture, and the one option.
    std::vector<std::string> files;
    std::string resources;
    for (size_t i = 0; i < arguments.size(); ++i) {
        if (arguments[i] == "--resources" && i + 1 < arguments.size())
            resources = arguments[++i];
        else if (arguments[i].rfind("--", 0) == 0)
            return fail(kUsage);
        else
            files.push_back(arguments[i]);
    }
    if (files.size() != 2) return fail(kUsage);
    const std::string& path = files[0];
    const std::string& out = files[1];
    useResourceFolders(resources);

    BuiltTrack built;
    std::string error;
    if (!buildTrackScript(path, built, error)) return fail(error);
    const LevelVertices* vertices = built.vertices;
    const LevelLookSettings& look = built.look;

    const TrackSummary summary = summarise(*vertices);
    const unsigned area = areaOfFile(path);
    const RaceTrackColors colors = RaceTrackColors::forTerrain(area, look);
    const std::string name = path.substr(path.find_last_of('/') + 1);
    std::string problem;
    if (!writePicture(out, name, summary, colors, problem)) return fail("cannot write " + out + ": " + problem);

    std::printf(
        "{\"file\": %s, \"picture\": %s, \"width\": %d, \"height\": %d, \"area\": %u, \"length\": %s, "
        "\"lowest\": %s, \"highest\": %s, \"signs\": %zu, \"jumps\": %d, \"crevasses\": %d}\n",
        JsonWriter::quoted(path).c_str(), JsonWriter::quoted(out).c_str(), kWidth, kHeight, area,
        number(summary.length).c_str(), number(summary.lowest).c_str(), number(summary.highest).c_str(),
        summary.signs.size(), countSigns(summary, kJumpSign), countCrevasses(summary));
    return 0;
}
