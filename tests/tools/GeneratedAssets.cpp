/*
 * Gives tests access to the build's generated files as raw bytes, decoded pictures or parsed frame
 * lists. The other readers both start from generatedFile, so a missing file reaches them as an
 * empty string and comes out as an empty image or a result with ok false.
 */
#include "GeneratedAssets.h"

#include <tinyxml2.h>

#include <fstream>
#include <sstream>

#include "ContactSheet.h"

namespace assetgen_test {

// Binary mode keeps picture bytes unaltered; when the open fails nothing is inserted and the
// string stays empty.
std::string generatedFile(const std::string& name) {
    std::ifstream in(std::string(WINTROVALE_GENERATED_DIR) + "/" + name, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

assetgen::Image generatedImage(const std::string& name) { return assetgen::decodeImage(generatedFile(name)); }

namespace {

// A plist dict lists each key followed by its value as siblings, so the value is the element right
// after the matching key.
const tinyxml2::XMLElement* valueOf(const tinyxml2::XMLElement* dict, const std::string& key) {
    for (auto* e = dict->FirstChildElement("key"); e; e = e->NextSiblingElement("key"))
        if (e->GetText() && key == e->GetText()) return e->NextSiblingElement();
    return nullptr;
}

}  // namespace

// ok is set only after every check has passed. An early return can leave some frames filled in, so
// callers must test ok first.
FramesFile readFramesFile(const std::string& name) {
    FramesFile result;
    const std::string text = generatedFile(name);
    tinyxml2::XMLDocument doc;
    if (text.empty() || doc.Parse(text.c_str(), text.size()) != tinyxml2::XML_SUCCESS) return result;
    const auto* root =
        doc.FirstChildElement("plist") ? doc.FirstChildElement("plist")->FirstChildElement("dict") : nullptr;
    if (!root) return result;
    const auto* frames = valueOf(root, "frames");
    const auto* metadata = valueOf(root, "metadata");
    if (!frames || !metadata) return result;
    for (auto* key = frames->FirstChildElement("key"); key; key = key->NextSiblingElement("key")) {
        const auto* dict = key->NextSiblingElement("dict");
        if (!dict) return result;
        FrameRect r;
        int* fields[4] = {&r.x, &r.y, &r.w, &r.h};
        const char* names[4] = {"x", "y", "w", "h"};
        for (int i = 0; i < 4; ++i) {
            const auto* v = valueOf(dict, names[i]);
            // The element name is checked too, so a number stored as a string or real is rejected.
            if (!v || std::string(v->Name()) != "integer" || v->QueryIntText(fields[i]) != tinyxml2::XML_SUCCESS)
                return result;
        }
        result.frames[key->GetText()] = r;
    }
    const auto* texture = valueOf(metadata, "texture");
    const auto* size = valueOf(metadata, "size");
    if (!texture || !size || !texture->GetText() || !size->GetText()) return result;
    result.texture = texture->GetText();
    result.size = size->GetText();
    result.ok = true;
    return result;
}

}  // namespace assetgen_test
