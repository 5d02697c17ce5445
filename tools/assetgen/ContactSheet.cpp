/*
 * Lays out the artwork on one labelled page for viewing. Sheet frames are redrawn from their specs
 * at scale 1, while standalone pictures are decoded from the generated files. A first pass gives
 * each entry a position and scale, which fixes the page height; a second pass paints the pictures
 * and their labels.
 */
#include "ContactSheet.h"

#include <stb_image.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "Canvas.h"
#include "Paint.h"

namespace assetgen {

Image decodeImage(const std::string& bytes) {
    int w = 0, h = 0, channels = 0;
    // Asking for 4 channels makes the decoder return RGBA whatever the file holds, so the byte
    // count matches the image buffer.
    unsigned char* data = stbi_load_from_memory(reinterpret_cast<const stbi_uc*>(bytes.data()),
                                                static_cast<int>(bytes.size()), &w, &h, &channels, 4);
    if (!data) return {};
    Image image(w, h);
    std::memcpy(image.rgba.data(), data, image.rgba.size());
    stbi_image_free(data);
    return image;
}

namespace {

struct Entry {
    std::string label;
    Image image;
};

// The caller owns the returned surface and must destroy it.
cairo_surface_t* surfaceFor(const Image& image) {
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, image.width, image.height);
    unsigned char* data = cairo_image_surface_get_data(s);
    const int stride = cairo_image_surface_get_stride(s);
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x) {
            const uint8_t* p = image.pixel(x, y);
            const uint32_t a = p[3];
            // Cairo expects premultiplied colour: 200 at alpha 128 is stored as 200 * 128 / 255 =
            // 100.
            const uint32_t argb = (a << 24) | ((p[0] * a / 255) << 16) | ((p[1] * a / 255) << 8) | (p[2] * a / 255);
            std::memcpy(data + y * stride + x * 4, &argb, 4);
        }
    // Cairo must be told that its pixels were changed directly before it uses the surface again.
    cairo_surface_mark_dirty(s);
    return s;
}

bool endsWith(const std::string& s, const std::string& tail) {
    // The size test comes first so the subtraction cannot wrap around when s is shorter than tail.
    return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

}  // namespace

Image renderContactSheet(const AssetGenerator& generator, const std::map<std::string, std::string>& files) {
    std::vector<Entry> entries;
    for (const SheetSpec& sheet : generator.sheets())
        for (const FrameSpec& frame : sheet.frames)
            entries.push_back(
                {sheet.baseName + ": " + frame.name, renderPicture(frame.width, frame.height, 1, frame.draw)});
    for (const auto& [name, bytes] : files) {
        // Skips the -hd twins and files with the sheet prefixes; the vehicle frames, for one, are
        // already on the page singly.
        if (name.find("-hd.") != std::string::npos || name.rfind("mountain", 0) == 0 || name.rfind("vehicle1", 0) == 0)
            continue;
        if (!endsWith(name, ".png") && !endsWith(name, ".jpg")) continue;
        entries.push_back({name, decodeImage(bytes)});
    }

    const int pageWidth = 2400, cell = 300, labelHeight = 22, margin = 10;
    int x = margin, y = margin, rowHeight = 0;
    std::vector<std::pair<int, int>> positions;
    std::vector<double> scales;
    for (const Entry& e : entries) {
        const double scale = std::min(1.0, std::min(static_cast<double>(pageWidth - 2 * margin) / e.image.width,
                                                    e.image.width > cell ? 1.0 : 1.0));
        // Narrow pictures still take a full cell, which leaves room for their label. Cells of 300
        // step by 310 from x = 10, so seven fit before the next, at 2180, would pass 2390 and
        // wrap.
        const int w = std::max(cell, static_cast<int>(e.image.width * scale)),
                  h = static_cast<int>(e.image.height * scale);
        if (x + w > pageWidth - margin) {
            x = margin;
            y += rowHeight + labelHeight + margin;
            rowHeight = 0;
        }
        positions.emplace_back(x, y);
        scales.push_back(scale);
        x += w + margin;
        // The tallest picture sets the row's height, so the next row starts clear of it and its
        // label.
        rowHeight = std::max(rowHeight, h);
    }
    const int pageHeight = y + rowHeight + labelHeight + margin;

    cairo_surface_t* page = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, pageWidth, pageHeight);
    cairo_t* cr = cairo_create(page);
    cairo_set_source_rgb(cr, 0.55, 0.65, 0.75);
    cairo_paint(cr);
    for (size_t i = 0; i < entries.size(); ++i) {
        const Entry& e = entries[i];
        // positions and scales run parallel to entries, so one index serves all three.
        const auto [ex, ey] = positions[i];
        cairo_surface_t* s = surfaceFor(e.image);
        cairo_save(cr);
        cairo_translate(cr, ex, ey);
        cairo_scale(cr, scales[i], scales[i]);
        cairo_set_source_surface(cr, s, 0, 0);
        cairo_paint(cr);
        cairo_restore(cr);
        // The restore above dropped the context's use of s as its source, so this frees it before
        // the next entry.
        cairo_surface_destroy(s);
        cairo_save(cr);
        cairo_translate(cr, 0, ey + e.image.height * scales[i] + 16);
        // The page has y pointing down, so y is flipped for the text to stand upright. x is
        // unchanged, which is why ex can be passed straight to drawText.
        cairo_scale(cr, 1, -1);
        const std::string label =
            e.label + " (" + std::to_string(e.image.width) + "x" + std::to_string(e.image.height) + ")";
        drawText(cr, label, ex, 0, 13, hex(0x0b1420), Align::Left, FontStyle::Regular);
        cairo_restore(cr);
    }
    cairo_destroy(cr);
    Image image = imageFromSurface(page);
    cairo_surface_destroy(page);
    return image;
}

}  // namespace assetgen
