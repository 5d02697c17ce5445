/*
 * Builds the XML text of a sprite sheet's frames file in memory and returns it as a string.
 * framesFile() walks names and rectangles by the same index, so entry i of one must describe entry
 * i of the other, and it passes both the frame names and the texture name through escape() before
 * they enter the markup. Coordinates are written as given, so the caller supplies them already
 * scaled to texture pixels.
 */
#include "PlistWriter.h"

#include <cassert>
#include <sstream>

namespace assetgen {

std::string PlistWriter::escape(const std::string& text) {
    std::string out;
    for (char c : text) {
        // Each source character is looked at once, so an ampersand that the replacement adds is
        // not escaped again: "a<b" becomes "a&lt;b".
        switch (c) {
            case '&': out += "&amp;"; break;
            case '<': out += "&lt;"; break;
            case '>': out += "&gt;"; break;
            case '"': out += "&quot;"; break;
            default: out += c;
        }
    }
    return out;
}

std::string PlistWriter::framesFile(const std::vector<std::string>& names, const std::vector<PackedRect>& rects,
                                    const std::string& textureFileName, int textureWidth, int textureHeight) {
    assert(names.size() == rects.size() && "framesFile: one rectangle per frame name");
    std::ostringstream out;
    out << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
           "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
           "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
           "<plist version=\"1.0\">\n<dict>\n\t<key>frames</key>\n\t<dict>\n";
    // Entries keep the order of the names; an empty list leaves an empty frames dictionary.
    for (size_t i = 0; i < names.size(); ++i) {
        const PackedRect& r = rects[i];
        out << "\t\t<key>" << escape(names[i]) << "</key>\n\t\t<dict>\n"
            << "\t\t\t<key>x</key>\n\t\t\t<integer>" << r.x << "</integer>\n"
            << "\t\t\t<key>y</key>\n\t\t\t<integer>" << r.y << "</integer>\n"
            << "\t\t\t<key>w</key>\n\t\t\t<integer>" << r.w << "</integer>\n"
            << "\t\t\t<key>h</key>\n\t\t\t<integer>" << r.h << "</integer>\n"
            << "\t\t</dict>\n";
    }
    out << "\t</dict>\n\t<key>metadata</key>\n\t<dict>\n"
        << "\t\t<key>texture</key>\n\t\t<string>" << escape(textureFileName) << "</string>\n"
        << "\t\t<key>size</key>\n\t\t<string>{" << textureWidth << "," << textureHeight << "}</string>\n"
        << "\t</dict>\n</dict>\n</plist>\n";
    return out.str();
}

}  // namespace assetgen
