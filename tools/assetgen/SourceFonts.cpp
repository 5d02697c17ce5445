/*
 * Names the two font files the artwork needs, reports which of them cannot be opened, and turns
 * them into Cairo faces through FreeType. missingSources() is meant to run first, because
 * cairoFace() asserts that its file could be loaded.
 */
#include "SourceFonts.h"

#include <cairo-ft.h>
#include <ft2build.h>

#include <cassert>
#include <fstream>
#include FT_FREETYPE_H

namespace assetgen {

namespace {

const char* const kBoldFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";
const char* const kRegularFont = "/usr/share/fonts/truetype/liberation/LiberationSans-Regular.ttf";

bool fileExists(const std::string& path) { return std::ifstream(path, std::ios::binary).good(); }

cairo_font_face_t* loadFace(const std::string& path) {
    // One FreeType library serves both faces. Neither it nor an FT_Face is released here, because
    // the Cairo face keeps using the FT_Face behind it.
    static FT_Library library = nullptr;
    if (!library && FT_Init_FreeType(&library) != 0) return nullptr;
    FT_Face face = nullptr;
    if (FT_New_Face(library, path.c_str(), 0, &face) != 0) return nullptr;
    return cairo_ft_font_face_create_for_ft_face(face, 0);
}

}  // namespace

std::string SourceFonts::boldPath() { return kBoldFont; }
std::string SourceFonts::regularPath() { return kRegularFont; }

std::vector<std::string> SourceFonts::missingSources() {
    std::vector<std::string> missing;
    if (!fileExists(kBoldFont)) missing.push_back(std::string(kBoldFont) + " (Debian package fonts-dejavu-core)");
    if (!fileExists(kRegularFont)) missing.push_back(std::string(kRegularFont) + " (Debian package fonts-liberation)");
    return missing;
}

cairo_font_face_t* SourceFonts::cairoFace(bool bold) {
    // The first call loads both files, whichever face it asks for; a failed load stays null for
    // later calls too.
    static cairo_font_face_t* boldFace = loadFace(kBoldFont);
    static cairo_font_face_t* regularFace = loadFace(kRegularFont);
    cairo_font_face_t* face = bold ? boldFace : regularFace;
    assert(face && "SourceFonts: check missingSources() before drawing text");
    return face;
}

}  // namespace assetgen
