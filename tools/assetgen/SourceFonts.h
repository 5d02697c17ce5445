#pragma once

#include <cairo.h>

#include <string>
#include <vector>

namespace assetgen {

/// The typefaces the artwork is set in: files of Debian's font packages, the generator's only
/// sources outside its own code.
class SourceFonts {
public:
    /// Bold face of the bitmap fonts and of lettering on buttons.
    static std::string boldPath();
    /// Regular face for small print.
    static std::string regularPath();
    /// Lines naming each missing font file and its package; empty when everything is there.
    static std::vector<std::string> missingSources();

    /// Cairo faces of the two files; loaded once and kept for the process.
    static cairo_font_face_t* cairoFace(bool bold);
};

}  // namespace assetgen
