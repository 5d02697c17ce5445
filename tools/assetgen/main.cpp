// assetgen: renders the game's artwork, sprite sheets and fonts into a folder.
//   assetgen OUTDIR                      every asset (the build runs this)
//   assetgen --preview-vehicle OUT.png   the assembled snowmobile over its physics shapes
//   assetgen --contact-sheet OUT.png     every image and frame on one labelled page
#include <cstdio>
#include <cstring>
#include <string>

#include "AssetGenerator.h"
#include "ContactSheet.h"
#include "Image.h"
#include "OutputFolder.h"
#include "SourceFonts.h"
#include "VehiclePreview.h"

namespace {

int usage() {
    std::fprintf(stderr, "usage: assetgen OUTDIR | --preview-vehicle OUT.png | --contact-sheet OUT.png\n");
    return 2;
}

bool writeSingleFile(const std::string& path, const std::string& bytes) {
    const size_t slash = path.rfind('/');
    assetgen::OutputFolder folder(slash == std::string::npos ? "." : path.substr(0, slash));
    folder.add(slash == std::string::npos ? path : path.substr(slash + 1), bytes);
    return folder.commit();
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2 || argc > 3) return usage();
    const auto missing = assetgen::SourceFonts::missingSources();
    for (const std::string& line : missing) std::fprintf(stderr, "assetgen: missing source font %s\n", line.c_str());
    if (!missing.empty()) return 1;

    const assetgen::AssetGenerator generator;
    if (argc == 3 && std::strcmp(argv[1], "--preview-vehicle") == 0) {
        const auto image = assetgen::renderVehiclePreview(generator.vehicleFrames(), "rider_5.png");
        return writeSingleFile(argv[2], assetgen::encodePng(image)) ? 0 : 1;
    }
    if (argc == 3 && std::strcmp(argv[1], "--contact-sheet") == 0) {
        assetgen::OutputFolder rendered("");
        if (!generator.generate(rendered)) return 1;
        const auto image = assetgen::renderContactSheet(generator, rendered.files());
        return writeSingleFile(argv[2], assetgen::encodePng(image)) ? 0 : 1;
    }
    if (argc != 2 || argv[1][0] == '-') return usage();
    assetgen::OutputFolder out(argv[1]);
    if (!generator.generate(out)) return 1;
    return out.commit() ? 0 : 1;
}
