/*
 * Runs a drawing function on a Cairo surface and turns the result into a straight-alpha RGBA
 * image. renderPicture sets up the coordinates and line style, then hands the finished surface to
 * imageFromSurface.
 */
#include "Canvas.h"

#include <cassert>
#include <cstdint>
#include <cstring>

namespace assetgen {

Image imageFromSurface(cairo_surface_t* surface) {
    cairo_surface_flush(surface);
    const int w = cairo_image_surface_get_width(surface);
    const int h = cairo_image_surface_get_height(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    const unsigned char* data = cairo_image_surface_get_data(surface);
    Image image(w, h);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            uint32_t argb;
            // Cairo stores a pixel as one native-endian 32-bit word, so copying it whole lets the
            // shifts work on either byte order.
            std::memcpy(&argb, data + y * stride + x * 4, 4);
            const uint32_t a = argb >> 24;
            uint8_t* out = image.pixel(x, y);
            out[3] = static_cast<uint8_t>(a);
            if (a == 0) {
                out[0] = out[1] = out[2] = 0;
                continue;
            }
            // Undo premultiplication with rounding so opaque colours come back exactly.
            const uint32_t channels[3] = {(argb >> 16) & 0xff, (argb >> 8) & 0xff, argb & 0xff};
            for (int c = 0; c < 3; ++c) {
                // Adding a / 2 rounds to nearest: channel 64 at alpha 128 gives (16320 + 64) / 128
                // = 128.
                const uint32_t v = (channels[c] * 255 + a / 2) / a;
                out[c] = static_cast<uint8_t>(v > 255 ? 255 : v);
            }
        }
    }
    return image;
}

Image renderPicture(int width, int height, int scale, const DrawFn& draw) {
    assert(width > 0 && height > 0 && scale > 0 && "renderPicture: give a positive size and scale");
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width * scale, height * scale);
    cairo_t* cr = cairo_create(surface);
    // Moves the origin to the bottom and flips y. At height 10 and scale 2, y = 0 lands on pixel
    // 20 and y = 10 on pixel 0.
    cairo_translate(cr, 0, height * scale);
    cairo_scale(cr, scale, -scale);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    draw(cr);
    cairo_destroy(cr);
    Image image = imageFromSurface(surface);
    cairo_surface_destroy(surface);
    return image;
}

}  // namespace assetgen
