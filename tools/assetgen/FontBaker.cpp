/*
 * Turns the bold source font into bitmap lettering: a packed glyph page with its BMFont
 * description, and a fixed-cell strip of digits. For a text font, bakePage renders the characters
 * one by one, outlines them with dilate, packs them into one image and writes the metrics that
 * place them. Glyphs and packed rectangles share one index, so their order must not change between
 * packing and writing. The strip is drawn through cairo instead of a FreeType face. Both entry
 * points run at scale 1 and 2 and hand encoded files to the output folder.
 */
#include "FontBaker.h"

#include <ft2build.h>

#include <algorithm>
#include <cassert>
#include <cmath>
#include <sstream>
#include <vector>
#include FT_FREETYPE_H

#include "AssetSpecs.h"
#include "Canvas.h"
#include "Image.h"
#include "Paint.h"
#include "SheetPacker.h"
#include "SourceFonts.h"

namespace assetgen {

namespace {

// One rendered character. left and top lead from the pen position on the baseline to the top-left
// corner of the outlined bitmap, with top growing upwards. A character without ink keeps an empty
// bitmap and just its advance.
struct Glyph {
    int code = 0;
    Image bitmap;  ///< glyph with its outline, white on dark
    int left = 0, top = 0, advance = 0;
};

// Grows the glyph's coverage by a disc of `radius` pixels to make the outline.
std::vector<uint8_t> dilate(const std::vector<uint8_t>& alpha, int w, int h, int radius) {
    std::vector<uint8_t> out(alpha.size(), 0);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            int best = 0;
            for (int dy = -radius; dy <= radius; ++dy)
                for (int dx = -radius; dx <= radius; ++dx) {
                    // The added radius rounds the disc out: at radius 1 the limit is 2, so
                    // diagonal neighbours (1 + 1) count; at radius 2 it is 6, so (2, 1) counts and
                    // (2, 2) does not.
                    if (dx * dx + dy * dy > radius * radius + radius) continue;
                    const int sx = x + dx, sy = y + dy;
                    if (sx < 0 || sy < 0 || sx >= w || sy >= h) continue;
                    // The disc includes the pixel itself, so the result is never below the input.
                    // bakePage relies on that to keep fill / all within 1.
                    best = std::max(best, static_cast<int>(alpha[static_cast<size_t>(sy * w + sx)]));
                }
            out[static_cast<size_t>(y * w + x)] = static_cast<uint8_t>(best);
        }
    return out;
}

std::string bakePage(FT_Face face, int pixelSize, const std::string& pageName, const std::string& faceName,
                     Image& page) {
    FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(pixelSize));
    // The outline follows the size, 40 pixels giving 2; at 12 the division gives 0, and the floor
    // keeps one pixel.
    const int outline = std::max(1, pixelSize / 16);
    const Rgba dark = hex(0x14213a);
    std::vector<Glyph> glyphs;
    for (int code = FontBaker::kFirstChar; code <= FontBaker::kLastChar; ++code) {
        FT_Load_Char(face, static_cast<FT_ULong>(code), FT_LOAD_RENDER);
        const FT_GlyphSlot slot = face->glyph;
        const int gw = static_cast<int>(slot->bitmap.width), gh = static_cast<int>(slot->bitmap.rows);
        Glyph glyph;
        glyph.code = code;
        glyph.advance = static_cast<int>(slot->advance.x >> 6);
        // A space has no pixels but must still move the pen, so it stays in the list with its
        // advance and keeps the indices aligned.
        if (gw == 0 || gh == 0) {
            glyphs.push_back(glyph);
            continue;
        }
        const int w = gw + 2 * outline, h = gh + 2 * outline;
        std::vector<uint8_t> coverage(static_cast<size_t>(w * h), 0);
        // The next FT_Load_Char overwrites the slot, so the coverage is copied out now. Source
        // rows step by pitch, which can differ from the width, and the offset leaves a margin for
        // the outline to grow into.
        for (int y = 0; y < gh; ++y)
            for (int x = 0; x < gw; ++x)
                coverage[static_cast<size_t>((y + outline) * w + x + outline)] =
                    slot->bitmap.buffer[y * slot->bitmap.pitch + x];
        const std::vector<uint8_t> grown = dilate(coverage, w, h, outline);
        glyph.bitmap = Image(w, h);
        for (int i = 0; i < w * h; ++i) {
            const double fill = coverage[static_cast<size_t>(i)] / 255.0, all = grown[static_cast<size_t>(i)] / 255.0;
            uint8_t* p = &glyph.bitmap.rgba[static_cast<size_t>(i) * 4];
            // Share of the pixel that belongs to the letter rather than its outline. With fill 128
            // and grown 255 it is about 0.5, so red goes from 20 to 138, halfway to white, while
            // alpha stays 255.
            const double t = all > 0 ? fill / all : 0;
            p[0] = static_cast<uint8_t>(std::lround(255 * (dark.r + (1 - dark.r) * t)));
            p[1] = static_cast<uint8_t>(std::lround(255 * (dark.g + (1 - dark.g) * t)));
            p[2] = static_cast<uint8_t>(std::lround(255 * (dark.b + (1 - dark.b) * t)));
            p[3] = grown[static_cast<size_t>(i)];
        }
        glyph.left = slot->bitmap_left - outline;
        glyph.top = slot->bitmap_top + outline;
        glyphs.push_back(std::move(glyph));
    }
    std::vector<std::pair<int, int>> sizes;
    for (const Glyph& g : glyphs) sizes.emplace_back(g.bitmap.width, g.bitmap.height);
    const PackedSheet layout = SheetPacker::pack(sizes, 1, 4096);
    assert(layout.width > 0 && "bakePage: the glyphs must fit on one page");
    page = Image(layout.width, layout.height);
    for (size_t i = 0; i < glyphs.size(); ++i)
        if (glyphs[i].bitmap.width > 0) page.blit(glyphs[i].bitmap, layout.rects[i].x, layout.rects[i].y);

    const int ascender = static_cast<int>(face->size->metrics.ascender >> 6);
    const int lineHeight = static_cast<int>(face->size->metrics.height >> 6) + outline;
    const int base = ascender + outline;
    std::ostringstream fnt;
    fnt << "info face=\"" << faceName << "\" size=" << pixelSize
        << " bold=1 italic=0 charset=\"\" unicode=1 stretchH=100 smooth=1 aa=1 padding=0,0,0,0 spacing=1,1 outline="
        << outline << "\n";
    fnt << "common lineHeight=" << lineHeight << " base=" << base << " scaleW=" << page.width
        << " scaleH=" << page.height << " pages=1 packed=0\n";
    fnt << "page id=0 file=\"" << pageName << "\"\n";
    fnt << "chars count=" << glyphs.size() << "\n";
    for (size_t i = 0; i < glyphs.size(); ++i) {
        const Glyph& g = glyphs[i];
        const PackedRect& r = layout.rects[i];
        // yoffset runs down from the top of the line, top runs up from the baseline. With base 32
        // and top 24 the glyph starts 8 pixels below the line's top.
        fnt << "char id=" << g.code << " x=" << (g.bitmap.width ? r.x : 0) << " y=" << (g.bitmap.width ? r.y : 0)
            << " width=" << g.bitmap.width << " height=" << g.bitmap.height << " xoffset=" << g.left
            << " yoffset=" << (g.bitmap.width ? base - g.top : 0) << " xadvance=" << g.advance + outline
            << " page=0 chnl=15\n";
    }
    // Kerning pairs the face knows among the characters on the page.
    std::vector<std::string> kernings;
    // Kerning is scaled to the face's current pixel size, so it has to be read before the face is
    // resized for the next page. The lines are collected first because their count precedes them
    // in the file.
    if (FT_HAS_KERNING(face)) {
        for (int a = FontBaker::kFirstChar; a <= FontBaker::kLastChar; ++a)
            for (int b = FontBaker::kFirstChar; b <= FontBaker::kLastChar; ++b) {
                FT_Vector k;
                FT_Get_Kerning(face, FT_Get_Char_Index(face, static_cast<FT_ULong>(a)),
                               FT_Get_Char_Index(face, static_cast<FT_ULong>(b)), FT_KERNING_DEFAULT, &k);
                const long amount = k.x >> 6;
                if (amount != 0)
                    kernings.push_back("kerning first=" + std::to_string(a) + " second=" + std::to_string(b) +
                                       " amount=" + std::to_string(amount));
            }
    }
    fnt << "kernings count=" << kernings.size() << "\n";
    for (const std::string& line : kernings) fnt << line << "\n";
    return fnt.str();
}

}  // namespace

void FontBaker::bakeTextFont(const std::string& base, int pixelSize, OutputFolder& out) {
    FT_Library library;
    FT_Init_FreeType(&library);
    FT_Face face;
    const bool loaded = FT_New_Face(library, SourceFonts::boldPath().c_str(), 0, &face) == 0;
    assert(loaded && "bakeTextFont: check SourceFonts::missingSources() first");
    (void)loaded;
    for (int scale : {1, 2}) {
        const std::string name = scale == 1 ? base : base + "-hd";
        Image page;
        const std::string fnt = bakePage(face, pixelSize * scale, name + ".png", face->family_name, page);
        out.add(name + ".png", encodePng(page));
        out.add(name + ".fnt", fnt);
    }
    // The face belongs to the library, so it is released first.
    FT_Done_Face(face);
    FT_Done_FreeType(library);
}

void FontBaker::bakeCharacterMap(const std::string& base, OutputFolder& out) {
    // The characters have consecutive codes 46 to 57, so a cell's index is the code minus 46: "0"
    // (48) sits in cell 2, centred at 32 * 2.5 = 80.
    const std::string characters = kCharMapCharacters;
    const int width = kCellWidth * static_cast<int>(characters.size());
    for (int scale : {1, 2}) {
        const Image map = renderPicture(width, kCellHeight, scale, [&](cairo_t* cr) {
            const Rgba outline = hex(0x14213a);
            for (size_t i = 0; i < characters.size(); ++i) {
                const double cx = kCellWidth * (i + 0.5);
                drawText(cr, std::string(1, characters[i]), cx, 7, 38, hex(0xffffff), Align::Centre, FontStyle::Bold,
                         &outline, 3.5);
            }
        });
        out.add(scale == 1 ? base + ".png" : hdName(base + ".png"), encodePng(map));
    }
}

}  // namespace assetgen
